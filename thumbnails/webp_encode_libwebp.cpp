// WebP files through libwebp itself: it takes the image's own pixels and turns them straight
// into the planes it encodes. Qt's writer first makes two whole copies of them (its own
// format, then libwebp's ARGB), about 20 MB more for each copy of 2048 x 1536 being encoded.
#include "thumbnails/make_thumbnail.h"

#include <webp/encode.h>

#include <memory>

namespace {

struct PictureFreer {
    void operator()(WebPPicture* picture) const { WebPPictureFree(picture); }
};
struct WriterFreer {
    void operator()(WebPMemoryWriter* writer) const { WebPMemoryWriterClear(writer); }
};

} // namespace

QByteArray EncodeWebp(const QImage& image, int quality, int effort) {
    if (image.isNull())
        return QByteArray();
    WebPConfig config;
    if (!WebPConfigInit(&config))
        return QByteArray();
    // Lossy as Qt's writer makes them below 100, lossless at 100.
    config.quality = float(qBound(0, quality, 100));
    config.lossless = quality >= 100 ? 1 : 0;
    config.method = qBound(0, effort, 6);
    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        return QByteArray();
    const std::unique_ptr<WebPPicture, PictureFreer> owned(&picture);
    picture.width = image.width();
    picture.height = image.height();
    picture.use_argb = config.lossless;
    // QImage's 32-bit formats hold B, G, R, A in memory on a little-endian machine; libwebp
    // takes colours not premultiplied by their alpha.
    const bool alpha = image.hasAlphaChannel();
    QImage pixels = image;
    int imported = 0;
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        const QImage::Format format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        if (pixels.format() != format)
            pixels.convertTo(format);
        imported =
            alpha ? WebPPictureImportBGRA(&picture, pixels.constBits(), int(pixels.bytesPerLine()))
                  : WebPPictureImportBGRX(&picture, pixels.constBits(), int(pixels.bytesPerLine()));
    } else {
        const QImage::Format format = alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888;
        if (pixels.format() != format)
            pixels.convertTo(format);
        imported =
            alpha ? WebPPictureImportRGBA(&picture, pixels.constBits(), int(pixels.bytesPerLine()))
                  : WebPPictureImportRGBX(&picture, pixels.constBits(), int(pixels.bytesPerLine()));
    }
    if (!imported)
        return QByteArray();
    pixels = QImage();
    WebPMemoryWriter memory;
    WebPMemoryWriterInit(&memory);
    const std::unique_ptr<WebPMemoryWriter, WriterFreer> written(&memory);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &memory;
    // Only the image's chunks are written: no EXIF, XMP or profile.
    if (!WebPEncode(&config, &picture))
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(memory.mem), qsizetype(memory.size));
}
