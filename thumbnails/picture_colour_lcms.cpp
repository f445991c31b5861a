// JPEGs read through libjpeg, so that CMYK pictures keep their inks, and colours that Qt cannot
// turn (CMYK and other profiles it does not read) turned into sRGB through lcms2.
#include "thumbnails/picture_decoder_parts.h"

#include <QColorSpace>
#include <QIODevice>

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <tiffio.h>

namespace {

// ---- Colour transforms ----

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct TransformDeleter {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;
using Transform = std::unique_ptr<void, TransformDeleter>;

// QImage's 32-bit formats hold B, G, R, A in memory on a little-endian machine.
constexpr bool kLittleEndian = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
const cmsUInt32Number kPixelType = kLittleEndian ? TYPE_BGRA_8 : TYPE_ARGB_8;

Transform TransformToSrgb(const QByteArray& icc, cmsUInt32Number inputType, int intent) {
    const Profile input(cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size())));
    const Profile srgb(cmsCreate_sRGBProfile());
    if (!input || !srgb)
        return {};
    // lcms2 compensates black points under the perceptual intent whenever a profile is of
    // version 4, as its own sRGB is; browsers do not, and a press profile's black would
    // come out deeper than theirs.
    cmsSetProfileVersion(srgb.get(), 2.1);
    return Transform(cmsCreateTransform(input.get(), inputType, srgb.get(), kPixelType, intent, 0));
}

// CMYK without a profile, as the coated press profiles render it: the sRGB colours of the
// paper, the three inks and their overprints (as ISO coated profiles give them, relative to
// the paper) mixed by the Demichel weights of the ink amounts in Yule-Nielsen space (n = 2),
// and black laid over the result the same way. No CMYK profile comes with lcms2, and the
// plain 1 - ink conversion gives inks far brighter than paper ever shows them.
class PressCmyk {
public:
    PressCmyk() {
        // C, M, Y as bits 0, 1, 2.
        constexpr std::array<std::array<int, 3>, 8> solids{{{255, 255, 255},
                                                            {0, 158, 224},
                                                            {227, 0, 122},
                                                            {46, 49, 140},
                                                            {255, 237, 0},
                                                            {0, 150, 64},
                                                            {227, 6, 19},
                                                            {54, 48, 46}}};
        for (size_t i = 0; i < solids.size(); ++i)
            for (size_t c = 0; c < 3; ++c)
                m_solids[i][c] = std::sqrt(Linear(solids[i][c]));
        m_black = std::sqrt(Linear(36));
        for (int v = 0; v < 4096; ++v) {
            const double linear = v / 4095.0;
            m_encode[size_t(v)] = quint8(std::lround(
                255 * (linear <= 0.0031308 ? 12.92 * linear
                                           : 1.055 * std::pow(linear, 1 / 2.4) - 0.055)));
        }
    }

    // Inks from 0 (none) to 255 (full).
    QRgb ToRgb(int c, int m, int y, int k) const {
        const double inks[3] = {c / 255.0, m / 255.0, y / 255.0};
        double mixed[3] = {0, 0, 0};
        for (int corner = 0; corner < 8; ++corner) {
            double weight = 1;
            for (int ink = 0; ink < 3; ++ink)
                weight *= (corner >> ink & 1) ? inks[ink] : 1 - inks[ink];
            for (int channel = 0; channel < 3; ++channel)
                mixed[channel] += weight * m_solids[size_t(corner)][size_t(channel)];
        }
        const double black = k / 255.0;
        const double cover = (1 - black) + black * m_black;
        int out[3];
        for (int channel = 0; channel < 3; ++channel) {
            const double root = mixed[channel] * cover;
            out[channel] = m_encode[size_t(std::lround(std::clamp(root * root, 0.0, 1.0) * 4095))];
        }
        return qRgb(out[0], out[1], out[2]);
    }

private:
    static double Linear(int v) {
        const double e = v / 255.0;
        return e <= 0.04045 ? e / 12.92 : std::pow((e + 0.055) / 1.055, 2.4);
    }

    std::array<std::array<double, 3>, 8> m_solids{};
    double m_black = 0;
    std::array<quint8, 4096> m_encode{};
};

const PressCmyk& Press() {
    static const PressCmyk press;
    return press;
}

// ---- JPEG reading ----

struct Source {
    jpeg_source_mgr manager{};
    QIODevice* device = nullptr;
    std::array<JOCTET, 65536> buffer{};
};

void InitSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info) {
    auto* source = reinterpret_cast<Source*>(info->src);
    const qint64 read =
        source->device->read(reinterpret_cast<char*>(source->buffer.data()), source->buffer.size());
    if (read <= 0) {
        // A file cut short ends as though it were whole; libjpeg fills the rest in grey.
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        source->manager.bytes_in_buffer = 2;
    } else {
        source->manager.bytes_in_buffer = size_t(read);
    }
    source->manager.next_input_byte = source->buffer.data();
    return TRUE;
}

void SkipInput(j_decompress_ptr info, long count) {
    auto* source = reinterpret_cast<Source*>(info->src);
    while (count > long(source->manager.bytes_in_buffer)) {
        count -= long(source->manager.bytes_in_buffer);
        FillInput(info);
    }
    source->manager.next_input_byte += count;
    source->manager.bytes_in_buffer -= size_t(count);
}

void TermSource(j_decompress_ptr) {}

struct ErrorManager {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
};

void ErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void NoMessage(j_common_ptr) {}

// What a read gives back; kept out of the frame that calls setjmp.
struct JpegRead {
    QImage image;
    QByteArray icc;
    QSize full;
    bool cmyk = false;
    Transform transform;
    std::unique_ptr<JSAMPLE[]> row;
};

void AttachSource(jpeg_decompress_struct& info, Source& source, QIODevice& device) {
    source.device = &device;
    source.manager.init_source = InitSource;
    source.manager.fill_input_buffer = FillInput;
    source.manager.skip_input_data = SkipInput;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = TermSource;
    info.src = &source.manager;
}

bool ReadHeaderOnce(jpeg_decompress_struct& info, JpegRead& read) {
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    read.full = QSize(int(info.image_width), int(info.image_height));
    read.cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    JOCTET* icc = nullptr;
    unsigned int iccSize = 0;
    if (jpeg_read_icc_profile(&info, &icc, &iccSize) && icc) {
        read.icc = QByteArray(reinterpret_cast<const char*>(icc), qsizetype(iccSize));
        std::free(icc);
    }
    return true;
}

bool ReadJpegHeader(jpeg_decompress_struct& info, ErrorManager& errors, JpegRead& read) {
    if (setjmp(errors.jump))
        return false;
    return ReadHeaderOnce(info, read);
}

// The smallest scale of libjpeg's (n/8) whose output still covers `target`.
int ScaleNumerator(QSize full, QSize target) {
    for (int numerator = 1; numerator < 8; ++numerator) {
        const auto scaled = [numerator](int edge) { return (edge * numerator + 7) / 8; };
        if (scaled(full.width()) >= target.width() && scaled(full.height()) >= target.height())
            return numerator;
    }
    return 8;
}

void ConvertCmykRow(const JSAMPLE* inks, QRgb* out, int width, void* transform) {
    if (transform) {
        cmsDoTransform(transform, inks, out, cmsUInt32Number(width));
        for (int x = 0; x < width; ++x)
            out[x] |= 0xFF000000u;
        return;
    }
    // The values are stored inverted (0 for full ink), as Adobe's programs write them and as
    // Qt's reader takes every CMYK JPEG.
    const PressCmyk& press = Press();
    for (int x = 0; x < width; ++x, inks += 4)
        out[x] = press.ToRgb(255 - inks[0], 255 - inks[1], 255 - inks[2], 255 - inks[3]);
}

// libjpeg leaves by longjmp on an error: nothing in this frame has a destructor to run.
bool ReadJpeg(jpeg_decompress_struct& info, ErrorManager& errors, JpegRead& read, QSize box,
              QImageIOHandler::Transformations transformation) {
    if (setjmp(errors.jump))
        return false;
    if (!ReadHeaderOnce(info, read))
        return false;
    // The box applies to the upright picture, libjpeg's size to the stored one.
    const bool turned = transformation & QImageIOHandler::TransformationRotate90;
    const QSize target = FitInBox(read.full, turned ? box.transposed() : box);
    info.scale_num = unsigned(ScaleNumerator(read.full, target));
    info.scale_denom = 8;
    info.out_color_space = read.cmyk ? JCS_CMYK : (kLittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB);
    info.dct_method = JDCT_ISLOW;
    jpeg_calc_output_dimensions(&info);
    const int width = int(info.output_width);
    const int height = int(info.output_height);
    read.image = QImage(width, height, QImage::Format_RGB32);
    if (read.image.isNull())
        return false;
    if (!jpeg_start_decompress(&info))
        return false;
    if (read.cmyk && !read.icc.isEmpty()) {
        // Press profiles come with a perceptual table, which is what viewers render with.
        read.transform = TransformToSrgb(read.icc, TYPE_CMYK_8_REV, INTENT_PERCEPTUAL);
    }
    if (read.cmyk)
        read.row.reset(new JSAMPLE[size_t(width) * 4]);
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        auto* out = reinterpret_cast<QRgb*>(read.image.scanLine(y));
        JSAMPROW into = read.cmyk ? read.row.get() : reinterpret_cast<JSAMPLE*>(out);
        if (jpeg_read_scanlines(&info, &into, 1) != 1)
            return false;
        if (read.cmyk)
            ConvertCmykRow(read.row.get(), out, width, read.transform.get());
    }
    jpeg_finish_decompress(&info);
    return true;
}

