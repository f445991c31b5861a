#include "thumbnails/thumbnail_files.h"

#include "gallery/page_image.h"

namespace {
constexpr QStringView kWebp = u".webp";
}

QString ThumbnailName(const QString& picture) {
    return picture + kWebp.toString();
}

bool IsThumbnailName(QStringView name) {
    if (!name.endsWith(kWebp) || name.contains(u'/') || name.contains(u'\\') ||
        name.contains(QChar(0)))
        return false;
    const QStringView picture = name.chopped(kWebp.size());
    return IsPageImageExt(ItemExtensionView(picture));
}

QString PictureOfThumbnail(const QString& thumbnail) {
    return thumbnail.chopped(kWebp.size());
}
