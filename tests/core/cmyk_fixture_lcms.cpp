#include "cmyk_fixture.h"

#include <lcms2.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
#include <tiffio.h>

#include <QFile>

QColor ProfiledCmykColour(int c, int m, int y, int k) {
    const auto channel = [k](int ink) { return 40 + 180 * (255 - ink) * (255 - k) / (255 * 255); };
    return QColor(channel(c), channel(m), channel(y));
}

namespace {

// Samples the profile's table: CMYK (0 no ink) to Lab through the colour above.
int Sample(const cmsUInt16Number in[], cmsUInt16Number out[], void* toLab) {
    const QColor colour = ProfiledCmykColour(in[0] * 255 / 65535, in[1] * 255 / 65535,
                                             in[2] * 255 / 65535, in[3] * 255 / 65535);
    const double rgb[3] = {colour.redF(), colour.greenF(), colour.blueF()};
    cmsCIELab lab;
    cmsDoTransform(toLab, rgb, &lab, 1);
    cmsFloat2LabEncoded(out, &lab);
    return 1;
}

QByteArray CmykProfile() {
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab =
        cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 2.1);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
    cmsStage* table = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
    cmsStageSampleCLut16bit(table, Sample, toLab, 0);
    cmsPipelineInsertStage(pipeline, cmsAT_BEGIN, table);
    cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
    cmsPipelineFree(pipeline);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    return bytes;
}

} // namespace

QByteArray CmykJpeg(QSize size, int c, int m, int y, int k, bool profiled) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = JDIMENSION(size.width());
    info.image_height = JDIMENSION(size.height());
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    info.write_Adobe_marker = TRUE;
    jpeg_start_compress(&info, TRUE);
    if (profiled) {
        const QByteArray icc = CmykProfile();
        jpeg_write_icc_profile(&info, reinterpret_cast<const JOCTET*>(icc.constData()),
                               unsigned(icc.size()));
    }
    std::vector<JSAMPLE> row(size_t(size.width()) * 4);
    for (int x = 0; x < size.width(); ++x) {
        row[size_t(x) * 4 + 0] = JSAMPLE(255 - c);
        row[size_t(x) * 4 + 1] = JSAMPLE(255 - m);
        row[size_t(x) * 4 + 2] = JSAMPLE(255 - y);
        row[size_t(x) * 4 + 3] = JSAMPLE(255 - k);
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(length));
    std::free(buffer);
    return bytes;
}

bool WriteCmykTiff(const QString& path, QSize size, int c, int m, int y, int k, bool profiled,
                   int bits) {
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tiff)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(size.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(size.height()));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(4));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(bits));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_SEPARATED));
    TIFFSetField(tiff, TIFFTAG_INKSET, uint16_t(INKSET_CMYK));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_LZW));
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(size.height()));
    const QByteArray icc = profiled ? CmykProfile() : QByteArray();
    if (profiled)
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, uint32_t(icc.size()), icc.constData());
    // Inks from 0 (none), as TIFFs store them.
    const int inks[4] = {c, m, y, k};
    std::vector<uint16_t> row(size_t(size.width()) * 4);
    std::vector<uint8_t> narrow(row.size());
    for (size_t i = 0; i < row.size(); ++i) {
        row[i] = uint16_t(inks[i % 4] * 257);
        narrow[i] = uint8_t(inks[i % 4]);
    }
    bool written = true;
    for (int line = 0; line < size.height(); ++line) {
        void* data =
            bits == 16 ? static_cast<void*>(row.data()) : static_cast<void*>(narrow.data());
        written = TIFFWriteScanline(tiff, data, uint32_t(line), 0) >= 0 && written;
    }
    TIFFClose(tiff);
    return written;
}