// ---- CMYK TIFF reading ----

tmsize_t TiffRead(thandle_t device, void* data, tmsize_t size) {
    return tmsize_t(static_cast<QIODevice*>(device)->read(static_cast<char*>(data), size));
}

tmsize_t TiffWrite(thandle_t, void*, tmsize_t) {
    return 0;
}

toff_t TiffSeek(thandle_t handle, toff_t offset, int whence) {
    auto* device = static_cast<QIODevice*>(handle);
    qint64 to = qint64(offset);
    if (whence == SEEK_CUR)
        to += device->pos();
    else if (whence == SEEK_END)
        to += device->size();
    return device->seek(to) ? toff_t(device->pos()) : toff_t(-1);
}

int TiffClose(thandle_t) {
    return 0;
}

toff_t TiffSize(thandle_t device) {
    return toff_t(static_cast<QIODevice*>(device)->size());
}

int TiffMap(thandle_t, void**, toff_t*) {
    return 0;
}

void TiffUnmap(thandle_t, void*, toff_t) {}

int TiffQuiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using Tiff = std::unique_ptr<TIFF, TiffCloser>;

// Opens the TIFF on `device` without a word on stderr, whatever it holds.
Tiff OpenTiff(QIODevice& device) {
    device.seek(0);
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, TiffQuiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, TiffQuiet, nullptr);
    TIFF* tiff = TIFFClientOpenExt("picture", "rm", &device, TiffRead, TiffWrite, TiffSeek,
                                   TiffClose, TiffSize, TiffMap, TiffUnmap, options);
    TIFFOpenOptionsFree(options);
    return Tiff(tiff);
}

// The CMYK TIFFs read here: 8 or 16 bits, the inks side by side in strips (extra channels
// after them are passed over).
struct CmykLayout {
    QSize size;
    int samples = 0;
    int bits = 0;
};

bool ReadCmykLayout(TIFF* tiff, CmykLayout& layout) {
    uint16_t photometric = 0;
    uint16_t samples = 0;
    uint16_t bits = 0;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t inkSet = INKSET_CMYK;
    uint32_t width = 0;
    uint32_t height = 0;
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) ||
        photometric != PHOTOMETRIC_SEPARATED || TIFFIsTiled(tiff))
        return false;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inkSet);
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    if (samples < 4 || (bits != 8 && bits != 16) || planar != PLANARCONFIG_CONTIG ||
        inkSet != INKSET_CMYK || width == 0 || height == 0 || width > 65535 || height > 65535)
        return false;
    layout.size = QSize(int(width), int(height));
    layout.samples = samples;
    layout.bits = bits;
    return true;
}

} // namespace

bool IsColourManaged() {
    return true;
}

bool ConvertIccToSrgb(QImage& image, const QByteArray& icc) {
    if (icc.isEmpty() || (image.format() != QImage::Format_RGB32 &&
                          image.format() != QImage::Format_ARGB32_Premultiplied))
        return false;
    // lcms2 would take the premultiplied colours for plain ones: undo it around the turn.
    const bool alpha = image.format() == QImage::Format_ARGB32_Premultiplied;
    const Transform transform = TransformToSrgb(icc, kPixelType, INTENT_RELATIVE_COLORIMETRIC);
    if (!transform)
        return false;
    if (alpha)
        image.convertTo(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        cmsDoTransform(transform.get(), line, line, cmsUInt32Number(image.width()));
    }
    // lcms2 leaves the alpha bytes as they were.
    if (alpha)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return true;
}

bool NeedsManagedJpeg(QIODevice& device) {
    jpeg_decompress_struct info{};
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = ErrorExit;
    errors.manager.output_message = NoMessage;
    jpeg_create_decompress(&info);
    auto source = std::make_unique<Source>();
    AttachSource(info, *source, device);
    JpegRead read;
    const bool ok = ReadJpegHeader(info, errors, read);
    jpeg_destroy_decompress(&info);
    device.seek(0);
    return ok &&
           (read.cmyk || (!read.icc.isEmpty() && !QColorSpace::fromIccProfile(read.icc).isValid()));
}

