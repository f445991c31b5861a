#pragma once

#include <QString>
#include <QStringView>

// Where a picture's thumbnail lies and how Pixtoma knows the thumbnails it made.
//
// The page finds a thumbnail from the picture's own address alone: the thumbnail of the
// picture NAME is the file "miniatury/NAME.webp" in the gallery folder. Only names of page
// pictures (.bmp, .jpg, .jpeg, .png) with nothing that could lead out of the folder ("/",
// "\") have thumbnails.
//
// Pixtoma never removes a file it did not make. The thumbnails it made are listed, one per
// line as "EDGE NAME.webp", in the hidden file ".pixtoma-miniatury" inside the thumbnail
// folder; a name is added before its file is written, so even a run killed half-way leaves
// every file it may have written listed. A thumbnail it did not make (not listed) is left as
// it is, whatever its name.

inline constexpr char16_t kThumbnailFolderName[] = u"miniatury";
inline constexpr char16_t kThumbnailListName[] = u".pixtoma-miniatury";

// "NAME.webp": the thumbnail's file name inside the thumbnail folder.
QString ThumbnailName(const QString& picture);
// True for "NAME.webp" where NAME is a page picture's name that stays inside its folder.
bool IsThumbnailName(QStringView name);
// The picture a thumbnail name belongs to: the name without ".webp".
QString PictureOfThumbnail(const QString& thumbnail);
