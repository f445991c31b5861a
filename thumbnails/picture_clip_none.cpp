// Built without FFmpeg's libraries: clips are known by their content but give no still.
#include "thumbnails/picture_decoder_parts.h"

bool HasClips() {
    return false;
}

DecodedPicture DecodeClipStill(const QString&, QSize) {
    DecodedPicture failed;
    failed.kind = PictureKind::Clip;
    failed.error = DecodeError::NotBuilt;
    return failed;
}
