#include "thumbnails/thumbnail_files.h"

#include "names/extensions.h"

#include <QDir>

#include <iterator>

namespace {
// Given its length: GCC's sanitizers make the search for the array's end no constant.
constexpr QStringView kWebp(kThumbnailType, std::size(kThumbnailType) - 1);
constexpr QStringView kMp4 = u".mp4";
constexpr QStringView kInfo(kPhotoInfoType, std::size(kPhotoInfoType) - 1);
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
    // Every picture or clip with a thumbnail has its information written.
    if (name.endsWith(kInfo))
        return KindOfExt(ItemExtensionView(name.chopped(kInfo.size()))) != FileKind::Other;
    return false;
}

QString PictureOfThumbnail(const QString& thumbnail) {
    for (const QStringView type : {kWebp, kMp4, kInfo}) {
        if (thumbnail.endsWith(type))
            return thumbnail.chopped(type.size());
    }
    return thumbnail;
}
