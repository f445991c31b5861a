#include "thumbnails/thumbnail_files.h"

#include "names/extensions.h"

#include <QDir>

namespace {
// Not constexpr: GCC with the sanitizers cannot take the view of an array at compile time.
const QStringView kWebp = kThumbnailType;
constexpr QStringView kMp4 = u".mp4";
} // namespace

QString ThumbnailName(const QString& picture) {
    return picture + kWebp.toString();
}

QString ClipCopyName(const QString& clip) {
    return clip + kMp4.toString();
}

bool IsThumbnailName(QStringView name) {
    // A backslash is a plain character of a name where it is no separator.
    if (name.contains(u'/') || name.contains(QDir::separator()) || name.contains(QChar(0)))
        return false;
    if (name.endsWith(kWebp))
        return KindOfExt(ItemExtensionView(name.chopped(kWebp.size()))) != FileKind::Other;
    if (name.endsWith(kMp4))
        return KindOfExt(ItemExtensionView(name.chopped(kMp4.size()))) == FileKind::Clip;
    return false;
}

QString PictureOfThumbnail(const QString& thumbnail) {
    return thumbnail.chopped(thumbnail.endsWith(kWebp) ? kWebp.size() : kMp4.size());
}
