// Built without colour management: Qt's readers turn what profiles they can into sRGB, and a
// CMYK JPEG comes out by Qt's plain conversion.
#include "thumbnails/picture_decoder_parts.h"

bool IsColourManaged() {
    return false;
}

bool ConvertIccToSrgb(QImage&, const QByteArray&) {
    return false;
}

bool NeedsManagedJpeg(QIODevice&) {
    return false;
}

DecodedPicture DecodeManagedJpeg(QIODevice&, QSize, QImageIOHandler::Transformations) {
    DecodedPicture failed;
    failed.kind = PictureKind::Jpeg;
    failed.error = DecodeError::NotBuilt;
    return failed;
}

bool NeedsManagedTiff(QIODevice&) {
    return false;
}

DecodedPicture DecodeManagedTiff(QIODevice&, QSize, QImageIOHandler::Transformations) {
    DecodedPicture failed;
    failed.kind = PictureKind::Tiff;
    failed.error = DecodeError::NotBuilt;
    return failed;
}
