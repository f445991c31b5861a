#pragma once

// Names that the program and the default page's scripts must agree on: where the page looks
// for the thumbnails and the screen-sized copies the program makes. The build reads the quoted
// values of this file into the default templates (cmake/AssembleTemplates.cmake replaces
// "@kName@" in their scripts), so they are changed here and nowhere else. Each value stays
// plain: letters, digits, ".", "-" and "_".

inline constexpr char16_t kThumbnailFolderName[] = u"miniatury";
inline constexpr char16_t kScreenCopyFolderName[] = u"ekran"; // inside kThumbnailFolderName
// The type of the thumbnails and of the copies, after the picture's own name.
inline constexpr char16_t kThumbnailType[] = u".webp";
// A picture's information (date, camera, exposure, size), in this folder inside
// kThumbnailFolderName, as the picture's own name and this type: a script that hands it to
// the page, which may be opened from disk, where a browser reads no file beside the page but
// a script.
inline constexpr char16_t kPhotoInfoFolderName[] = u"opisy";
inline constexpr char16_t kPhotoInfoType[] = u".js";
