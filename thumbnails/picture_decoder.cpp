#include "thumbnails/picture_decoder.h"

#include "files/regular_file.h"
#include "thumbnails/picture_decoder_parts.h"

#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace {

// The ISO base media brands of still pictures (HEIF, its HEVC and AV1 kinds) and of clips.
bool IsPictureBrand(std::string_view brand) {
    constexpr std::array<std::string_view, 10> brands{"heic", "heix", "hevc", "hevx", "heim",
                                                      "heis", "mif1", "msf1", "avif", "avis"};
    return std::find(brands.cbegin(), brands.cend(), brand) != brands.cend();
}

bool IsClipBrand(std::string_view brand) {
    constexpr std::array<std::string_view, 12> brands{"isom", "iso2", "iso4", "iso5",
                                                      "iso6", "mp41", "mp42", "avc1",
                                                      "M4V ", "M4VP", "qt  ", "3gp4"};
    return std::find(brands.cbegin(), brands.cend(), brand) != brands.cend() ||
           brand.substr(0, 3) == "3gp" || brand.substr(0, 3) == "MSN";
}

PictureKind IsoMediaKind(QByteArrayView head) {
    const auto brandAt = [&head](qsizetype at) { return std::string_view(head.data() + at, 4); };
    // The major brand decides; a file of another major brand is taken by the first of its
    // compatible brands that names a picture or a clip.
    if (IsPictureBrand(brandAt(8)))
        return PictureKind::Heif;
    if (IsClipBrand(brandAt(8)))
        return PictureKind::Clip;
    const quint32 boxSize = quint32(quint8(head[0])) << 24 | quint32(quint8(head[1])) << 16 |
                            quint32(quint8(head[2])) << 8 | quint32(quint8(head[3]));
    const qsizetype end = std::min(head.size(), qsizetype(boxSize));
    for (qsizetype at = 16; at + 4 <= end; at += 4) {
        if (IsPictureBrand(brandAt(at)))
            return PictureKind::Heif;
        if (IsClipBrand(brandAt(at)))
            return PictureKind::Clip;
    }
    return PictureKind::Unknown;
}

DecodedPicture Failed(PictureKind kind, DecodeError error) {
    DecodedPicture failed;
    failed.kind = kind;
    failed.error = error;
    return failed;
}

DecodedPicture DecodeWithQt(QFile& file, QSize box, PictureKind kind) {
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    QSize full = reader.size();
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    if (full.isValid()) {
        // The box applies to the upright picture, the reader's size to the stored one.
        const QSize target = FitInBox(full, turned ? box.transposed() : box);
        if (target != full)
            reader.setScaledSize(target);
        if (turned)
            full.transpose();
    }
    QImage image = reader.read();
    if (image.isNull()) {
        // A kind none of Qt's readers knows (its plugins may be missing) is not a damaged file.
        return Failed(kind, kind == PictureKind::Unknown ? DecodeError::UnknownKind
                                                         : DecodeError::CannotDecode);
    }
    DecodedPicture decoded;
    decoded.kind = kind == PictureKind::Unknown ? PictureKind::Other : kind;
    decoded.fullSize = full.isValid() ? full : image.size();
    image = ToPlainSrgb(std::move(image));
    decoded.image = ScaledTo(image, FitInBox(image.size(), box));
    return decoded;
}

QImageIOHandler::Transformations StoredTransformation(QFile& file, const char* format) {
    QImageReader reader(&file, format);
    const QImageIOHandler::Transformations transformation = reader.transformation();
    file.seek(0);
    return transformation;
}

} // namespace

PictureKind PictureKindOf(QByteArrayView head) {
    const auto startsWith = [&head](std::string_view magic) {
        return head.size() >= qsizetype(magic.size()) &&
               std::equal(magic.cbegin(), magic.cend(), head.data());
    };
    if (startsWith("\xFF\xD8\xFF"))
        return PictureKind::Jpeg;
    if (startsWith("\x89PNG\r\n\x1A\n"))
        return PictureKind::Png;
    if (startsWith("GIF87a") || startsWith("GIF89a"))
        return PictureKind::Gif;
    if (startsWith("RIFF") && head.size() >= 12 && head.sliced(8, 4) == "WEBP")
        return PictureKind::Webp;
    if (startsWith(std::string_view("II*\0", 4)) || startsWith(std::string_view("MM\0*", 4)))
        return PictureKind::Tiff;
    if (startsWith("\x1A\x45\xDF\xA3"))
        return PictureKind::Clip;
    if (head.size() >= 12) {
        const QByteArrayView box = head.sliced(4, 4);
        if (box == "ftyp")
            return IsoMediaKind(head);
        // QuickTime files older than the brands start with one of these boxes.
        if (box == "moov" || box == "mdat" || box == "wide" || box == "free" || box == "skip")
            return PictureKind::Clip;
    }
    if (startsWith("BM"))
        return PictureKind::Bmp;
    return PictureKind::Unknown;
}

