#include "assets/pictures.h"

#include <QImageReader>

QImage EmbeddedPicture(QStringView name) {
    for (int i = 0; i < kEmbeddedPictureCount; ++i) {
        const EmbeddedPictureData& picture = kEmbeddedPictures[i];
        if (name == QStringView(picture.name)) {
            // A QImage over constant data never writes to it: a change copies the pixels first.
            return QImage(reinterpret_cast<const uchar*>(picture.pixels), picture.width,
                          picture.height, picture.width * qsizetype(sizeof(quint32)),
                          QImage::Format_ARGB32);
        }
    }
    return QImage();
}

QImage ReadPng(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}
