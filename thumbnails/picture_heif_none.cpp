// Built without libheif: HEIC, HEIF and AVIF files are known by their content but not decoded.
#include "thumbnails/picture_decoder_parts.h"

bool HasHeif() {
    return false;
}

QSize HeifSize(const QString&) {
    return QSize();
}

DecodedPicture DecodeHeif(const QByteArray&, QSize) {
    DecodedPicture failed;
    failed.kind = PictureKind::Heif;
    failed.error = DecodeError::NotBuilt;
    return failed;
}
