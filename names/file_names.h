#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// The name of a folder entry as text, from the bytes the system gives for it, when the text
// names exactly that entry: the bytes must be UTF-8 that encodes back to the very same bytes.
// A name that begins with U+FEFF keeps it (the system's usual decoding drops it, and the
// text then names another file). Names that are not UTF-8 cannot be represented and give
// nothing: shown with replacement characters they would name a file that is not there.
std::optional<QString> DecodeFileName(QByteArrayView bytes);

// Whether the name is plain ASCII, which is UTF-8 that always names its own entry: the common
// case, which needs no decoding.
bool IsPlainAscii(QByteArrayView bytes);
