// The one decoder behind thumbnails, copies and the preview: every kind by its content,
// upright, in sRGB, at the size asked for.
#include "cmyk_fixture.h"
#include "support/temp_folder.h"

#include "thumbnails/decode_budget.h"
#include "thumbnails/picture_decoder.h"
#include "thumbnails/shown_by_copy.h"
#include "thumbnails/thumbnail_job.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

// The four quarters of the test picture, so that a turn or a mirror shows at its corners.
const QColor kTopLeft(220, 40, 40);
const QColor kTopRight(40, 200, 60);
const QColor kBottomLeft(40, 60, 220);
const QColor kBottomRight(230, 230, 230);

QImage Quarters(QSize size, QImage::Format format = QImage::Format_RGB32) {
    QImage image(size, format);
    QPainter painter(&image);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, 0, w, h, kTopLeft);
    painter.fillRect(w, 0, size.width() - w, h, kTopRight);
    painter.fillRect(0, h, w, size.height() - h, kBottomLeft);
    painter.fillRect(w, h, size.width() - w, size.height() - h, kBottomRight);
    return image;
}

bool CanWrite(const char* format) {
    return QImageWriter::supportedImageFormats().contains(QByteArray(format));
}

QByteArray Encoded(const QImage& image, const char* format, int quality = 95) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        qFatal("cannot encode a test picture as %s", format);
    return bytes;
}

// A JPEG whose pixels lie on their side, with the EXIF orientation (6: turn clockwise to
// show it) right after the start marker, as cameras write it.
QByteArray JpegTurnedClockwise(const QImage& upright) {
    const QByteArray exif("\xFF\xE1\x00\x22"
                          "Exif\x00\x00"
                          "MM\x00\x2A\x00\x00\x00\x08"
                          "\x00\x01"
                          "\x01\x12\x00\x03\x00\x00\x00\x01"
                          "\x00\x06\x00\x00"
                          "\x00\x00\x00\x00",
                          36);
    const QByteArray jpeg = Encoded(upright.transformed(QTransform().rotate(-90)), "jpeg");
    return jpeg.left(2) + exif + jpeg.mid(2);
}

bool Near(QColor a, QColor b, int tolerance) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

QByteArray Describe(QColor colour) {
    return QByteArray::number(colour.red()) + "," + QByteArray::number(colour.green()) + "," +
           QByteArray::number(colour.blue());
}

