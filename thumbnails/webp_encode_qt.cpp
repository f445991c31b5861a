// WebP files through Qt's image writer, where the build has no libwebp of its own.
#include "thumbnails/make_thumbnail.h"

#include <QBuffer>
#include <QImageWriter>

QByteArray EncodeWebp(const QImage& image, int quality, int) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "webp");
    writer.setQuality(quality);
    if (!writer.write(image))
        return QByteArray();
    return bytes;
}
