#include "thumbnails/make_thumbnail.h"

#include "files/regular_file.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

int ThumbnailEdgeForBox(QSize box) {
    return 2 * qMax(box.width(), box.height());
}

QSize ThumbnailSize(QSize picture, int edge) {
    if (picture.width() <= edge && picture.height() <= edge)
        return picture;
    return picture.scaled(edge, edge, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage DecodeForThumbnail(const QString& path, int edge) {
    // Only a regular file is opened: a pipe named like a picture would block this thread in
    // open() for good.
    QFile file;
    if (!TryOpenRegularFile(file, path))
        return QImage();
    // The browser shows a picture by what it holds, whatever its extension says.
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // The square box fits a picture the same way whichever way it is turned, so the size
    // before the turn serves. Given a scaled size, the JPEG plugin lets libjpeg decode at the
    // largest reduction that still covers it and scales the rest smoothly; other formats are
    // decoded whole and scaled smoothly by the reader.
    const QSize full = reader.size();
    if (full.isValid()) {
        const QSize target = ThumbnailSize(full, edge);
        if (target != full)
            reader.setScaledSize(target);
    }
    QImage image = reader.read();
    if (image.isNull())
        return image;
    const QSize target = ThumbnailSize(image.size(), edge);
    if (target != image.size())
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QByteArray EncodeThumbnail(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "webp");
    writer.setQuality(kThumbnailQuality);
    if (!writer.write(image))
        return QByteArray();
    return bytes;
}
