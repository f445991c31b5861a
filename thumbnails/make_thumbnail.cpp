#include "thumbnails/make_thumbnail.h"

#include "files/regular_file.h"
#include "templates/image_box_lines.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>

int ThumbnailEdgeForBox(QSize box) {
    // A header edited by hand can ask for any size: past what "Zapisz" writes the thumbnails
    // would only come nearer the originals, so the box is taken as that large at most.
    return 2 * qBound(1, qMax(box.width(), box.height()), kMaxBoxSize);
}

QSize ThumbnailSize(QSize picture, int edge) {
    if (picture.width() <= edge && picture.height() <= edge)
        return picture;
    return picture.scaled(edge, edge, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QList<QImage> DecodeForEdges(const QString& path, const QList<int>& edges) {
    if (edges.isEmpty())
        return {};
    // Only a regular file is opened: a pipe named like a picture would block this thread in
    // open() for good.
    QFile file;
    if (!TryOpenRegularFile(file, path))
        return {};
    // The browser shows a picture by what it holds, whatever its extension says.
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // The square box fits a picture the same way whichever way it is turned, so the size
    // before the turn serves. Given a scaled size, the JPEG plugin lets libjpeg decode at the
    // largest reduction that still covers it and scales the rest smoothly; other formats are
    // decoded whole and scaled smoothly by the reader.
    const int largest = *std::max_element(edges.cbegin(), edges.cend());
    QSize full = reader.size();
    if (full.isValid()) {
        const QSize target = ThumbnailSize(full, largest);
        if (target != full)
            reader.setScaledSize(target);
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            full.transpose();
    }
    QImage decoded = reader.read();
    if (decoded.isNull())
        return {};
    if (!full.isValid())
        full = decoded.size();
    // Browsers take a picture without a profile for sRGB: turned into sRGB, the pixels look
    // the same without one. A camera's profile can name the camera; nothing of it leaves.
    const QColorSpace colours = decoded.colorSpace();
    if (colours.isValid()) {
        if (colours != QColorSpace::SRgb)
            decoded.convertToColorSpace(QColorSpace::SRgb);
        decoded.setColorSpace(QColorSpace());
    }
    // Each size from the picture's own, so that one decode gives what separate ones would.
    QList<QImage> images;
    images.reserve(edges.size());
    for (const int edge : edges) {
        const QSize target = ThumbnailSize(full, edge);
        images.append(target == decoded.size() ? decoded
                                               : decoded.scaled(target, Qt::IgnoreAspectRatio,
                                                                Qt::SmoothTransformation));
    }
    return images;
}

QByteArray EncodeWebp(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "webp");
    writer.setQuality(kThumbnailQuality);
    if (!writer.write(image))
        return QByteArray();
    return bytes;
}
