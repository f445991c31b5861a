#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// A photo's information for the page's viewer (its "Informacje o zdjęciu" panel): file name,
// date taken, camera and lens, exposure, size in pixels and in bytes, read when its thumbnail
// is made and written beside the thumbnails, in "miniatury/opisy/NAME.js" (page_names.h). The file
// is a script that hands the information to the page (pixtomaOpis({...})), since a page
// opened from disk may load a script beside it but read no other file. The photo's position
// (GPS) is never read, so it cannot reach the page. EXIF comes from libexif where the build
// has it; without it the file holds the name and the two sizes.

struct PhotoInfo {
    QString name;
    QString taken; // as the camera wrote it: "2026:07:14 18:03:11"
    QString make;
    QString model;
    QString lens;
    QString exposure; // "1/250", "2", "0,5"
    double fNumber = 0;
    int iso = 0;
    double focalLength = 0;
    int width = 0; // upright, as the viewer shows it
    int height = 0;
    qint64 bytes = 0;
};

// The information of the picture file at `path`.
PhotoInfo ReadPhotoInfo(const QString& path);

// The script that hands it to the page.
QByteArray PhotoInfoScript(const PhotoInfo& info);

// Where the information of `picture` goes inside `thumbnailFolder`.
QString PhotoInfoPath(const QString& thumbnailFolder, const QString& picture);

// Writes the information of `picture` (a file name in `folder`) into the information folder
// inside `thumbnailFolder`, when the picture's thumbnail is there and the file is missing or
// older than the picture. A file of that name that Pixtoma did not write (it lacks the first
// line Pixtoma writes) is left alone, and nothing is written into an information folder that
// is a link or no folder. `listed` is asked just before the file is written, so that the
// name is on the made files' list first; when it says false nothing is written. Failures are
// silent: the page then shows the name only.
void WritePhotoInfo(const QString& folder, const QString& picture, const QString& thumbnailFolder,
                    const std::function<bool()>& listed = {});
