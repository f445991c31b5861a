// HEIC, HEIF and AVIF through libheif: the primary image, turned and mirrored as the file says
// (libheif applies its transforms), in 8 bits whatever the file's depth, its colours in sRGB.
#include "thumbnails/picture_decoder_parts.h"

#include <QColorSpace>
#include <QFile>
#include <QPointF>

#include <libheif/heif.h>

#include <memory>

namespace {

struct HeifDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
    void operator()(heif_image* image) const { heif_image_release(image); }
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
    void operator()(heif_color_profile_nclx* nclx) const { heif_nclx_color_profile_free(nclx); }
};
template <typename T> using HeifPtr = std::unique_ptr<T, HeifDeleter>;

// The colour space a picture's coding-independent code points name, when it is not sRGB's
// and Qt can build it: the wide gamuts phones and cameras write. Their transfer is taken for
// sRGB's, as browsers show an untagged picture.
QColorSpace NclxColours(const heif_color_profile_nclx& nclx) {
    switch (nclx.color_primaries) {
    case heif_color_primaries_SMPTE_EG_432_1: // Display P3
        return QColorSpace(QColorSpace::Primaries::DciP3D65, QColorSpace::TransferFunction::SRgb);
    case heif_color_primaries_ITU_R_BT_2020_2_and_2100_0:
        return QColorSpace(QPointF(0.3127, 0.3290), QPointF(0.708, 0.292), QPointF(0.170, 0.797),
                           QPointF(0.131, 0.046), QColorSpace::TransferFunction::SRgb);
    default:
        return QColorSpace();
    }
}

DecodedPicture Failed(DecodeError error) {
    DecodedPicture failed;
    failed.kind = PictureKind::Heif;
    failed.error = error;
    return failed;
}

} // namespace

bool HasHeif() {
    return true;
}

QSize HeifSize(const QString& path) {
    const HeifPtr<heif_context> context(heif_context_alloc());
    heif_image_handle* primary = nullptr;
    if (!context ||
        heif_context_read_from_file(context.get(), QFile::encodeName(path).constData(), nullptr)
                .code != heif_error_Ok ||
        heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok)
        return QSize();
    const HeifPtr<heif_image_handle> handle(primary);
    return QSize(heif_image_handle_get_width(handle.get()),
                 heif_image_handle_get_height(handle.get()));
}

DecodedPicture DecodeHeif(const QByteArray& bytes, QSize box) {
    const HeifPtr<heif_context> context(heif_context_alloc());
    if (!context || heif_context_read_from_memory_without_copy(context.get(), bytes.constData(),
                                                               size_t(bytes.size()), nullptr)
                            .code != heif_error_Ok)
        return Failed(DecodeError::CannotDecode);
    heif_image_handle* primary = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok)
        return Failed(DecodeError::CannotDecode);
    const HeifPtr<heif_image_handle> handle(primary);
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get());
    const HeifPtr<heif_decoding_options> options(heif_decoding_options_alloc());
    heif_image* decodedImage = nullptr;
    // Asked for 8-bit interleaved RGB, libheif converts deeper pictures itself.
    if (heif_decode_image(handle.get(), &decodedImage, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                          options.get())
            .code != heif_error_Ok)
        return Failed(DecodeError::CannotDecode);
    const HeifPtr<heif_image> image(decodedImage);
    int stride = 0;
    const uint8_t* pixels =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!pixels || width <= 0 || height <= 0)
        return Failed(DecodeError::CannotDecode);
    // A view of libheif's pixels, copied by the first conversion.
    QImage picture(pixels, width, height, stride,
                   alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    switch (heif_image_handle_get_color_profile_type(handle.get())) {
    case heif_color_profile_type_prof:
    case heif_color_profile_type_rICC: {
        QByteArray icc(qsizetype(heif_image_handle_get_raw_color_profile_size(handle.get())),
                       Qt::Uninitialized);
        if (!icc.isEmpty() &&
            heif_image_handle_get_raw_color_profile(handle.get(), icc.data()).code ==
                heif_error_Ok) {
            const QColorSpace colours = QColorSpace::fromIccProfile(icc);
            if (colours.isValid()) {
                picture.setColorSpace(colours);
            } else {
                picture = ToPlainSrgb(picture.copy());
                ConvertIccToSrgb(picture, icc);
            }
        }
        break;
    }
    case heif_color_profile_type_nclx: {
        heif_color_profile_nclx* nclx = nullptr;
        if (heif_image_handle_get_nclx_color_profile(handle.get(), &nclx).code == heif_error_Ok &&
            nclx) {
            const HeifPtr<heif_color_profile_nclx> owned(nclx);
            picture.setColorSpace(NclxColours(*nclx));
        }
        break;
    }
    default:
        break;
    }
    DecodedPicture decoded;
    decoded.kind = PictureKind::Heif;
    decoded.fullSize = QSize(width, height);
    picture = ToPlainSrgb(std::move(picture));
    if (picture.constBits() == pixels)
        picture = picture.copy();
    decoded.image = ScaledTo(picture, FitInBox(picture.size(), box));
    if (decoded.image.constBits() == pixels)
        decoded.image = decoded.image.copy();
    return decoded;
}
