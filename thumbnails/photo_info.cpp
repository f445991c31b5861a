#include "thumbnails/photo_info.h"

#include "files/error.h"
#include "files/paths.h"
#include "files/safe_save.h"
#include "thumbnails/file_stamp.h"
#include "thumbnails/page_names.h"
#include "thumbnails/thumbnail_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

#ifdef PIXTOMA_HAVE_LIBEXIF
#include <libexif/exif-data.h>
#endif

namespace {

// The first line of every information file Pixtoma writes: how it knows its own.
constexpr char kFirstLine[] = "// Pixtoma: informacje o zdjęciu (bez położenia)\n";
// Longer texts from a camera are cut: the panel shows a line of each.
constexpr int kLongestText = 120;

#ifdef PIXTOMA_HAVE_LIBEXIF
QString Text(ExifData* data, ExifIfd ifd, ExifTag tag) {
    ExifEntry* entry = exif_content_get_entry(data->ifd[ifd], tag);
    if (!entry || entry->format != EXIF_FORMAT_ASCII || !entry->data || entry->size == 0)
        return {};
    const auto* bytes = reinterpret_cast<const char*>(entry->data);
    return QString::fromUtf8(bytes, qstrnlen(bytes, entry->size)).simplified().left(kLongestText);
}

double Rational(ExifData* data, ExifIfd ifd, ExifTag tag) {
    ExifEntry* entry = exif_content_get_entry(data->ifd[ifd], tag);
    if (!entry || entry->format != EXIF_FORMAT_RATIONAL || entry->size < 8)
        return 0;
    const ExifRational value = exif_get_rational(entry->data, exif_data_get_byte_order(data));
    return value.denominator == 0 ? 0 : double(value.numerator) / value.denominator;
}

int Short(ExifData* data, ExifIfd ifd, ExifTag tag) {
    ExifEntry* entry = exif_content_get_entry(data->ifd[ifd], tag);
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->size < 2)
        return 0;
    return exif_get_short(entry->data, exif_data_get_byte_order(data));
}

// "1/250" below a second, else the seconds: "2", "1,5".
QString ExposureText(double seconds) {
    if (!(seconds > 0))
        return {};
    if (seconds < 1)
        return QStringLiteral("1/") + QString::number(std::lround(1 / seconds));
    return QString::number(seconds, 'g', 3).replace(u'.', u',');
}

void ReadExif(const QString& path, PhotoInfo& info) {
    ExifData* data = exif_data_new_from_file(QFile::encodeName(path).constData());
    if (!data)
        return;
    info.taken = Text(data, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL);
    if (info.taken.isEmpty())
        info.taken = Text(data, EXIF_IFD_0, EXIF_TAG_DATE_TIME);
    info.make = Text(data, EXIF_IFD_0, EXIF_TAG_MAKE);
    info.model = Text(data, EXIF_IFD_0, EXIF_TAG_MODEL);
    // LensModel (0xA434), which older libexif versions do not name.
    info.lens = Text(data, EXIF_IFD_EXIF, ExifTag(0xA434));
    info.exposure = ExposureText(Rational(data, EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_TIME));
    info.fNumber = Rational(data, EXIF_IFD_EXIF, EXIF_TAG_FNUMBER);
    info.iso = Short(data, EXIF_IFD_EXIF, EXIF_TAG_ISO_SPEED_RATINGS);
    info.focalLength = Rational(data, EXIF_IFD_EXIF, EXIF_TAG_FOCAL_LENGTH);
    exif_data_unref(data);
}
#endif

} // namespace

PhotoInfo ReadPhotoInfo(const QString& path) {
    PhotoInfo info;
    info.name = QFileInfo(path).fileName();
    info.bytes = StampOf(path, true).size;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // The size is read from the header, before the picture is turned upright.
    if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        size.transpose();
    if (size.isValid()) {
        info.width = size.width();
        info.height = size.height();
    }
#ifdef PIXTOMA_HAVE_LIBEXIF
    ReadExif(path, info);
#endif
    return info;
}

QByteArray PhotoInfoScript(const PhotoInfo& info) {
    QJsonObject object{{QStringLiteral("name"), info.name},
                       {QStringLiteral("width"), info.width},
                       {QStringLiteral("height"), info.height},
                       {QStringLiteral("bytes"), double(info.bytes)}};
    const auto text = [&object](const QString& key, const QString& value) {
        if (!value.isEmpty())
            object.insert(key, value);
    };
    const auto number = [&object](const QString& key, double value) {
        if (value > 0)
            object.insert(key, std::round(value * 100) / 100);
    };
    text(QStringLiteral("taken"), info.taken);
    text(QStringLiteral("make"), info.make);
    text(QStringLiteral("model"), info.model);
    text(QStringLiteral("lens"), info.lens);
    text(QStringLiteral("exposure"), info.exposure);
    number(QStringLiteral("fNumber"), info.fNumber);
    number(QStringLiteral("iso"), info.iso);
    number(QStringLiteral("focalLength"), info.focalLength);
    // JSON is a script's object as it stands, and escapes every quote, backslash and control
    // character of the camera's texts.
    return QByteArray(kFirstLine) + "pixtomaOpis(" +
           QJsonDocument(object).toJson(QJsonDocument::Compact) + ");\n";
}

QString PhotoInfoPath(const QString& thumbnailFolder, const QString& picture) {
    return JoinPath(JoinPath(thumbnailFolder, QString::fromUtf16(kPhotoInfoFolderName)),
                    picture + QString::fromUtf16(kPhotoInfoType));
}

void WritePhotoInfo(const QString& folder, const QString& picture, const QString& thumbnailFolder,
                    const std::function<bool()>& listed) {
    const QString thumbnail = ThumbnailName(picture);
    if (!IsThumbnailName(thumbnail) ||
        !StampOf(JoinPath(thumbnailFolder, thumbnail), false).regular)
        return;
    const QString source = JoinPath(folder, picture);
    const QString target = PhotoInfoPath(thumbnailFolder, picture);
    const QString infoFolder = QFileInfo(target).path();
    QDir().mkdir(infoFolder);
    const FileStamp folderStamp = StampOf(infoFolder, false);
    if (folderStamp.link || !QFileInfo(infoFolder).isDir())
        return;
    const FileStamp made = StampOf(target, false);
    if (made.exists) {
        QFile old(target);
        if (!made.regular || !old.open(QIODevice::ReadOnly) ||
            old.read(qstrlen(kFirstLine)) != kFirstLine)
            return;
        if (made.modified > StampOf(source, true).modified)
            return;
    }
    if (listed && !listed())
        return;
    try {
        SafeSave save(target, {.sync = false, .releaseReplacedLater = false});
        save.Write(PhotoInfoScript(ReadPhotoInfo(source)));
        save.Commit();
    } catch (const PixtomaError&) {
        // The page shows the name only.
    }
}
