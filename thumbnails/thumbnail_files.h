#pragma once

#include "thumbnails/page_names.h"

#include <QString>
#include <QStringView>

// Where a picture's thumbnail and its screen-sized copy lie and how Pixtoma knows the files it
// made.
//
// The page finds them from the picture's own address alone: for the picture NAME, the
// thumbnail is the file "miniatury/NAME.webp" in the gallery folder and the copy the file
// "miniatury/ekran/NAME.webp". A clip's poster is its "miniatury/NAME.webp" and its copy
// "miniatury/ekran/NAME.mp4". Only names of the kinds a page may take (KindOfExt) with
// nothing that could lead out of the folder ("/", "\") have them.
//
// Pixtoma never removes a file it did not make. Each of the two folders holds the list of the
// files made in it (made_list.h), ".pixtoma-miniatury" in "miniatury" and ".pixtoma-ekran" in
// "ekran"; a name is added before its file is written, so even a run killed half-way leaves
// every file it may have written listed. A file it did not make (not listed) is left as it
// is, whatever its name.

inline constexpr char16_t kThumbnailListName[] = u".pixtoma-miniatury";
inline constexpr char16_t kScreenCopyListName[] = u".pixtoma-ekran";
// The pictures' information files ("opisy", page_names.h) are made files as well, listed there.
inline constexpr char16_t kPhotoInfoListName[] = u".pixtoma-opisy";

// "NAME.webp": the file name of the thumbnail and of the copy inside their folders.
QString ThumbnailName(const QString& picture);
// "NAME.mp4": the file name of a clip's copy in "ekran".
QString ClipCopyName(const QString& clip);
// True for "NAME.webp" where NAME is the name of a picture or clip that stays inside its
// folder, for "NAME.mp4" where NAME is a clip's, and for "NAME.js", a picture's information.
bool IsThumbnailName(QStringView name);
// The picture or clip such a name belongs to: the name without ".webp", ".mp4" or ".js".
QString PictureOfThumbnail(const QString& thumbnail);
