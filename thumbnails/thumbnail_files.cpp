#include "thumbnails/thumbnail_files.h"

#include "names/extensions.h"

#include <QDir>

#include <iterator>

namespace {
// (Sized from the array: the length search is no constant expression under the sanitizers.)
constexpr QStringView kWebp(kThumbnailType, std::size(kThumbnailType) - 1);
} // namespace

QString ThumbnailName(const QString& picture) {
    return picture + kWebp.toString();
}

bool IsThumbnailName(QStringView name) {
    // A backslash is a plain character of a name where it is no separator.
    if (!name.endsWith(kWebp) || name.contains(u'/') || name.contains(QDir::separator()) ||
        name.contains(QChar(0)))
        return false;
    const QStringView picture = name.chopped(kWebp.size());
    return IsPageImageExt(ItemExtensionView(picture));
}

QString PictureOfThumbnail(const QString& thumbnail) {
    return thumbnail.chopped(kWebp.size());
}
