#include "thumbnails/make_thumbnail.h"

#include "thumbnails/picture_decoder_parts.h"
#include "templates/image_box_lines.h"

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

QList<QImage> DecodeForEdges(const QString& path, const QList<int>& edges, DecodeError* error) {
    if (error)
        *error = DecodeError::None;
    if (edges.isEmpty())
        return {};
    // One decode at the largest size; the square box fits a picture the same way whichever
    // way it is turned.
    const int largest = *std::max_element(edges.cbegin(), edges.cend());
    const DecodedPicture decoded = DecodePicture(path, QSize(largest, largest));
    if (decoded.image.isNull()) {
        if (error)
            *error = decoded.error;
        return {};
    }
    // Each size from the picture's own, so that one decode gives what separate ones would.
    QList<QImage> images;
    images.reserve(edges.size());
    for (const int edge : edges)
        images.append(ScaledTo(decoded.image, ThumbnailSize(decoded.fullSize, edge)));
    return images;
}
