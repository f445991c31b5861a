#include "names/file_names.h"

#include <QStringDecoder>

#include <algorithm>

bool IsPlainAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

std::optional<QString> DecodeFileName(QByteArrayView bytes) {
    // Most names are plain ASCII, which is UTF-8 that always encodes back to itself and never
    // begins with U+FEFF: one widening copy gives their text. A folder of a hundred thousand
    // camera files is read with that alone.
    if (IsPlainAscii(bytes))
        return QString::fromLatin1(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString name = decoder.decode(bytes);
    if (decoder.hasError() || name.toUtf8() != bytes)
        return std::nullopt;
    return name;
}
