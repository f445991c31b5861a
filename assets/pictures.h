#pragma once

#include <QImage>
#include <QString>
#include <QStringView>

// The pictures compiled into the program as ready pixels (see embed_pictures): the window
// icon's sizes as "pixtoma-16" to "pixtoma-128", and "placeholder", the preview's picture
// when there is none. The image shares the program's own copy of the pixels, so it costs no
// decoding and no memory until it is changed. Null for a name not compiled in.
QImage EmbeddedPicture(QStringView name);

// Reads the PNG file or resource at `path`, null when it cannot. Read as PNG by name: a reader
// left to find the kind of a file asks every image plugin, loading each one, which at start-up
// costs more than the decoding.
QImage ReadPng(const QString& path);

// What embed_pictures writes: one entry per picture, its pixels as 32-bit ARGB words, row
// after row.
struct EmbeddedPictureData {
    const char16_t* name;
    int width;
    int height;
    const quint32* pixels;
};
extern const EmbeddedPictureData kEmbeddedPictures[];
extern const int kEmbeddedPictureCount;