QSize FitInBox(QSize full, QSize box) {
    if (!box.isValid() || box.isEmpty() ||
        (full.width() <= box.width() && full.height() <= box.height()))
        return full;
    return full.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage ScaledTo(const QImage& image, QSize size) {
    if (image.size() == size)
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage Transformed(const QImage& image, QImageIOHandler::Transformations transformation) {
    // In the order Qt's readers apply an EXIF orientation.
    if (transformation == QImageIOHandler::TransformationNone)
        return image;
    if (transformation == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    QImage turned = image;
    if (transformation & QImageIOHandler::TransformationMirror)
        turned = turned.mirrored(true, false);
    if (transformation & QImageIOHandler::TransformationFlip)
        turned = turned.mirrored(false, true);
    if (transformation & QImageIOHandler::TransformationRotate90)
        turned = turned.transformed(QTransform().rotate(90));
    return turned;
}

QImage ToPlainSrgb(QImage image) {
    // Browsers take a picture without a profile for sRGB: turned into sRGB, the pixels look
    // the same without one. A camera's profile can name the camera; nothing of it leaves.
    // The colours are turned before the depth is cut, so a 16-bit picture loses nothing.
    const QColorSpace colours = image.colorSpace();
    if (colours.isValid()) {
        if (colours != QColorSpace::SRgb)
            image.convertToColorSpace(QColorSpace::SRgb);
        image.setColorSpace(QColorSpace());
    }
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != format)
        image.convertTo(format);
    return image;
}

bool IsKindBuilt(PictureKind kind) {
    switch (kind) {
    case PictureKind::Heif:
        return HasHeif();
    case PictureKind::Clip:
        return HasClips();
    case PictureKind::Unknown:
        return false;
    default:
        return true;
    }
}

DecodedPicture DecodePicture(const QString& path, QSize box) {
    // Only a regular file is opened: a pipe named like a picture would block this thread in
    // open() for good.
    QFile file;
    if (!TryOpenRegularFile(file, path))
        return Failed(PictureKind::Unknown, DecodeError::Unreadable);
    const QByteArray head = file.peek(64);
    if (head.isEmpty() && file.error() != QFileDevice::NoError)
        return Failed(PictureKind::Unknown, DecodeError::Unreadable);
    // The browser shows a picture by what it holds, whatever its name says; so do we.
    const PictureKind kind = PictureKindOf(head);
    DecodedPicture decoded;
    switch (kind) {
    case PictureKind::Heif: {
        if (!IsKindBuilt(kind))
            return Failed(kind, DecodeError::NotBuilt);
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return Failed(kind, DecodeError::Unreadable);
        decoded = DecodeHeif(bytes, box);
        break;
    }
    case PictureKind::Clip:
        if (!IsKindBuilt(kind))
            return Failed(kind, DecodeError::NotBuilt);
        file.close();
        decoded = DecodeClipStill(path, box);
        break;
    case PictureKind::Jpeg:
        if (NeedsManagedJpeg(file)) {
            decoded = DecodeManagedJpeg(file, box, StoredTransformation(file, "jpeg"));
            break;
        }
        decoded = DecodeWithQt(file, box, kind);
        break;
    case PictureKind::Tiff:
        if (NeedsManagedTiff(file)) {
            decoded = DecodeManagedTiff(file, box, StoredTransformation(file, "tiff"));
            break;
        }
        [[fallthrough]];
    default:
        decoded = DecodeWithQt(file, box, kind);
        break;
    }
    if (decoded.kind == PictureKind::Unknown)
        decoded.kind = kind;
    // A conversion or a scaling that found no memory leaves no picture either.
    if (decoded.image.isNull() && decoded.error == DecodeError::None)
        decoded.error = DecodeError::CannotDecode;
    return decoded;
}

qint64 DecodeBytesEstimate(const QString& path, QSize box, int encodes) {
    QFile file;
    if (!TryOpenRegularFile(file, path))
        return 0;
    const PictureKind kind = PictureKindOf(file.peek(64));
    QSize full;
    if (kind == PictureKind::Clip) {
        // Frames in flight in the decoder, of a clip up to 4K.
        full = QSize(3840, 2160);
    } else if (kind == PictureKind::Heif) {
        // The whole picture, decoded before it is scaled; a 50-megapixel phone's when its
        // boxes do not say.
        full = HeifSize(path);
        if (!full.isValid() || full.isEmpty())
            full = QSize(8192, 6144);
        full = full.boundedTo(QSize(1 << 15, 1 << 15));
    } else {
        QImageReader reader(&file);
        reader.setDecideFormatFromContent(true);
        full = reader.size();
        if (!full.isValid())
            return 0;
        full = full.expandedTo(QSize(1, 1)).boundedTo(QSize(1 << 15, 1 << 15));
    }
    const QSize target = FitInBox(full, box.isValid() ? box.expandedTo(QSize(1, 1)) : full);
    const qint64 targetBytes = 4 * qint64(target.width()) * target.height();
    qint64 decodeBytes = 4 * qint64(full.width()) * full.height();
    if (kind == PictureKind::Jpeg) {
        // Decoded at the reduced scale that covers the target, then scaled.
        const double scale = std::min(1.0, std::ceil(8.0 * target.width() / full.width()) / 8.0);
        decodeBytes = qint64(double(decodeBytes) * scale * scale);
    } else if (kind == PictureKind::Clip) {
        decodeBytes *= 4;
    } else if (kind == PictureKind::Heif) {
        // The decoder's frames and planes beside the RGB image: 120 MB for 12 megapixels.
        decodeBytes = decodeBytes * 5 / 2;
    }
    // The decode and its scaled image first; then that image and what a WebP encoder holds
    // for it (its planes and work: about 10 MB for a copy of 2048 x 1536).
    return std::max(decodeBytes + targetBytes, targetBytes + encodes * targetBytes);
}
