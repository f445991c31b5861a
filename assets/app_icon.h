#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

// The application icon in the sizes a window shows (title bars, task bars, dialogs), from
// the embedded resources, so Qt can pick a sharp image for each.
QIcon PixtomaAppIcon();

// Reads the PNG file or resource at `path`, null when it cannot. Read as PNG by name: a reader
// left to find the kind of a file asks every image plugin, loading each one, which at start-up
// costs more than the decoding.
QImage ReadPng(const QString& path);