DecodedPicture DecodeManagedJpeg(QIODevice& device, QSize box,
                                 QImageIOHandler::Transformations transformation) {
    DecodedPicture decoded;
    decoded.kind = PictureKind::Jpeg;
    jpeg_decompress_struct info{};
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = ErrorExit;
    errors.manager.output_message = NoMessage;
    jpeg_create_decompress(&info);
    auto source = std::make_unique<Source>();
    AttachSource(info, *source, device);
    JpegRead read;
    const bool ok = ReadJpeg(info, errors, read, box, transformation);
    jpeg_destroy_decompress(&info);
    if (!ok) {
        decoded.error = DecodeError::CannotDecode;
        return decoded;
    }
    QImage image = std::move(read.image);
    if (!read.cmyk && !read.icc.isEmpty()) {
        // Qt turns the RGB profiles it reads (phones' Display P3 among them); lcms2 the rest.
        const QColorSpace colours = QColorSpace::fromIccProfile(read.icc);
        if (colours.isValid()) {
            image.setColorSpace(colours);
            image = ToPlainSrgb(std::move(image));
        } else {
            ConvertIccToSrgb(image, read.icc);
        }
    }
    image = Transformed(image, transformation);
    decoded.fullSize = transformation & QImageIOHandler::TransformationRotate90
                           ? read.full.transposed()
                           : read.full;
    decoded.image = ScaledTo(image, FitInBox(decoded.fullSize, box));
    return decoded;
}

bool NeedsManagedTiff(QIODevice& device) {
    const Tiff tiff = OpenTiff(device);
    CmykLayout layout;
    const bool cmyk = tiff && ReadCmykLayout(tiff.get(), layout);
    device.seek(0);
    return cmyk;
}

DecodedPicture DecodeManagedTiff(QIODevice& device, QSize box,
                                 QImageIOHandler::Transformations transformation) {
    DecodedPicture decoded;
    decoded.kind = PictureKind::Tiff;
    decoded.error = DecodeError::CannotDecode;
    const Tiff tiff = OpenTiff(device);
    CmykLayout layout;
    if (!tiff || !ReadCmykLayout(tiff.get(), layout))
        return decoded;
    QImage image(layout.size, QImage::Format_RGB32);
    if (image.isNull())
        return decoded;
    uint32_t iccSize = 0;
    void* iccData = nullptr;
    Transform transform;
    if (TIFFGetField(tiff.get(), TIFFTAG_ICCPROFILE, &iccSize, &iccData) && iccData && iccSize) {
        const QByteArray icc(static_cast<const char*>(iccData), qsizetype(iccSize));
        const cmsUInt32Number type = COLORSPACE_SH(PT_CMYK) | CHANNELS_SH(4) |
                                     BYTES_SH(layout.bits / 8) | EXTRA_SH(layout.samples - 4);
        transform = TransformToSrgb(icc, type, INTENT_PERCEPTUAL);
    }
    const tmsize_t rowBytes = TIFFScanlineSize(tiff.get());
    if (rowBytes < tmsize_t(layout.size.width()) * layout.samples * (layout.bits / 8))
        return decoded;
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    const PressCmyk& press = Press();
    for (int y = 0; y < layout.size.height(); ++y) {
        if (TIFFReadScanline(tiff.get(), row.data(), uint32_t(y), 0) < 0)
            return decoded;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (transform) {
            cmsDoTransform(transform.get(), row.data(), out, cmsUInt32Number(image.width()));
            for (int x = 0; x < image.width(); ++x)
                out[x] |= 0xFF000000u;
            continue;
        }
        // Inks from 0 (none) up, here as in every TIFF of separated inks.
        const auto ink = [&](int x, int channel) {
            const size_t at = size_t(x) * size_t(layout.samples) + size_t(channel);
            return layout.bits == 8 ? int(row[at])
                                    : int(reinterpret_cast<const uint16_t*>(row.data())[at] >> 8);
        };
        for (int x = 0; x < image.width(); ++x)
            out[x] = press.ToRgb(ink(x, 0), ink(x, 1), ink(x, 2), ink(x, 3));
    }
    image = Transformed(image, transformation);
    decoded.error = DecodeError::None;
    decoded.fullSize = image.size();
    decoded.image = ScaledTo(image, FitInBox(decoded.fullSize, box));
    return decoded;
}
