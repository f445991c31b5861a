#pragma once

#include <QString>
#include <QStringView>

// The extension of a file name: from its last "." to the end, dot included. Empty when the
// name holds no dot, or when a "\" or ":" comes after the last dot. A name that is only an
// extension (".png") is all extension.
QString ItemExtension(QStringView name);
QStringView ItemExtensionView(QStringView name);

// True for the picture kinds that go into the page: .bmp, .jpg, .jpeg and .png, with the
// letters A to Z compared without case and everything else exactly.
bool IsPageImageExt(QStringView ext);
// The kinds of picture the preview shows but the page leaves out.
bool IsPreviewOnlyExt(QStringView ext);

// The length of the extension of `name` when IsPageImageExt accepts it, else 0: the same
// answer as IsPageImageExt(ItemExtensionView(name)), read from the name's last five
// characters.
qsizetype PageImageExtSize(QStringView name);

// True when `text` lower-cased in A to Z only (other letters, Polish ones included, stay as
// they are) equals `lower`.
bool EqualsLowerAscii(QStringView text, QStringView lower);
