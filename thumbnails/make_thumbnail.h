#pragma once

#include "thumbnails/picture_decoder.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

// WebP quality of the thumbnails: a 12-megapixel photo's thumbnail of 600 pixels comes to a
// few tens of KB (26 KB for the benchmark's photos), and at twice the box size the grid
// cannot show the loss.
inline constexpr int kThumbnailQuality = 80;

// WebP quality and encoder effort (libwebp's method, 0 to 6) of the screen-sized copies: a
// 12-megapixel photo's copy, brought to the size of a laptop's screen (1333 x 1000), comes
// within 38 dB PSNR of the photo brought there, in 170 to 320 KB (quality 80 gave 36.5 dB).
// Effort 2 encodes them in less than half the time of 4, for 0.1 dB and 3 % more bytes.
inline constexpr int kScreenCopyQuality = 88;
inline constexpr int kScreenCopyEffort = 2;
// The effort for thumbnails, libwebp's default: they are small.
inline constexpr int kThumbnailEffort = 4;

// The long edge of the screen-sized copies the page's viewer shows instead of the originals:
// a photo filling most screens, in a fraction of a camera original's bytes.
inline constexpr int kScreenCopyEdge = 2048;

// The long edge of the thumbnails for picture boxes of width x height pixels: twice the
// larger side, so they stay sharp on screens of two device pixels to one. A side larger than
// "Zapisz" allows (kMaxBoxSize) counts as that one.
int ThumbnailEdgeForBox(QSize box);

// A picture's size fitted into a square of `edge` pixels, proportions kept, never enlarged.
QSize ThumbnailSize(QSize picture, int edge);

// The picture at `path` decoded once by DecodePicture (upright, by its content, a clip by a
// still) and scaled to ThumbnailSize for each of `edges`: one image an edge, in their order,
// the smaller ones scaled down from the decode. A JPEG is decoded at the smallest of
// libjpeg's reduced scales that still covers the largest size. The images hold pixels only:
// colours are turned into sRGB and the picture's profile is dropped. Empty when the file
// cannot be decoded, and then `error` (when given) says why.
QList<QImage> DecodeForEdges(const QString& path, const QList<int>& edges,
                             DecodeError* error = nullptr);

// The image as a WebP file at `quality` and `effort` (where the build encodes through libwebp
// itself; Qt's writer has no such setting), transparency kept, nothing but the image in it.
// Empty on failure.
QByteArray EncodeWebp(const QImage& image, int quality = kThumbnailQuality,
                      int effort = kThumbnailEffort);
