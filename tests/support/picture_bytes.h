#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QtGlobal>

// A picture of one flat colour in the given format, as its file would hold it.
inline QByteArray PictureBytes(QSize size, const char* format) {
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(QColor(200, 40, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, format))
        qFatal("cannot write a %s picture", format);
    return bytes;
}
