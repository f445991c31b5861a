/*
 * Decodes file names from UTF-8, refusing any lossy result.
 */
#include "browse/file_names.h"

#include <QStringDecoder>

std::optional<QString> DecodeFileName(QByteArrayView bytes) {
    // Keeps a leading byte-order mark, which the comparison below needs.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString name = decoder.decode(bytes);
    if (decoder.hasError() || name.toUtf8() != bytes)
        return std::nullopt;
    return name;
}