// The colour a quarter shows, read well inside it.
void CheckUpright(const QImage& image, int tolerance) {
    const int w = image.width();
    const int h = image.height();
    const struct {
        QPoint at;
        QColor expected;
    } corners[] = {{{w / 4, h / 4}, kTopLeft},
                   {{3 * w / 4, h / 4}, kTopRight},
                   {{w / 4, 3 * h / 4}, kBottomLeft},
                   {{3 * w / 4, 3 * h / 4}, kBottomRight}};
    for (const auto& corner : corners) {
        const QColor seen = image.pixelColor(corner.at);
        QVERIFY2(Near(seen, corner.expected, tolerance),
                 "at " + QByteArray::number(corner.at.x()) + "," +
                     QByteArray::number(corner.at.y()) + " " + Describe(seen) + " instead of " +
                     Describe(corner.expected));
    }
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// True when `tool` is the program we mean: Windows has a "convert" of its own, for disks.
bool IsTheTool(const QString& tool) {
    if (QStandardPaths::findExecutable(tool).isEmpty())
        return false;
    if (tool != u"convert")
        return true;
    QProcess process;
    process.start(tool, {QStringLiteral("-version")});
    return process.waitForFinished(30000) &&
           process.readAllStandardOutput().contains("ImageMagick");
}

// Runs a tool that makes a fixture; false when it is not installed.
bool RunTool(const QString& tool, const QStringList& arguments) {
    if (!IsTheTool(tool))
        return false;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(tool, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        qFatal("%s failed making a fixture", qPrintable(tool));
    return true;
}

} // namespace

class PictureDecoderTest : public QObject {
    Q_OBJECT

    TempFolder m_folder;

    QString PathOf(const QString& name) const { return m_folder.FilePath(name); }

    // Makes the fixture `name` (see the table) in the folder; empty when a tool is missing.
    QString Make(const QString& name) {
        const QString path = PathOf(name);
        if (QFile::exists(path))
            return path;
        const QImage quarters = Quarters(QSize(64, 48));
        const QString png = PathOf(QStringLiteral("quarters.png"));
        if (!QFile::exists(png))
            WriteFile(png, Encoded(quarters, "png"));
        if (name == u"exif.jpg") {
            WriteFile(path, JpegTurnedClockwise(quarters));
        } else if (name == u"plain.png") {
            WriteFile(path, Encoded(quarters, "png"));
        } else if (name == u"deep.png") {
            WriteFile(path, Encoded(quarters.convertToFormat(QImage::Format_RGBA64), "png"));
        } else if (name == u"picture.bmp") {
            WriteFile(path, Encoded(quarters, "bmp"));
        } else if (name == u"picture.tif") {
            if (!CanWrite("tiff"))
                return {};
            WriteFile(path, Encoded(quarters, "tiff"));
        } else if (name == u"lossy.webp") {
            WriteFile(path, Encoded(quarters, "webp", 95));
        } else if (name == u"picture.png.jpg") {
            // A PNG under a JPEG's name.
            WriteFile(path, Encoded(quarters, "png"));
        } else if (name == u"animated.gif" || name == u"animated.webp") {
            // The quarters first, then a frame all black.
            if (!RunTool(QStringLiteral("convert"),
                         {QStringLiteral("-delay"), QStringLiteral("20"), png,
                          QStringLiteral("-size"), QStringLiteral("64x48"),
                          QStringLiteral("xc:black"), QStringLiteral("-loop"), QStringLiteral("0"),
                          path}))
                return {};
        } else if (name == u"picture.heic" || name == u"picture.avif" || name == u"heic.jpg") {
            const QString made = PathOf(name == u"picture.avif" ? QStringLiteral("made.avif")
                                                                : QStringLiteral("made.heic"));
            if (!QFile::exists(made) &&
                !RunTool(QStringLiteral("heif-enc"),
                         {QStringLiteral("-q"), QStringLiteral("95"), QStringLiteral("-p"),
                          QStringLiteral("chroma=444"), png, QStringLiteral("-o"), made}))
                return {};
            QFile::copy(made, path);
        } else if (name == u"deep.heic") {
            const QString deep = PathOf(QStringLiteral("deep-source.png"));
            WriteFile(deep, Encoded(quarters.convertToFormat(QImage::Format_RGBA64), "png"));
            if (!RunTool(QStringLiteral("heif-enc"),
                         {QStringLiteral("-q"), QStringLiteral("95"), QStringLiteral("-b"),
                          QStringLiteral("10"), deep, QStringLiteral("-o"), path}))
                return {};
        } else if (name == u"clip.mp4" || name == u"turned.mov" || name == u"dark-start.mp4") {
            // A 3-second clip of the quarters at 10 frames a second; the MOV in HEVC, stored
            // on its side with the turn that shows it upright; the last one black for its
            // first 0.2 seconds, as clips often start.
            QStringList arguments{QStringLiteral("-v"),
                                  QStringLiteral("error"),
                                  QStringLiteral("-y"),
                                  QStringLiteral("-loop"),
                                  QStringLiteral("1"),
                                  QStringLiteral("-i"),
                                  png,
                                  QStringLiteral("-t"),
                                  QStringLiteral("3"),
                                  QStringLiteral("-r"),
                                  QStringLiteral("10")};
            if (name == u"turned.mov") {
                arguments << QStringLiteral("-vf") << QStringLiteral("transpose=1")
                          << QStringLiteral("-c:v") << QStringLiteral("libx265")
                          << QStringLiteral("-x265-params") << QStringLiteral("log-level=none");
            } else {
                if (name == u"dark-start.mp4")
                    arguments << QStringLiteral("-vf")
                              << QStringLiteral("fps=10,drawbox=x=0:y=0:w=iw:h=ih:"
                                                "color=black:t=fill:enable='lt(n,2)'");
                arguments << QStringLiteral("-c:v") << QStringLiteral("libx264");
            }
            const QString encoded =
                name == u"turned.mov" ? PathOf(QStringLiteral("stored.mov")) : path;
            arguments << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p") << encoded;
            if (!RunTool(QStringLiteral("ffmpeg"), arguments))
                return {};
            // The turn a phone records is written with the stream as it is (an encode
            // would drop it).
            if (name == u"turned.mov")
                RunTool(QStringLiteral("ffmpeg"),
                        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                         QStringLiteral("-i"), encoded, QStringLiteral("-c"),
                         QStringLiteral("copy"), QStringLiteral("-metadata:s:v:0"),
                         QStringLiteral("rotate=90"), path});
        } else if (name == u"cmyk-profiled.tif" || name == u"cmyk-plain-16.tif") {
            if (!WriteCmykTiff(path, QSize(40, 30), 0, 255, 255, 0, name == u"cmyk-profiled.tif",
                               name == u"cmyk-profiled.tif" ? 8 : 16))
                return {};
        } else if (name == u"cmyk-profiled.jpg" || name == u"cmyk-plain.jpg") {
            const QByteArray jpeg =
                CmykJpeg(QSize(40, 30), 0, 255, 255, 0, name == u"cmyk-profiled.jpg");
            if (jpeg.isEmpty())
                return {};
            WriteFile(path, jpeg);
        } else {
            qFatal("no fixture %s", qPrintable(name));
        }
        return path;
    }

private Q_SLOTS:
    void kindsAreToldByContent_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<PictureKind>("kind");
        QTest::newRow("JPEG") << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10)
                              << PictureKind::Jpeg;
        QTest::newRow("PNG") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << PictureKind::Png;
        QTest::newRow("GIF") << QByteArray("GIF89a\x10\x00") << PictureKind::Gif;
        QTest::newRow("WebP") << QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16) << PictureKind::Webp;
        QTest::newRow("TIFF, Intel") << QByteArray("II*\0\x08\0\0\0", 8) << PictureKind::Tiff;
        QTest::newRow("TIFF, Motorola") << QByteArray("MM\0*\0\0\0\x08", 8) << PictureKind::Tiff;
        QTest::newRow("BMP") << QByteArray("BM\x36\x10\0\0") << PictureKind::Bmp;
        QTest::newRow("HEIC") << QByteArray("\0\0\0\x18"
                                            "ftypheic\0\0\0\0mif1heic",
                                            24)
                              << PictureKind::Heif;
        QTest::newRow("AVIF") << QByteArray("\0\0\0\x1C"
                                            "ftypavif\0\0\0\0avifmif1miaf",
                                            28)
                              << PictureKind::Heif;
        QTest::newRow("HEIF by a compatible brand") << QByteArray("\0\0\0\x18"
                                                                  "ftypabcd\0\0\0\0mif1heic",
                                                                  24)
                                                    << PictureKind::Heif;
        QTest::newRow("MP4") << QByteArray("\0\0\0\x20"
                                           "ftypisom\0\0\x02\0isomiso2",
                                           24)
                             << PictureKind::Clip;
        QTest::newRow("M4V") << QByteArray("\0\0\0\x1C"
                                           "ftypM4V \0\0\0\0M4V M4A ",
                                           24)
                             << PictureKind::Clip;
        QTest::newRow("MOV") << QByteArray("\0\0\0\x14"
                                           "ftypqt  \0\0\0\0qt  ",
                                           20)
                             << PictureKind::Clip;
        QTest::newRow("old MOV") << QByteArray("\0\0\0\x08wide\0\0\0\0mdat", 16)
                                 << PictureKind::Clip;
        QTest::newRow("WebM") << QByteArray("\x1A\x45\xDF\xA3\x9F\x42\x86\x81", 8)
                              << PictureKind::Clip;
        QTest::newRow("unknown brand") << QByteArray("\0\0\0\x14"
                                                     "ftypabcd\0\0\0\0wxyz",
                                                     20)
                                       << PictureKind::Unknown;
        QTest::newRow("text") << QByteArray("hello, world") << PictureKind::Unknown;
        QTest::newRow("nothing") << QByteArray() << PictureKind::Unknown;
        QTest::newRow("JPEG cut short") << QByteArray("\xFF\xD8") << PictureKind::Unknown;
    }
    void kindsAreToldByContent() {
        QFETCH(QByteArray, head);
        QFETCH(PictureKind, kind);
        QCOMPARE(PictureKindOf(head), kind);
    }

    // What a page points at the copy of, by content, among pictures named as kinds browsers
    // show: HEIF but AVIF, and TIFF; a name that already says so, a clip's name and a file
    // that is not there are left to the page's own rules.
    void picturesShownByCopyAreToldByContent() {
        const QByteArray heic("\0\0\0\x18"
                              "ftypheic\0\0\0\0mif1heic",
                              24);
        const QByteArray avifByCompatibleBrand("\0\0\0\x1C"
                                               "ftypmif1\0\0\0\0mif1avifmiaf",
                                               28);
        TempFolder folder;
        folder.Write(u"IMG_0001.jpg"_s, heic);
        folder.Write(u"IMG_0002.JPEG"_s, heic);
        folder.Write(u"skan.png"_s, QByteArray("II*\0\x08\0\0\0", 8));
        folder.Write(u"zdjęcie.webp"_s, heic);
        folder.Write(u"avif.jpg"_s, avifByCompatibleBrand);
        folder.Write(u"jpeg.jpg"_s, QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10));
        folder.Write(u"IMG_0003.HEIC"_s, heic);
        folder.Write(u"film.mov"_s, heic);
        folder.Write(u"pusty.jpg"_s, QByteArray());
        const NameList names = {u"IMG_0001.jpg"_s,  u"IMG_0002.JPEG"_s, u"skan.png"_s,
                                u"zdjęcie.webp"_s,  u"avif.jpg"_s,      u"jpeg.jpg"_s,
                                u"IMG_0003.HEIC"_s, u"film.mov"_s,      u"pusty.jpg"_s,
                                u"nie ma.jpg"_s};
        QCOMPARE(PicturesShownByCopy(folder.Path(), names),
                 (QSet<QString>{u"IMG_0001.jpg"_s, u"IMG_0002.JPEG"_s, u"skan.png"_s,
                                u"zdjęcie.webp"_s}));
    }

    // Every kind comes out upright, in its colours, fitted into the box, and holds nothing
    // but pixels.
    void decodesEveryKindUpright_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<PictureKind>("kind");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("fullSize");
        QTest::addColumn<int>("tolerance");
        const QSize whole(64, 48);
        QTest::newRow("JPEG turned by EXIF, scaled")
            << "exif.jpg" << PictureKind::Jpeg << QSize(32, 32) << QSize(32, 24) << whole << 12;
        QTest::newRow("JPEG turned by EXIF, a box turned the other way")
            << "exif.jpg" << PictureKind::Jpeg << QSize(24, 100) << QSize(24, 18) << whole << 12;
        QTest::newRow("PNG") << "plain.png" << PictureKind::Png << QSize() << whole << whole << 0;
        QTest::newRow("16-bit PNG")
            << "deep.png" << PictureKind::Png << QSize() << whole << whole << 1;
        QTest::newRow("BMP") << "picture.bmp" << PictureKind::Bmp << QSize(640, 480) << whole
                             << whole << 0;
        QTest::newRow("TIFF") << "picture.tif" << PictureKind::Tiff << QSize() << whole << whole
                              << 0;
        QTest::newRow("WebP") << "lossy.webp" << PictureKind::Webp << QSize() << whole << whole
                              << 12;
        QTest::newRow("PNG named .jpg")
            << "picture.png.jpg" << PictureKind::Png << QSize() << whole << whole << 0;
        QTest::newRow("animated GIF, its first frame")
            << "animated.gif" << PictureKind::Gif << QSize() << whole << whole << 8;
        QTest::newRow("animated WebP, its first frame")
            << "animated.webp" << PictureKind::Webp << QSize() << whole << whole << 12;
        QTest::newRow("HEIC") << "picture.heic" << PictureKind::Heif << QSize(32, 32)
                              << QSize(32, 24) << whole << 10;
        QTest::newRow("HEIC named .jpg")
            << "heic.jpg" << PictureKind::Heif << QSize() << whole << whole << 10;
        QTest::newRow("10-bit HEIC")
            << "deep.heic" << PictureKind::Heif << QSize() << whole << whole << 10;
        QTest::newRow("AVIF") << "picture.avif" << PictureKind::Heif << QSize() << whole << whole
                              << 10;
        QTest::newRow("MP4, H.264")
            << "clip.mp4" << PictureKind::Clip << QSize(32, 32) << QSize(32, 24) << whole << 16;
        QTest::newRow("MOV, HEVC, turned")
            << "turned.mov" << PictureKind::Clip << QSize() << whole << whole << 16;
        QTest::newRow("clip starting black")
            << "dark-start.mp4" << PictureKind::Clip << QSize() << whole << whole << 16;
    }
    void decodesEveryKindUpright() {
        QFETCH(QString, name);
        QFETCH(PictureKind, kind);
        QFETCH(QSize, box);
        QFETCH(QSize, size);
        QFETCH(QSize, fullSize);
        QFETCH(int, tolerance);
        if (!IsKindBuilt(kind))
            QSKIP("this build does not decode the kind");
        const QString path = Make(name);
        if (path.isEmpty())
            QSKIP("what makes this fixture (ImageMagick, heif-enc, ffmpeg or Qt's TIFF plugin) is "
                  "not installed; scripts/install-deps.sh test installs it");
        const DecodedPicture decoded = DecodePicture(path, box);
        QCOMPARE(decoded.error, DecodeError::None);
        QCOMPARE(decoded.kind, kind);
        QCOMPARE(decoded.image.size(), size);
        QCOMPARE(decoded.fullSize, fullSize);
        QVERIFY(decoded.image.format() == QImage::Format_RGB32 ||
                decoded.image.format() == QImage::Format_ARGB32_Premultiplied);
        QVERIFY(!decoded.image.colorSpace().isValid());
        QVERIFY(decoded.image.textKeys().isEmpty());
        CheckUpright(decoded.image, tolerance);
    }

    // A clip whose relative name reads as an address of one of FFmpeg's protocols is read as
    // the file it names.
    void readsAClipNamedLikeAnAddress() {
        if (!IsKindBuilt(PictureKind::Clip))
            QSKIP("this build does not decode clips");
        const QString clip = Make(QStringLiteral("clip.mp4"));
        if (clip.isEmpty())
            QSKIP("ffmpeg is not installed; scripts/install-deps.sh test installs it");
        const QString name = QStringLiteral("crypto:clip.mp4");
        QVERIFY(QFile::exists(PathOf(name)) || QFile::copy(clip, PathOf(name)));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_folder.Path()));
        const DecodedPicture decoded = DecodePicture(name, QSize(32, 32));
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(decoded.error, DecodeError::None);
        QCOMPARE(decoded.image.size(), QSize(32, 24));
    }

    // Transparency stays, in the premultiplied form the encoders take.
    void keepsTransparency_data() {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("PNG") << QByteArray("png");
        QTest::newRow("WebP") << QByteArray("webp");
    }
    void keepsTransparency() {
        QFETCH(QByteArray, format);
        QImage picture = Quarters(QSize(32, 32), QImage::Format_ARGB32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                picture.setPixelColor(x, y, QColor(220, 40, 40, 0));
        const QString path = PathOf(QStringLiteral("alpha.") + QString::fromLatin1(format));
        WriteFile(path, Encoded(picture, format.constData(), 100));
        const DecodedPicture decoded = DecodePicture(path);
        QCOMPARE(decoded.image.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(qAlpha(decoded.image.pixel(8, 8)), 0);
        QCOMPARE(qAlpha(decoded.image.pixel(8, 24)), 255);
    }

    // A phone's Display P3 picture (PNG, JPEG, TIFF or HEIC) comes out in sRGB: a P3 colour inside
    // sRGB lands on its sRGB value, not on the same numbers.
    void turnsWideGamutProfilesIntoSrgb_data() {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("tolerance");
        QTest::newRow("PNG") << QByteArray("png") << 2;
        QTest::newRow("JPEG") << QByteArray("jpeg") << 4;
        QTest::newRow("TIFF") << QByteArray("tiff") << 2;
        QTest::newRow("HEIC") << QByteArray("heic") << 4;
    }
    void turnsWideGamutProfilesIntoSrgb() {
        QFETCH(QByteArray, format);
        QFETCH(int, tolerance);
        const bool heic = format == "heic";
        if (heic && !IsKindBuilt(PictureKind::Heif))
            QSKIP("this build does not decode HEIF");
        if (!heic && !CanWrite(format.constData()))
            QSKIP("Qt's plugin for the format is not installed");
        const QColor p3(180, 120, 60);
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(p3);
        picture.setColorSpace(QColorSpace::DisplayP3);
        const QString path = PathOf(QStringLiteral("p3.") + QString::fromLatin1(format));
        if (heic) {
            // heif-enc carries the PNG's profile into the HEIC, as phones write theirs.
            const QString png = PathOf(QStringLiteral("p3-source.png"));
            WriteFile(png, Encoded(picture, "png"));
            if (!RunTool(QStringLiteral("heif-enc"),
                         {QStringLiteral("-q"), QStringLiteral("95"), QStringLiteral("-p"),
                          QStringLiteral("chroma=444"), png, QStringLiteral("-o"), path}))
                QSKIP("heif-enc is not installed; scripts/install-deps.sh test installs it");
        } else {
            WriteFile(path, Encoded(picture, format.constData(), 100));
        }
        const QColor expected = QColorSpace(QColorSpace::DisplayP3)
                                    .transformationToColorSpace(QColorSpace::SRgb)
                                    .map(p3);
        QVERIFY(!Near(expected, p3, 6));
        const DecodedPicture decoded = DecodePicture(path);
        const QColor seen = decoded.image.pixelColor(8, 8);
        QVERIFY2(Near(seen, expected, tolerance),
                 Describe(seen) + " instead of " + Describe(expected));
        QVERIFY(!decoded.image.colorSpace().isValid());
    }

    // A CMYK JPEG's or TIFF's inks come out as its profile prints them, or without one as a coated
    // press prints them, not as the plain 1 - ink conversion (which makes this red 255,0,0).
    void turnsCmykIntoSrgb_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("with its profile")
            << "cmyk-profiled.jpg" << ProfiledCmykColour(0, 255, 255, 0);
        QTest::newRow("without a profile") << "cmyk-plain.jpg" << QColor(227, 6, 19);
        QTest::newRow("TIFF with its profile")
            << "cmyk-profiled.tif" << ProfiledCmykColour(0, 255, 255, 0);
        QTest::newRow("16-bit TIFF without a profile") << "cmyk-plain-16.tif" << QColor(227, 6, 19);
    }
    void turnsCmykIntoSrgb() {
        QFETCH(QString, name);
        QFETCH(QColor, expected);
        if (!IsColourManaged())
            QSKIP("this build has no colour management (lcms2)");
        const QString path = Make(name);
        const DecodedPicture decoded = DecodePicture(path, QSize(20, 20));
        QCOMPARE(decoded.error, DecodeError::None);
        QCOMPARE(decoded.image.size(), QSize(20, 15));
        QCOMPARE(decoded.fullSize, QSize(40, 30));
        const QColor seen = decoded.image.pixelColor(10, 7);
        QVERIFY2(Near(seen, expected, 3), Describe(seen) + " instead of " + Describe(expected));
        QCOMPARE(qAlpha(decoded.image.pixel(10, 7)), 255);
    }

    void saysWhyNothingCameOut_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<DecodeError>("error");
        QTest::newRow("text") << QByteArray("not a picture at all") << DecodeError::UnknownKind;
        QTest::newRow("empty file") << QByteArray() << DecodeError::UnknownKind;
        QTest::newRow("damaged PNG")
            << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDRgarbage", 23) << DecodeError::CannotDecode;
        QTest::newRow("damaged JPEG")
            << QByteArray("\xFF\xD8\xFF\xE0\x00\x02\xFF\x00", 8) << DecodeError::CannotDecode;
        QTest::newRow("damaged HEIC")
            << QByteArray("\0\0\0\x18"
                          "ftypheic\0\0\0\0mif1heicgarbage",
                          31)
            << (IsKindBuilt(PictureKind::Heif) ? DecodeError::CannotDecode : DecodeError::NotBuilt);
        QTest::newRow("damaged MP4")
            << QByteArray("\0\0\0\x18"
                          "ftypisom\0\0\0\0isomgarbage",
                          27)
            << (IsKindBuilt(PictureKind::Clip) ? DecodeError::CannotDecode : DecodeError::NotBuilt);
    }
    void saysWhyNothingCameOut() {
        QFETCH(QByteArray, bytes);
        QFETCH(DecodeError, error);
        const QString path =
            PathOf(QStringLiteral("bad-") +
                   QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        WriteFile(path, bytes);
        const DecodedPicture decoded = DecodePicture(path);
        QVERIFY(decoded.image.isNull());
        QCOMPARE(decoded.error, error);
    }

    // The job makes a HEIC photo named .jpg and a CMYK JPEG their thumbnails and copies, in
    // their true colours and upright, as WebP files holding nothing but the image.
    void thumbnailsAndCopiesOfOtherKinds() {
        if (!IsKindBuilt(PictureKind::Heif) || !IsColourManaged())
            QSKIP("this build decodes no HEIF or has no colour management");
        TempFolder gallery;
        const QString heic = Make(QStringLiteral("heic.jpg"));
        if (heic.isEmpty())
            QSKIP("heif-enc is not installed; scripts/install-deps.sh test installs it");
        QFile::copy(heic, gallery.FilePath(QStringLiteral("telefon.jpg")));
        gallery.Write(QStringLiteral("druk.jpg"), CmykJpeg(QSize(80, 60), 0, 255, 255, 0, false));
        const ThumbnailCounts counts = MakeThumbnails(
            {gallery.Path(), {QStringLiteral("telefon.jpg"), QStringLiteral("druk.jpg")}, 32});
        QCOMPARE(counts.written, 2);
        QCOMPARE(counts.skipped, 0);
        for (const QString& made : {QStringLiteral("miniatury/telefon.jpg.webp"),
                                    QStringLiteral("miniatury/ekran/telefon.jpg.webp")}) {
            const QByteArray bytes = gallery.Read(made);
            QVERIFY2(!bytes.contains("EXIF") && !bytes.contains("ICCP"), qPrintable(made));
            const QImage image = QImage::fromData(bytes, "webp");
            QCOMPARE(image.size(), made.contains(u"ekran") ? QSize(64, 48) : QSize(32, 24));
            CheckUpright(image, 14);
        }
        const QImage press =
            QImage::fromData(gallery.Read(QStringLiteral("miniatury/ekran/druk.jpg.webp")), "webp");
        QCOMPARE(press.size(), QSize(80, 60));
        const QColor seen = press.pixelColor(40, 30);
        QVERIFY2(Near(seen, QColor(227, 6, 19), 6), Describe(seen));
    }

    // A file cut short (a copy or a download that stopped) gives what can be read of it, or
    // an error that says it cannot be decoded: never a crash, never a picture of nothing.
    void filesCutShortFailCleanly_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"exif.jpg", "cmyk-profiled.jpg", "plain.png", "picture.tif",
                                 "cmyk-profiled.tif", "lossy.webp", "animated.gif", "picture.heic",
                                 "picture.avif", "clip.mp4", "turned.mov"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void filesCutShortFailCleanly() {
        QFETCH(QString, name);
        const QString whole = Make(name);
        if (whole.isEmpty())
            QSKIP("what makes this fixture is not installed, or the build lacks its kind");
        QFile file(whole);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        for (const qsizetype kept : {bytes.size() / 2, bytes.size() / 5, qsizetype(40)}) {
            const QString cut =
                PathOf(QStringLiteral("cut-") + QString::number(kept) + u'-' + name);
            WriteFile(cut, bytes.left(kept));
            const DecodedPicture decoded = DecodePicture(cut, QSize(32, 32));
            if (decoded.image.isNull())
                QVERIFY(decoded.error != DecodeError::None);
            else
                QVERIFY(!decoded.image.size().isEmpty() && decoded.error == DecodeError::None);
        }
    }

    // Holds past the budget wait until enough is given back; one larger than the whole
    // budget goes alone rather than never.
    void decodesWaitForTheirShareOfTheBudget() {
        std::atomic<int> stage{0};
        auto first = std::make_unique<DecodeBudgetHold>(kDecodeBudgetBytes * 6 / 10);
        std::thread second([&] {
            const DecodeBudgetHold hold(kDecodeBudgetBytes * 6 / 10);
            stage = 1;
            const DecodeBudgetHold small(kDecodeBudgetBytes / 10);
            stage = 2;
        });
        QTest::qWait(200);
        QCOMPARE(stage.load(), 0);
        first.reset();
        second.join();
        QCOMPARE(stage.load(), 2);
        auto huge = std::async(std::launch::async,
                               [] { const DecodeBudgetHold hold(kDecodeBudgetBytes * 3); });
        QCOMPARE(huge.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    }

    void aMissingFileOrAFolderIsUnreadable() {
        QCOMPARE(DecodePicture(PathOf(QStringLiteral("gone.jpg"))).error, DecodeError::Unreadable);
        QCOMPARE(DecodePicture(m_folder.Path()).error, DecodeError::Unreadable);
    }
};

QTEST_MAIN(PictureDecoderTest)
#include "tst_picture_decoder.moc"
