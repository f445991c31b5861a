#pragma once

// The decoders behind DecodePicture, each in a file of its own that CMake picks by what the
// build has (a file saying "not built" where a library is left out).

#include "thumbnails/picture_decoder.h"

#include <QByteArray>
#include <QImageIOHandler>

class QIODevice;

// The size of a picture of `full` fitted into `box`, proportions kept, never enlarged; `full`
// itself without a valid box.
QSize FitInBox(QSize full, QSize box);
// `image` scaled smoothly to `size` (itself when it has that size already).
QImage ScaledTo(const QImage& image, QSize size);
// Turns `image` upright as an EXIF orientation says, the way Qt's readers do.
QImage Transformed(const QImage& image, QImageIOHandler::Transformations transformation);
// `image` in RGB32 (opaque) or ARGB32_Premultiplied, its colours turned into sRGB by its
// colour space (when it has one) and the colour space dropped.
QImage ToPlainSrgb(QImage image);

// Turns the pixels of an RGB32 or ARGB32_Premultiplied image from the colours of an ICC
// profile that Qt does not read into sRGB. False when the profile cannot be used (or the build
// has no colour management); the image is then left as it is.
bool ConvertIccToSrgb(QImage& image, const QByteArray& icc);

// True when the JPEG on `device` needs that decoder: CMYK, or a profile Qt cannot read. Qt's
// reader scales the others as it decodes, in less memory. Leaves `device` at its start.
bool NeedsManagedJpeg(QIODevice& device);
// A JPEG from `device` at the smallest scale of libjpeg that covers `box` (before turning),
// CMYK and profiled pictures in sRGB, turned upright by `transformation` and scaled to fit.
DecodedPicture DecodeManagedJpeg(QIODevice& device, QSize box,
                                 QImageIOHandler::Transformations transformation);

// Whether the build has libheif and FFmpeg's libraries.
bool HasHeif();
bool HasClips();

// The same for TIFF: true for CMYK ones, which Qt's reader turns by the plain 1 - ink rule
// whatever their profile says.
bool NeedsManagedTiff(QIODevice& device);
// A CMYK TIFF from `device`, its inks turned into sRGB by its profile (or as a coated press
// prints them), turned upright by `transformation` and scaled to fit `box`.
DecodedPicture DecodeManagedTiff(QIODevice& device, QSize box,
                                 QImageIOHandler::Transformations transformation);

// The size of the primary image of the HEIF file at `path`, from its boxes alone; invalid when
// it cannot be told.
QSize HeifSize(const QString& path);
// HEIC, HEIF or AVIF bytes: the primary image as libheif turns it, in sRGB, fitted into `box`.
DecodedPicture DecodeHeif(const QByteArray& bytes, QSize box);

// A still frame of the clip at `path`, about a tenth of its length in, turned as the clip
// says and fitted into `box`.
DecodedPicture DecodeClipStill(const QString& path, QSize box);
