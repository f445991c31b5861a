#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

// What a file holds, told from its first bytes whatever its name says.
enum class PictureKind {
    Unknown,
    Jpeg,
    Png,
    Bmp,
    Gif,
    Webp,
    Tiff,
    Heif,  // HEIC, HEIF and AVIF: ISO base media files holding pictures
    Clip,  // MP4, M4V, MOV, WebM and other Matroska files
    Other, // none of these, yet one of Qt's readers takes it (ICO, ...)
};

// Why a file gave no picture.
enum class DecodeError {
    None,
    Unreadable,   // not a regular file, or it cannot be opened or read
    UnknownKind,  // its first bytes name no kind decoded here
    NotBuilt,     // a kind this build was made without (HEIF, clips)
    CannotDecode, // its kind is known but its content is damaged or not supported
};

struct DecodedPicture {
    // Upright (EXIF orientation, HEIF transforms or a clip's rotation applied), 8-bit sRGB,
    // Format_RGB32 or Format_ARGB32_Premultiplied, without a colour space or any metadata.
    // Null when the decode failed.
    QImage image;
    // The upright size of the whole picture (a clip's frame), however large `image` is.
    QSize fullSize;
    PictureKind kind = PictureKind::Unknown;
    DecodeError error = DecodeError::None;
};

// The kind of a file whose first bytes are `head` (16 bytes suffice, fewer may not).
PictureKind PictureKindOf(QByteArrayView head);

// True when this build decodes pictures (or stills) of `kind`.
bool IsKindBuilt(PictureKind kind);
// True when this build turns CMYK pictures and profiles Qt cannot read into sRGB.
bool IsColourManaged();

// Decodes the picture at `path` by its content, a clip by a still frame from about a tenth
// of its length in. With a valid `box`, the image is scaled to fit in it with proportions
// kept and never enlarged; a JPEG is then decoded at the smallest of libjpeg's reduced
// scales that still covers it. Without a box it has the picture's own size. Only a regular
// file is opened, so a pipe with a picture's name cannot block the caller.
DecodedPicture DecodePicture(const QString& path, QSize box = QSize());

// A generous count of the bytes that decoding the picture at `path` into `box` holds at its
// peak, from its header only, for bounding how many decodes run at once. Also counts what
// `encodes` WebP encodes of the image fitted into `box` hold after the decode.
qint64 DecodeBytesEstimate(const QString& path, QSize box, int encodes = 0);
