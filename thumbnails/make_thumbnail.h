#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// WebP quality of the thumbnails: a 12-megapixel photo's thumbnail of 600 pixels comes to
// some 30 to 60 KB, and at twice the box size the grid cannot show the loss.
inline constexpr int kThumbnailQuality = 80;

// The long edge of the thumbnails for picture boxes of width x height pixels: twice the
// larger side, so they stay sharp on screens of two device pixels to one.
int ThumbnailEdgeForBox(QSize box);

// A picture's size fitted into a square of `edge` pixels, proportions kept, never enlarged.
QSize ThumbnailSize(QSize picture, int edge);

// The picture at `path` turned by its EXIF orientation and scaled to ThumbnailSize. A JPEG is
// decoded at the smallest of libjpeg's reduced scales that still covers that size. Null when
// the file cannot be decoded.
QImage DecodeForThumbnail(const QString& path, int edge);

// The image as a WebP file at kThumbnailQuality, transparency kept. Empty on failure.
QByteArray EncodeThumbnail(const QImage& image);
