#include "window_fixture.h"

#include "app/thumbnail_run.h"
#include "support/file_size_limit.h"

#include "files/error.h"
#include "files/safe_save.h"
#include "platform/bevel.h"
#include "platform/button.h"
#include "platform/file_list_box.h"
#include "platform/image_view.h"
#include "platform/label.h"
#include "platform/toggle_switch.h"
#include "templates/image_box_lines.h"
#include "templates/line_list.h"
#include "thumbnails/picture_decoder.h"
#include "thumbnails/thumbnail_files.h"
#include "thumbnails/thumbnail_job.h"

#include <QApplication>
#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFontDatabase>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/stat.h>
#endif
#if PIXTOMA_PROBE_CLIPS
extern "C" {
#include <libavformat/avformat.h>
}
#endif

namespace {

// How long a test waits for the background work at most: the machine may be busy.
constexpr int kPatience = 120000;

QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(90);
    if (!writer.write(image))
        qFatal("cannot encode a test picture as %s", format);
    return bytes;
}

// A JPEG whose pixels lie on their side, with an EXIF orientation tag (6: turn clockwise to
// show it) right after the start marker, as cameras write it.
QByteArray JpegTurnedClockwise(const QImage& stored) {
    const QByteArray exif("\xFF\xE1\x00\x22"                 // APP1, 34 bytes
                          "Exif\x00\x00"                     //
                          "MM\x00\x2A\x00\x00\x00\x08"       // big-endian TIFF, IFD at 8
                          "\x00\x01"                         // one entry:
                          "\x01\x12\x00\x03\x00\x00\x00\x01" // Orientation, SHORT, 1 value
                          "\x00\x06\x00\x00"                 // 6
                          "\x00\x00\x00\x00",                // no next IFD
                          36);
    QByteArray jpeg = Encoded(stored, "jpeg");
    return jpeg.insert(2, exif);
}

// A JPEG carrying what must not leave with a copy: an EXIF block with the place it was taken
// (a GPS latitude, "PLACE-52N" in its tag's bytes) and a colour profile other than sRGB.
QByteArray JpegWithLocationAndProfile(QImage image) {
    const QByteArray exif("\xFF\xE1\x00\x3E"                 // APP1, 62 bytes
                          "Exif\x00\x00"                     //
                          "MM\x00\x2A\x00\x00\x00\x08"       // big-endian TIFF, IFD0 at 8
                          "\x00\x01"                         // one entry:
                          "\x88\x25\x00\x04\x00\x00\x00\x01" // GPSInfo, LONG, 1 value:
                          "\x00\x00\x00\x1A"                 // the GPS IFD at 26
                          "\x00\x00\x00\x00"                 // no next IFD
                          "\x00\x01"                         // GPS IFD, one entry:
                          "\x00\x01\x00\x02\x00\x00\x00\x0A" // LatitudeRef, ASCII, 10 bytes
                          "\x00\x00\x00\x2C"                 // at 44
                          "\x00\x00\x00\x00"                 // no next IFD
                          "PLACE-52N\x00",                   //
                          64);
    image.setColorSpace(QColorSpace::DisplayP3);
    QByteArray jpeg = Encoded(image, "jpeg");
    return jpeg.insert(2, exif);
}

// The chunk names of a RIFF WebP file, in order; empty when it is not one.
QList<QByteArray> WebpChunks(const QByteArray& file) {
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WEBP")
        return {};
    QList<QByteArray> chunks;
    qsizetype at = 12;
    while (at + 8 <= file.size()) {
        const QByteArray name = file.mid(at, 4);
        const auto* size = reinterpret_cast<const uchar*>(file.constData() + at + 4);
        const qsizetype length = qFromLittleEndian<quint32>(size);
        chunks.append(name);
        at += 8 + length + (length & 1);
    }
    return chunks;
}

// Left half red, right half blue.
QImage TwoColours(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return image;
}

// Transparent, with an opaque green square in the middle.
QImage WithAlpha(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(width / 4, height / 4, width / 2, height / 2, Qt::green);
    return image;
}

QImage Photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(30, 90, 160));
    gradient.setColorAt(1, QColor(240, 200, 120));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 40; ++i)
        painter.fillRect((i * 97) % width, (i * 61) % height, width / 9, height / 13,
                         QColor::fromHsv((i * 37) % 360, 180, 200));
    return image;
}

void SetModified(const QString& path, const QDateTime& when) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

#ifdef Q_OS_UNIX
// The permission bits of a file, as the system keeps them.
mode_t ModeOf(const QString& path) {
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777
                                                                   : mode_t(-1);
}

// The permissions a new file gets here: 0666 less the umask.
mode_t NewFileMode() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

void SetMode(const QString& path, mode_t mode) {
    QVERIFY2(::chmod(QFile::encodeName(path).constData(), mode) == 0, qPrintable(path));
}
#endif

QStringList PartFiles(const QString& folder) {
    return QDir(folder).entryList({u"*.pixtoma-part"_s}, QDir::Files | QDir::Hidden);
}

// Child mode of this program: begins a thumbnail the way the job writes one and is killed
// half-way through, with part of the bytes in the file.
[[noreturn]] void DieWhileWriting(const QString& folder, const QString& listName,
                                  const QString& name) {
    // As the job does before it writes: the run opens its lines on the list, with the name.
    QFile list(QDir(folder).filePath(listName));
    if (!list.open(QIODevice::Append) || list.write("+\n600 " + name.toUtf8() + "\n") < 0)
        std::exit(2);
    list.close();
    try {
        SafeSave writer(QDir(folder).filePath(name),
                        {.sync = false, .releaseReplacedLater = false});
        writer.Write(QByteArray(256 * 1024, 'x'));
#ifdef Q_OS_UNIX
        std::raise(SIGKILL);
#endif
    } catch (const PixtomaError&) {
        std::exit(3);
    }
    std::exit(4);
}

#if PIXTOMA_PROBE_CLIPS
// A clip of `seconds` made by the ffmpeg program (test pattern and a tone); false without it.
bool MakeClip(const QString& path, const QString& size, int seconds) {
    QProcess ffmpeg;
    ffmpeg.start(u"ffmpeg"_s,
                 {u"-loglevel"_s, u"error"_s,    u"-f"_s,
                  u"lavfi"_s,     u"-i"_s,       u"testsrc=size=%1:rate=25"_s.arg(size),
                  u"-f"_s,        u"lavfi"_s,    u"-i"_s,
                  u"sine"_s,      u"-t"_s,       QString::number(seconds),
                  u"-c:v"_s,      u"libx264"_s,  u"-preset"_s,
                  u"ultrafast"_s, u"-pix_fmt"_s, u"yuv420p"_s,
                  u"-c:a"_s,      u"aac"_s,      path});
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}
#endif

} // namespace

class TestThumbnails : public QObject {
    Q_OBJECT

    // A window on a folder of pictures, its page written with the thumbnail switch as given.
    struct Gallery : WindowFixture {
        QString Thumbnails() const { return pictures.FilePath(u"miniatury"_s); }
        QString Thumbnail(const QString& picture) const {
            return QDir(Thumbnails()).filePath(picture + u".webp"_s);
        }
        QString Copies() const { return pictures.FilePath(u"miniatury/ekran"_s); }
        QString Copy(const QString& picture) const {
            return QDir(Copies()).filePath(picture + u".webp"_s);
        }
    };

    // Many copies of one photo, enough to keep every core busy for a while.
    static void ManyPhotos(const TempFolder& folder, int count) {
        const QString first = folder.Write(u"photo000.jpg"_s, Encoded(Photo(1200, 900), "jpeg"));
        for (int i = 1; i < count; ++i)
            QVERIFY(
                QFile::copy(first, folder.FilePath(u"photo%1.jpg"_s.arg(i, 3, 10, QChar(u'0')))));
    }

private Q_SLOTS:
    // A clip gets a poster from its still frame and a copy every browser plays: H.264 in
    // yuv420p at 1280 pixels at most, AAC sound, its index first; made again only when the clip
    // is newer; nothing half-made is left.
    void clipsGetAPosterAndACopyABrowserPlays() {
#if !PIXTOMA_PROBE_CLIPS
        QSKIP("built without FFmpeg's libraries: no clip copies");
#else
        TempFolder folder;
        if (!MakeClip(folder.FilePath(u"Wakacje.MOV"_s), u"1600x900"_s, 2))
            QSKIP("no ffmpeg program to make the clip with");
        const ThumbnailRequest request{folder.Path(), {u"Wakacje.MOV"_s}, 600};
        const ThumbnailCounts counts = MakeThumbnails(request);
        QCOMPARE(counts.written, 1);
        QCOMPARE(QImageReader(folder.FilePath(u"miniatury/Wakacje.MOV.webp"_s)).size(),
                 QSize(600, 337));
        const QString copy = folder.FilePath(u"miniatury/ekran/Wakacje.MOV.mp4"_s);
        QVERIFY(PartFiles(folder.FilePath(u"miniatury/ekran"_s)).isEmpty());

        AVFormatContext* probe = nullptr;
        QCOMPARE(avformat_open_input(&probe, QFile::encodeName(copy).constData(), nullptr, nullptr),
                 0);
        QVERIFY(avformat_find_stream_info(probe, nullptr) >= 0);
        QCOMPARE(QByteArray(probe->iformat->name).split(',').first(), QByteArray("mov"));
        QStringList streams;
        for (unsigned i = 0; i < probe->nb_streams; ++i) {
            const AVCodecParameters* codec = probe->streams[i]->codecpar;
            if (codec->codec_type == AVMEDIA_TYPE_VIDEO)
                streams.append(
                    u"%1 %2x%3 %4"_s.arg(QString::fromLatin1(avcodec_get_name(codec->codec_id)))
                        .arg(codec->width)
                        .arg(codec->height)
                        .arg(codec->format == AV_PIX_FMT_YUV420P ? u"yuv420p"_s : u"?"_s));
            else
                streams.append(QString::fromLatin1(avcodec_get_name(codec->codec_id)));
        }
        avformat_close_input(&probe);
        QCOMPARE(streams, (QStringList{u"h264 1280x720 yuv420p"_s, u"aac"_s}));
        // Played while it downloads: the index comes before the frames.
        const QByteArray head = folder.Read(u"miniatury/ekran/Wakacje.MOV.mp4"_s).left(4096);
        QVERIFY(head.indexOf("moov") >= 0 &&
                (head.indexOf("mdat") < 0 || head.indexOf("moov") < head.indexOf("mdat")));

        QCOMPARE(MakeThumbnails(request).upToDate, 1);
        // Listed like every copy, so that it goes when the clip goes.
        QFile::remove(folder.FilePath(u"Wakacje.MOV"_s));
        QCOMPARE(MakeThumbnails({folder.Path(), {}, 600}).removed, 2);
        QVERIFY(!QFileInfo::exists(copy));
#endif
    }

    // The poster is taken about a tenth in, past a black opening, whether the clip has a key
    // frame near the tenth, one nearer but before a twentieth, one only past a fifth, or none but
    // the first: a clip black for 0.5 s, red up to 2 s and blue to its end at 10 s gives a red
    // poster.
    void posterIsTakenAboutATenthIn_data() {
        QTest::addColumn<QString>("keyFrames"); // the times of its key frames past the first
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("encoder");
        const QString h264 = u"libx264"_s;
        QTest::newRow("every second") << u"1,2,3,4,5,6,7,8,9"_s << u"kolory.mp4"_s << h264;
        QTest::newRow("at 0.48 s, black, and 1.9 s") << u"0.48,1.9"_s << u"kolory.mp4"_s << h264;
        QTest::newRow("at 2.1 s, blue") << u"2.1"_s << u"kolory.mp4"_s << h264;
        QTest::newRow("only the first") << QString() << u"kolory.mp4"_s << h264;
        // Its length is the container's, and its index is read at the first seek.
        QTest::newRow("WebM, every second")
            << u"1,2,3,4,5,6,7,8,9"_s << u"kolory.webm"_s << u"libvpx-vp9"_s;
    }
    void posterIsTakenAboutATenthIn() {
#if !PIXTOMA_PROBE_CLIPS
        QSKIP("built without FFmpeg's libraries: no clip copies");
#else
        QFETCH(QString, keyFrames);
        QFETCH(QString, name);
        QFETCH(QString, encoder);
        TempFolder folder;
        const QString clip = folder.FilePath(name);
        QProcess ffmpeg;
        ffmpeg.start(u"ffmpeg"_s,
                     {u"-loglevel"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                      u"color=black:size=320x240:rate=25:duration=0.5[a];"
                      "color=red:size=320x240:rate=25:duration=1.5[b];"
                      "color=blue:size=320x240:rate=25:duration=8[c];[a][b][c]concat=n=3"_s,
                      u"-c:v"_s, encoder, u"-g"_s, u"1000"_s, u"-sc_threshold"_s, u"0"_s,
                      u"-force_key_frames"_s, keyFrames.isEmpty() ? u"0"_s : keyFrames,
                      u"-pix_fmt"_s, u"yuv420p"_s, clip});
        if (!ffmpeg.waitForStarted(kPatience))
            QSKIP("no ffmpeg program to make the clip with");
        QVERIFY(ffmpeg.waitForFinished(kPatience));
        QVERIFY2(ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0,
                 ffmpeg.readAllStandardError().constData());
        const QImage still = DecodePicture(clip, QSize(600, 600)).image;
        QCOMPARE(still.size(), QSize(320, 240));
        const QColor shown = still.pixelColor(160, 120);
        QVERIFY2(shown.red() > 200 && shown.green() < 50 && shown.blue() < 50,
                 qPrintable(shown.name()));
#endif
    }

    // Stopped in the middle of a long clip, the run ends within moments and leaves no part.
    void aStoppedClipCopyEndsAtOnceAndLeavesNothing() {
#if !PIXTOMA_PROBE_CLIPS
        QSKIP("built without FFmpeg's libraries: no clip copies");
#else
        TempFolder folder;
        if (!MakeClip(folder.FilePath(u"długi.mp4"_s), u"1920x1080"_s, 20))
            QSKIP("no ffmpeg program to make the clip with");
        std::atomic<bool> begun{false};
        ThumbnailJob job({folder.Path(), {u"długi.mp4"_s}, 600}, {},
                         [&begun](const QString&) { begun = true; });
        job.Start();
        QTRY_VERIFY_WITH_TIMEOUT(begun, kPatience);
        QTest::qWait(300);
        QElapsedTimer clock;
        clock.start();
        job.Cancel();
        job.Wait();
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!QFileInfo::exists(folder.FilePath(u"miniatury/ekran/długi.mp4.mp4"_s)));
        QVERIFY(PartFiles(folder.FilePath(u"miniatury/ekran"_s)).isEmpty());
        QCOMPARE(job.Counts().written, 0);
#endif
    }

    void switchSitsRightOfTheZoomSwitchAndStartsOn() {
#ifdef Q_OS_WIN
        if (!QFontDatabase::hasFamily(u"Tahoma"_s))
            QSKIP("Qt's offscreen platform on Windows finds no Tahoma under Wine, so "
                  "the texts are measured in a stand-in much wider than the window's face");
#endif
        Gallery g;
        TForm1& w = g.Open();
        QCOMPARE(w.ThumbnailsSwitch->State(), tssOn);
        QCOMPARE(w.ThumbnailsSwitch->Caption(), u"Miniatury"_s);
        QCOMPARE(w.ThumbnailsSwitch->CaptionOff(), u"Bez miniatur"_s);
        QCOMPARE(w.ThumbnailsSwitch->y(), w.ToggleSwitch4->y());
        QCOMPARE(w.ThumbnailsSwitch->height(), w.ToggleSwitch4->height());
        QVERIFY(w.ThumbnailsSwitch->x() > w.ToggleSwitch4->geometry().right());
        QVERIFY(w.ThumbnailsSwitch->width() >= w.ThumbnailsSwitch->sizeHint().width());
        // The switch is in the extended view only; the progress and the stop button are seen
        // in the compact view too, in the free row between the layout controls and the picture
        // count, where the longest progress line keeps clear of the stop button beside it, and
        // what a stopped run says, without the button, of the preview.
        QVERIFY(w.ThumbnailsSwitch->y() > w.Bevel6->y());
        TLabel* progress = w.Thumbnails->ProgressLine();
        TButton* stop = w.Thumbnails->StopButton();
        QCOMPARE(stop->Caption(), u"Zatrzymaj"_s);
        QVERIFY(stop->isHidden());
        progress->SetCaption(u"Miniatury: 100000 / 100000"_s);
        QVERIFY(progress->geometry().right() < stop->x());
        progress->SetCaption(u"Miniatury zatrzymane: 100000 / 100000"_s);
        for (const QRect& place : {progress->geometry(), stop->geometry()}) {
            QVERIFY(place.top() > w.Bevel3->geometry().bottom());
            QVERIFY(place.bottom() < w.Label1->y());
            QVERIFY(place.right() < w.Image1->x());
        }
        QCOMPARE(stop->x(), w.Button3->x());
        QCOMPARE(stop->width(), w.Button3->width());
        QCOMPARE(w.ThumbnailsSwitch->Caption(), u"Miniatury"_s);
    }

    // While thumbnails are made the stop button shows; pressed, it ends the work and the line
    // says how far it got; the next "Utwórz HTML" makes the rest.
    void theStopButtonEndsTheRunAndTheNextPageCompletesIt() {
        Gallery g;
        ManyPhotos(g.pictures, 40);
        TForm1& w = g.Open();
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        TButton* stop = w.Thumbnails->StopButton();
        w.Button1->setFocus();
        QTest::keyClick(w.Button1, Qt::Key_Return);
        QVERIFY(w.Thumbnails->IsRunning());
        QVERIFY(stop->isVisible());
        QTest::keyClick(w.Button1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), stop);

        QTest::keyClick(stop, Qt::Key_Space);
        QVERIFY(!w.Thumbnails->IsRunning());
        QVERIFY(stop->isHidden());
        QCOMPARE(QApplication::focusWidget(), w.Button1);
        const int made = int(Entries(g.Thumbnails()).filter(u".webp"_s).size());
        QVERIFY2(made < 40, qPrintable(QString::number(made)));
        const QString said = w.Thumbnails->ProgressLine()->Caption();
        QCOMPARE(said, u"Miniatury zatrzymane: %1 / 40"_s.arg(made));
        // Nothing arrives late to overwrite what the line says.
        QTest::qWait(50);
        QCOMPARE(w.Thumbnails->ProgressLine()->Caption(), said);
        QCOMPARE(Entries(g.Thumbnails()).filter(u".webp"_s).size(), made);
        QVERIFY(PartFiles(g.Thumbnails()).isEmpty());

        w.Button1->click();
        QTRY_COMPARE_WITH_TIMEOUT(w.Thumbnails->ProgressLine()->Caption(), u"Miniatury: 40 / 40"_s,
                                  kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(!w.Thumbnails->IsRunning(), kPatience);
        QVERIFY(stop->isHidden());
        QCOMPARE(Entries(g.Thumbnails()).filter(u".webp"_s).size(), 40);
    }

    // The page's bytes and the count label are the same with the switch on and off; on, the
    // thumbnails follow, turned, scaled and with their transparency, and the undecodable
    // picture is left out.
    void makesThumbnailsOfThePagePictures() {
        Gallery g;
        g.pictures.Write(u"turned.jpg"_s, JpegTurnedClockwise(TwoColours(80, 40)));
        g.pictures.Write(u"clear.png"_s, Encoded(WithAlpha(60, 40), "png"));
        g.pictures.Write(u"wide.JPG"_s, Encoded(Photo(1000, 500), "jpeg"));
        g.pictures.Write(u"broken.jpg"_s, "not a picture at all");
        g.pictures.Write(u"notes.txt"_s, "text");
        TForm1& w = g.Open();

        w.ThumbnailsSwitch->SetState(tssOff);
        w.Button1->click();
        const QByteArray pageWithout = g.pictures.Read(u"pixtoma.html"_s);
        QVERIFY(!QFileInfo::exists(g.Thumbnails()));

        w.ThumbnailsSwitch->SetState(tssOn);
        w.Button1->click();
        QCOMPARE(g.pictures.Read(u"pixtoma.html"_s), pageWithout);
        QCOMPARE(w.Label1->Caption(), u"Ilość plików obrazów: 4"_s);
        QCOMPARE(g.services.beeps.size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(w.Thumbnails->ProgressLine()->Caption(), u"Miniatury: 4 / 4"_s,
                                  kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(!w.Thumbnails->IsRunning(), kPatience);

        QCOMPARE(Entries(g.Thumbnails()), (QStringList{u".pixtoma-miniatury"_s, u"clear.png.webp"_s,
                                                       u"turned.jpg.webp"_s, u"wide.JPG.webp"_s}));
        const QImage turned(g.Thumbnail(u"turned.jpg"_s));
        QCOMPARE(turned.size(), QSize(40, 80));
        QVERIFY(qRed(turned.pixel(20, 10)) > 200 && qBlue(turned.pixel(20, 10)) < 60);
        QVERIFY(qBlue(turned.pixel(20, 70)) > 200 && qRed(turned.pixel(20, 70)) < 60);
        const QImage clear(g.Thumbnail(u"clear.png"_s));
        QCOMPARE(clear.size(), QSize(60, 40));
        QVERIFY(clear.hasAlphaChannel());
        QCOMPARE(qAlpha(clear.pixel(2, 2)), 0);
        QCOMPARE(qAlpha(clear.pixel(30, 20)), 255);
        // 300 x 300 boxes: 600 pixels on the long edge.
        QCOMPARE(QImageReader(g.Thumbnail(u"wide.JPG"_s)).size(), QSize(600, 300));
        QCOMPARE(QImageReader(g.Thumbnail(u"wide.JPG"_s)).format(), QByteArray("webp"));
        // And a copy of each for the screen, at the picture's size below 2048 pixels.
        QCOMPARE(Entries(g.Copies()), (QStringList{u".pixtoma-ekran"_s, u"clear.png.webp"_s,
                                                   u"turned.jpg.webp"_s, u"wide.JPG.webp"_s}));
        QCOMPARE(QImageReader(g.Copy(u"wide.JPG"_s)).size(), QSize(1000, 500));
        QCOMPARE(QImageReader(g.Copy(u"turned.jpg"_s)).size(), QSize(40, 80));
    }

    // Where a backslash is no separator it is part of a name like any other character, and
    // such a picture gets its thumbnail too.
    void namesWithABackslashGetThumbnails() {
        if (QDir::separator() == u'\\')
            QSKIP("a backslash separates folders here");
        Gallery g;
        g.pictures.Write(u"lewy\\ukośnik.png"_s, Encoded(WithAlpha(60, 40), "png"));
        TForm1& w = g.Open();
        w.Button1->click();
        QTRY_COMPARE_WITH_TIMEOUT(w.Thumbnails->ProgressLine()->Caption(), u"Miniatury: 1 / 1"_s,
                                  kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(!w.Thumbnails->IsRunning(), kPatience);
        QCOMPARE(QImageReader(g.Thumbnail(u"lewy\\ukośnik.png"_s)).size(), QSize(60, 40));
    }

    void noThumbnailsWhereTheyHaveNoPlace_data() {
        QTest::addColumn<QByteArray>("boxLines");
        QTest::addColumn<bool>("switchOn");
        QTest::newRow("switch off") << QByteArray("width: 300px;\r\nheight: 300px;\r\n") << false;
        QTest::newRow("natural size, lines commented out")
            << QByteArray("//width: 300px;\r\n//height: 300px;\r\n") << true;
        QTest::newRow("only undecodable pictures: no folder made")
            << QByteArray("width: 300px;\r\nheight: 300px;\r\n") << true;
    }
    void noThumbnailsWhereTheyHaveNoPlace() {
        QFETCH(QByteArray, boxLines);
        QFETCH(bool, switchOn);
        Gallery g;
        g.program.Write(u"pixtoma3p.dat"_s,
                        "\xEF\xBB\xBF<style>\r\ndisplay: block;\r\n" + boxLines + "</style>\r\n");
        g.pictures.Write(u"broken.jpg"_s, "\xFF\xD8 but nothing after");
        if (QByteArray(QTest::currentDataTag()) != "only undecodable pictures: no folder made")
            g.pictures.Write(u"fine.png"_s, Encoded(Photo(64, 48), "png"));
        TForm1& w = g.Open();
        w.ThumbnailsSwitch->SetState(switchOn ? tssOn : tssOff);
        w.Button1->click();
        QVERIFY(QFileInfo::exists(g.pictures.FilePath(u"pixtoma.html"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(!w.Thumbnails->IsRunning(), kPatience);
        QVERIFY(!QFileInfo::exists(g.Thumbnails()));
    }

    void boxSizeOfHeader_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QSize>("size");
        QTest::newRow("as Zapisz writes it")
            << QStringList{u"display: inline-block;"_s, u"width: 300px;"_s, u"height: 200px;"_s}
            << QSize(300, 200);
        QTest::newRow("commented out: natural size")
            << QStringList{u"//width: 300px;"_s, u"//height: 300px;"_s} << QSize();
        QTest::newRow("indented lines are not the box's")
            << QStringList{u"  width: 44px;"_s, u"  height: 3px;"_s} << QSize();
        QTest::newRow("the first of each counts")
            << QStringList{u"height: 50px;"_s, u"width: 1920px;"_s, u"width: 10px;"_s}
            << QSize(1920, 50);
        QTest::newRow("not pixels")
            << QStringList{u"width: 30%;"_s, u"height: 300px;"_s} << QSize();
        QTest::newRow("no number") << QStringList{u"width: px;"_s, u"height: 300px;"_s} << QSize();
        QTest::newRow("zero") << QStringList{u"width: 0px;"_s, u"height: 300px;"_s} << QSize();
        QTest::newRow("height missing") << QStringList{u"width: 300px;"_s} << QSize();
    }
    void boxSizeOfHeader() {
        QFETCH(QStringList, lines);
        QFETCH(QSize, size);
        QCOMPARE(BoxSizeOfHeader(LineList::FromStrings(lines)), size);
    }

    // A header edited by hand may give the boxes any size: sizes past what "Zapisz" writes
    // are taken as 1920 pixels, so that nothing overflows and the thumbnails keep their
    // sizes (3840 pixels at most on the long edge, never enlarged).
    void handEditedBoxSizesAreBounded_data() {
        QTest::addColumn<QByteArray>("boxLines");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("thumbnail");
        QTest::newRow("2^30 wide") << QByteArray("width: 1073741824px;\r\nheight: 300px;\r\n")
                                   << QSize(4000, 100) << QSize(3840, 96);
        QTest::newRow("the largest int both ways")
            << QByteArray("width: 2147483647px;\r\nheight: 2147483647px;\r\n") << QSize(200, 100)
            << QSize(200, 100);
        QTest::newRow("one above what Zapisz writes")
            << QByteArray("width: 50px;\r\nheight: 1921px;\r\n") << QSize(4000, 100)
            << QSize(3840, 96);
    }
    void handEditedBoxSizesAreBounded() {
        QFETCH(QByteArray, boxLines);
        QFETCH(QSize, picture);
        QFETCH(QSize, thumbnail);
        Gallery g;
        g.program.Write(u"pixtoma3p.dat"_s, "\xEF\xBB\xBF<style>\r\ndisplay: inline-block;\r\n" +
                                                boxLines + "</style>\r\n");
        g.pictures.Write(u"a.png"_s, Encoded(Photo(picture.width(), picture.height()), "png"));
        TForm1& w = g.Open();
        w.Button1->click();
        QTRY_COMPARE_WITH_TIMEOUT(w.Thumbnails->ProgressLine()->Caption(), u"Miniatury: 1 / 1"_s,
                                  kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(!w.Thumbnails->IsRunning(), kPatience);
        QCOMPARE(QImage(g.Thumbnail(u"a.png"_s)).size(), thumbnail);
        QCOMPARE(QImage(g.Copy(u"a.png"_s)).size(),
                 picture.scaled(2048, 2048, Qt::KeepAspectRatio).boundedTo(picture));
        const QByteArray list = g.pictures.Read(u"miniatury/.pixtoma-miniatury"_s);
        QVERIFY2(list.contains("\n3840 a.png.webp\n"), list.constData());
    }

    // A list that a build writing plain lines only left behind is read as before: its files
    // whose picture is gone go, the others are kept.
    void aListOfAnOlderBuildIsStillRead() {
        Gallery g;
        g.pictures.Write(u"a.jpg"_s, Encoded(Photo(120, 90), "jpeg"));
        QVERIFY(QDir(g.pictures.Path()).mkpath(u"miniatury/ekran"_s));
        for (const QString& folder : {g.Thumbnails(), g.Copies()}) {
            QFile made(QDir(folder).filePath(u"gone.jpg.webp"_s));
            QVERIFY(made.open(QIODevice::WriteOnly));
            made.write("made by an older build");
        }
        g.pictures.Write(u"miniatury/.pixtoma-miniatury"_s,
                         "+\n600 gone.jpg.webp\n600 a.jpg.webp\n-\n");
        g.pictures.Write(u"miniatury/ekran/.pixtoma-ekran"_s,
                         "+\n2048 gone.jpg.webp\n2048 a.jpg.webp\n-\n");
        const ThumbnailCounts counts = MakeThumbnails({g.pictures.Path(), {u"a.jpg"_s}, 600});
        QCOMPARE(counts.removed, 2);
        QCOMPARE(counts.written, 1);
        QCOMPARE(Entries(g.Thumbnails()), (QStringList{u".pixtoma-miniatury"_s, u"a.jpg.webp"_s}));
        QCOMPARE(Entries(g.Copies()), (QStringList{u".pixtoma-ekran"_s, u"a.jpg.webp"_s}));
    }

    // Whatever a picture's name holds, it names no other file on the lists: a received
    // picture named with newlines cannot have Pixtoma remove a user's own files, and its own
    // thumbnail and copy are removed once it is gone.
    void aPictureNameNamesNoOtherFile() {
        if (QDir::separator() == u'\\')
            QSKIP("file names cannot hold a newline here");
        Gallery g;
        const QString hostile = u"z\n600 keep.jpg.webp\nq.jpg"_s;
        g.pictures.Write(hostile, Encoded(Photo(120, 90), "jpeg"));
        QVERIFY(QDir(g.pictures.Path()).mkpath(u"miniatury/ekran"_s));
        g.pictures.Write(u"miniatury/keep.jpg.webp"_s, "a user's own file");
        g.pictures.Write(u"miniatury/ekran/keep.jpg.webp"_s, "a user's own copy");
        for (int run = 0; run < 2; ++run)
            QCOMPARE(MakeThumbnails({g.pictures.Path(), {hostile}, 600}).failed, 0);
        QCOMPARE(g.pictures.Read(u"miniatury/keep.jpg.webp"_s), QByteArray("a user's own file"));
        QCOMPARE(g.pictures.Read(u"miniatury/ekran/keep.jpg.webp"_s),
                 QByteArray("a user's own copy"));
        QCOMPARE(QImage(g.Thumbnail(hostile)).size(), QSize(120, 90));

        QVERIFY(QFile::remove(g.pictures.FilePath(hostile)));
        QCOMPARE(MakeThumbnails({g.pictures.Path(), {}, 600}).removed, 2);
        QCOMPARE(Entries(g.Thumbnails()),
                 (QStringList{u".pixtoma-miniatury"_s, u"keep.jpg.webp"_s}));
        QCOMPARE(Entries(g.Copies()), (QStringList{u".pixtoma-ekran"_s, u"keep.jpg.webp"_s}));
    }

    // A thumbnail, copy or information file is never readable by more people than its picture: not
    // where the picture keeps its group or others out, nor where it is a link into a folder that
    // does.
    void madeFilesAreNoMoreOpenThanTheirPicture_data() {
        QTest::addColumn<bool>("link");
        QTest::addColumn<int>("folderMode"); // of the folder the picture lies in
        QTest::addColumn<int>("pictureMode");
        QTest::addColumn<int>("allowed"); // of the permissions a new file gets
        QTest::newRow("a link to a 0600 photo in a 0700 folder") << true << 0700 << 0600 << 0700;
        QTest::newRow("a link to a 0644 photo in a 0700 folder") << true << 0700 << 0644 << 0700;
        QTest::newRow("a link to a 0644 photo in a 0711 folder") << true << 0711 << 0644 << 0777;
        QTest::newRow("a link to a 0640 photo in a 0710 folder of its group")
            << true << 0710 << 0640 << 0770;
        QTest::newRow("a 0600 photo") << false << 0700 << 0600 << 0700;
        QTest::newRow("a 0640 photo") << false << 0700 << 0640 << 0770;
        // The gallery folder shuts out of the made files whom it shuts out of the picture.
        QTest::newRow("a 0644 photo in a 0700 gallery folder") << false << 0700 << 0644 << 0777;
    }
    void madeFilesAreNoMoreOpenThanTheirPicture() {
#ifndef Q_OS_UNIX
        QSKIP("the permissions of files are not those of this system");
#else
        QFETCH(bool, link);
        QFETCH(int, folderMode);
        QFETCH(int, pictureMode);
        QFETCH(int, allowed);
        Gallery g;
        TempFolder elsewhere;
        const TempFolder& home = link ? elsewhere : g.pictures;
        const QString photo = home.Write(u"photo.jpg"_s, Encoded(Photo(300, 200), "jpeg"));
        SetMode(photo, mode_t(pictureMode));
        SetMode(home.Path(), mode_t(folderMode));
        const QString picture = link ? u"a.jpg"_s : u"photo.jpg"_s;
        if (link)
            QVERIFY(QFile::link(photo, g.pictures.FilePath(picture)));
        QCOMPARE(MakeThumbnails({g.pictures.Path(), {picture}, 600}).written, 1);
        const mode_t expected = NewFileMode() & mode_t(allowed);
        QCOMPARE(ModeOf(g.Thumbnail(picture)), expected);
        QCOMPARE(ModeOf(g.Copy(picture)), expected);
        // The photo's information (its date, its camera) is kept from them as well.
        QCOMPARE(ModeOf(g.Thumbnails() + u"/opisy/"_s + picture + u".js"_s), expected);
        SetMode(home.Path(), 0700);
#endif
    }

    // Made when its picture was open to all, a thumbnail or copy is closed as far as its
    // picture is once that is closed: kept as it is when up to date, made again otherwise.
    void aMadeFileIsClosedWithItsPicture() {
#ifndef Q_OS_UNIX
        QSKIP("the permissions of files are not those of this system");
#else
        Gallery g;
        const QString kept = g.pictures.Write(u"kept.jpg"_s, Encoded(Photo(300, 200), "jpeg"));
        const QString changed =
            g.pictures.Write(u"changed.jpg"_s, Encoded(Photo(300, 200), "jpeg"));
        const ThumbnailRequest request{g.pictures.Path(), {u"kept.jpg"_s, u"changed.jpg"_s}, 600};
        for (const QString& path : {kept, changed})
            SetMode(path, 0644);
        QCOMPARE(MakeThumbnails(request).written, 2);
        const mode_t open = 0644;
        for (const QString& name : request.pictures) {
            SetMode(g.Thumbnail(name), open);
            SetMode(g.Copy(name), open);
        }
        const QDateTime now = QDateTime::currentDateTime();
        SetModified(kept, now.addSecs(-3600));
        for (const QString& name : request.pictures) {
            SetModified(g.Thumbnail(name), now.addSecs(-60));
            SetModified(g.Copy(name), now.addSecs(-60));
        }
        SetModified(changed, now);
        SetMode(kept, 0600);
        SetMode(changed, 0640);

        const ThumbnailCounts counts = MakeThumbnails(request);
        QCOMPARE(counts.upToDate, 1);
        QCOMPARE(counts.written, 1);
        for (const QString& path : {g.Thumbnail(u"kept.jpg"_s), g.Copy(u"kept.jpg"_s)})
            QCOMPARE(ModeOf(path), mode_t(0600));
        for (const QString& path : {g.Thumbnail(u"changed.jpg"_s), g.Copy(u"changed.jpg"_s)})
            QCOMPARE(ModeOf(path), mode_t(0640));
        // A user's own file beside them is not Pixtoma's to change.
        g.pictures.Write(u"miniatury/mine.jpg.webp"_s, "a user's own file");
        SetMode(g.pictures.FilePath(u"miniatury/mine.jpg.webp"_s), 0644);
        g.pictures.Write(u"mine.jpg"_s, Encoded(Photo(30, 20), "jpeg"));
        SetModified(g.pictures.FilePath(u"mine.jpg"_s), now.addSecs(-3600));
        SetMode(g.pictures.FilePath(u"mine.jpg"_s), 0600);
        QCOMPARE(MakeThumbnails({g.pictures.Path(), {u"mine.jpg"_s}, 600}).written, 1);
        QCOMPARE(g.pictures.Read(u"miniatury/mine.jpg.webp"_s), QByteArray("a user's own file"));
        QCOMPARE(ModeOf(g.pictures.FilePath(u"miniatury/mine.jpg.webp"_s)), mode_t(0644));
        QCOMPARE(ModeOf(g.Copy(u"mine.jpg"_s)), mode_t(0600));
#endif
    }

    // A run with files it could not write says, once it is over, how many pictures they were
    // and the first of them with why; the line's tooltip names the first few. The next run
    // without failures says no more than how far it got.
    void failuresSayWhichAndWhy() {
#ifndef Q_OS_UNIX
        QSKIP("needs the name length limit of this system");
#else
        Gallery g;
        // 251 bytes: the picture's name fits, its thumbnail's does not.
        const QString longName = QString(247, u'd') + u".jpg"_s;
        g.pictures.Write(longName, Encoded(Photo(120, 90), "jpeg"));
        g.pictures.Write(u"fine.jpg"_s, Encoded(Photo(120, 90), "jpeg"));
        TForm1& w = g.Open();
        w.Button1->click();
        TLabel* line = w.Thumbnails->ProgressLine();
        QTRY_VERIFY_WITH_TIMEOUT(line->Caption().startsWith(u"Miniatury: 2 / 2"_s), kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(!w.Thumbnails->IsRunning(), kPatience);
        const QString caption = line->Caption();
        QVERIFY2(caption.startsWith(u"Miniatury: 2 / 2, nie zapisano: 1 (ddd"_s),
                 qPrintable(caption));
        QVERIFY2(caption.endsWith(u"ddd.jpg: Nazwa jest zbyt długa)"_s), qPrintable(caption));
        QVERIFY(line->geometry().right() < w.Image1->x());
        QCOMPARE(line->toolTip(),
                 longName + u": nie udało się zapisać miniatury: Nazwa jest zbyt długa\n"_s +
                     longName +
                     u": nie udało się zapisać kopii ekranowej: Nazwa jest zbyt długa"_s);
        QCOMPARE(QImage(g.Thumbnail(u"fine.jpg"_s)).size(), QSize(120, 90));

        QVERIFY(QFile::remove(g.pictures.FilePath(longName)));
        w.FileListBox1->SetDirectory(g.pictures.Path());
        w.Button1->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.Thumbnails->IsRunning(), kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(line->Caption(), u"Miniatury: 1 / 1"_s, kPatience);
        QCOMPARE(line->toolTip(), QString());
#endif
    }

    // A folder that is refused is said on the line once the run is over, with why, instead
    // of a count that would look like success.
    void aRefusedFolderIsSaidOnTheLine_data() {
        QTest::addColumn<QString>("inTheWay");
        QTest::addColumn<QString>("said");
        QTest::newRow("miniatury is a file")
            << u"miniatury"_s
            << u"Miniatury nie zostały zapisane: \"miniatury\" jest dowiązaniem albo nie jest "
               u"folderem"_s;
        QTest::newRow("its list is a folder")
            << u"miniatury/.pixtoma-miniatury/x"_s
            << u"Miniatury nie zostały zapisane: nie można odczytać listy "
               u"\"miniatury/.pixtoma-miniatury\""_s;
        QTest::newRow("ekran is a file")
            << u"miniatury/ekran"_s
            << u"Miniatury: 1 / 1 – kopie ekranowe nie zostały zapisane: \"miniatury/ekran\" jest "
               u"dowiązaniem albo nie jest folderem"_s;
    }
    void aRefusedFolderIsSaidOnTheLine() {
        QFETCH(QString, inTheWay);
        QFETCH(QString, said);
        Gallery g;
        g.pictures.Write(u"a.png"_s, Encoded(Photo(60, 40), "png"));
        QVERIFY(QDir(g.pictures.Path()).mkpath(QFileInfo(inTheWay).path()));
        g.pictures.Write(inTheWay, "in the way");
        TForm1& w = g.Open();
        w.Button1->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.Thumbnails->IsRunning(), kPatience);
        TLabel* line = w.Thumbnails->ProgressLine();
        QTRY_COMPARE_WITH_TIMEOUT(line->toolTip(), said.section(u" – "_s, -1), kPatience);
        QCOMPARE(line->Caption(),
                 line->fontMetrics().elidedText(said, Qt::ElideRight, w.Image1->x() - 16));
        QVERIFY(line->geometry().right() < w.Image1->x());
        QCOMPARE(g.pictures.Read(inTheWay), QByteArray("in the way"));
    }

    // Closing the window (when the answer lets it close) and entering another folder stop the
    // work: nothing is begun after, at most the pictures in hand are finished.
    void stopsOnCloseAndOnAnotherFolder_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("window closed") << u"close"_s;
        QTest::newRow("another folder entered") << u"folder"_s;
    }
    void stopsOnCloseAndOnAnotherFolder() {
        QFETCH(QString, how);
        Gallery g;
        ManyPhotos(g.pictures, 40);
        TempFolder other;
        TForm1& w = g.Open();
        w.show();
        w.Button1->click();
        QVERIFY(w.Thumbnails->IsRunning());
        if (how == u"close"_s) {
            g.services.answers = {IDYES};
            QVERIFY(w.close());
        } else {
            w.DirectoryListBox1->SetDirectory(other.Path());
        }
        QVERIFY(!w.Thumbnails->IsRunning());
        const QStringList made = Entries(g.Thumbnails());
        QVERIFY2(made.size() <= QThread::idealThreadCount() + 1, qPrintable(made.join(u' ')));
        QVERIFY(PartFiles(g.Thumbnails()).isEmpty());
        QVERIFY(PartFiles(g.Copies()).isEmpty());
        QCoreApplication::processEvents();
        QTest::qWait(50);
        QCOMPARE(Entries(g.Thumbnails()), made);
        QCOMPARE(w.Thumbnails->ProgressLine()->Caption(), QString());
        QVERIFY(!QFileInfo::exists(other.FilePath(u"miniatury"_s)));
    }

    // Answered "No", the question keeps the window and its work; the progress goes on to the
    // end.
    void closeAnsweredNoKeepsWorking() {
        Gallery g;
        ManyPhotos(g.pictures, 12);
        TForm1& w = g.Open();
        w.show();
        w.Button1->click();
        g.services.answers = {IDNO};
        QVERIFY(!w.close());
        QTRY_COMPARE_WITH_TIMEOUT(w.Thumbnails->ProgressLine()->Caption(), u"Miniatury: 12 / 12"_s,
                                  kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(!w.Thumbnails->IsRunning(), kPatience);
        QCOMPARE(Entries(g.Thumbnails()).size(), 13);
    }

    // A thumbnail newer than its picture and made for the same box is kept; a changed picture
    // or another box size makes it again; a later click does not change a running job.
    void keepsUpToDateThumbnails() {
        Gallery g;
        g.pictures.Write(u"a.jpg"_s, Encoded(Photo(900, 600), "jpeg"));
        g.pictures.Write(u"b.png"_s, Encoded(Photo(900, 600), "png"));
        g.pictures.Write(u"c.bmp"_s, Encoded(Photo(90, 60), "bmp"));
        const ThumbnailRequest request{
            g.pictures.Path(), {u"a.jpg"_s, u"b.png"_s, u"c.bmp"_s}, 600};
        ThumbnailCounts counts = MakeThumbnails(request);
        QCOMPARE(counts.written, 3);

        // Marked so that a remade file shows; b's picture is changed after its thumbnail.
        for (const QString& name : request.pictures) {
            QFile file(g.Thumbnail(name));
            QVERIFY(file.open(QIODevice::Append));
            file.write("mark");
        }
        const QDateTime now = QDateTime::currentDateTime();
        for (const QString& name : request.pictures)
            SetModified(g.Thumbnail(name), now.addSecs(-60));
        SetModified(g.pictures.FilePath(u"a.jpg"_s), now.addSecs(-3600));
        SetModified(g.pictures.FilePath(u"b.png"_s), now);
        SetModified(g.pictures.FilePath(u"c.bmp"_s), now.addSecs(-3600));
        QList<int> done;
        counts = MakeThumbnails(request, [&](int d, int total) {
            QCOMPARE(total, 3);
            done.append(d);
        });
        QCOMPARE(done, (QList<int>{0, 1, 2, 3}));
        QCOMPARE(counts.written, 1);
        QCOMPARE(counts.upToDate, 2);
        QVERIFY(g.pictures.Read(u"miniatury/a.jpg.webp"_s).endsWith("mark"));
        QVERIFY(!g.pictures.Read(u"miniatury/b.png.webp"_s).endsWith("mark"));
        QVERIFY(g.pictures.Read(u"miniatury/c.bmp.webp"_s).endsWith("mark"));

        // Bigger boxes: the thumbnails Pixtoma made are made again, at the new size, except
        // the one whose picture is smaller than either size.
        ThumbnailRequest bigger = request;
        bigger.edge = 800;
        counts = MakeThumbnails(bigger);
        QCOMPARE(counts.written, 3);
        QCOMPARE(QImageReader(g.Thumbnail(u"a.jpg"_s)).size(), QSize(800, 533));
        QCOMPARE(QImageReader(g.Thumbnail(u"c.bmp"_s)).size(), QSize(90, 60));
        counts = MakeThumbnails(bigger);
        QCOMPARE(counts.upToDate, 3);
    }

    // Beside each thumbnail a copy for the screen, from the same decode: 2048 pixels on the
    // long edge at most, never enlarged, turned upright, transparency kept.
    void screenCopiesFollowTheSizeRule_data() {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QSize>("copy");
        QTest::addColumn<QSize>("thumbnail");
        QTest::newRow("large") << Encoded(TwoColours(3000, 1000), "jpeg") << QSize(2048, 682)
                               << QSize(600, 200);
        QTest::newRow("small, never enlarged")
            << Encoded(TwoColours(300, 200), "png") << QSize(300, 200) << QSize(300, 200);
        // Stored 2400 x 1200 on its side: shown 1200 x 2400, red above blue.
        QTest::newRow("turned by its EXIF orientation")
            << JpegTurnedClockwise(TwoColours(2400, 1200)) << QSize(1024, 2048) << QSize(300, 600);
        QTest::newRow("transparent")
            << Encoded(WithAlpha(2500, 1000), "png") << QSize(2048, 819) << QSize(600, 240);
    }
    void screenCopiesFollowTheSizeRule() {
        QFETCH(QByteArray, picture);
        QFETCH(QSize, copy);
        QFETCH(QSize, thumbnail);
        Gallery g;
        g.pictures.Write(u"p.jpg"_s, picture);
        QCOMPARE(MakeThumbnails({g.pictures.Path(), {u"p.jpg"_s}, 600}).written, 1);
        QCOMPARE(QImageReader(g.Copy(u"p.jpg"_s)).format(), QByteArray("webp"));
        for (const auto& [path, size] :
             {std::pair{g.Copy(u"p.jpg"_s), copy}, std::pair{g.Thumbnail(u"p.jpg"_s), thumbnail}}) {
            const QImage image(path);
            QCOMPARE(image.size(), size);
            if (QByteArray(QTest::currentDataTag()) == "transparent") {
                QVERIFY(image.hasAlphaChannel());
                QCOMPARE(qAlpha(image.pixel(2, 2)), 0);
                QCOMPARE(qAlpha(image.pixel(size.width() / 2, size.height() / 2)), 255);
            } else if (size.height() > size.width()) {
                const QRgb top = image.pixel(size.width() / 2, size.height() / 4);
                const QRgb bottom = image.pixel(size.width() / 2, size.height() * 3 / 4);
                QVERIFY(qRed(top) > 200 && qBlue(top) < 60);
                QVERIFY(qBlue(bottom) > 200 && qRed(bottom) < 60);
            }
        }
    }

    // The copy (and the thumbnail) hold the image and nothing else: no EXIF (no place), no
    // XMP, no colour profile; the colours are turned into sRGB instead.
    void screenCopiesHoldNothingButTheImage() {
        Gallery g;
        // A colour that Display P3 and sRGB write with other numbers.
        const QColor p3(60, 160, 60);
        const QColor srgb = QColorSpace(QColorSpace::DisplayP3)
                                .transformationToColorSpace(QColorSpace::SRgb)
                                .map(p3);
        QVERIFY(qAbs(srgb.red() - p3.red()) > 20 || qAbs(srgb.blue() - p3.blue()) > 20);
        QImage plain(2400, 1600, QImage::Format_RGB32);
        plain.fill(p3);
        g.pictures.Write(u"p.jpg"_s, JpegWithLocationAndProfile(plain));
        QVERIFY(g.pictures.Read(u"p.jpg"_s).contains("PLACE-52N"));
        QVERIFY(QImage(g.pictures.FilePath(u"p.jpg"_s)).colorSpace().isValid());
        QCOMPARE(MakeThumbnails({g.pictures.Path(), {u"p.jpg"_s}, 600}).written, 1);
        for (const QString& path : {g.Copy(u"p.jpg"_s), g.Thumbnail(u"p.jpg"_s)}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            const QList<QByteArray> chunks = WebpChunks(bytes);
            QVERIFY2(!chunks.isEmpty(), qPrintable(path));
            for (const QByteArray& chunk : chunks)
                QVERIFY2(chunk == "VP8 " || chunk == "VP8L", chunk.constData());
            QVERIFY(!bytes.contains("PLACE-52N"));
            const QImage image(path);
            QVERIFY(!image.colorSpace().isValid());
            const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
            QVERIFY2(qAbs(middle.red() - srgb.red()) <= 8 &&
                         qAbs(middle.green() - srgb.green()) <= 8 &&
                         qAbs(middle.blue() - srgb.blue()) <= 8,
                     qPrintable(middle.name() + u" for "_s + srgb.name()));
        }
        QCOMPARE(QImage(g.Copy(u"p.jpg"_s)).size(), QSize(2048, 1365));
    }

    // Thumbnail and copy are kept or made again each on its own: a copy newer than its
    // picture and made by the same size rule is kept; a missing or older one is made again
    // (from a decode that makes only what is needed), and so is one made by another rule.
    void keepsUpToDateCopies() {
        Gallery g;
        g.pictures.Write(u"a.jpg"_s, Encoded(Photo(2400, 1800), "jpeg"));
        g.pictures.Write(u"b.png"_s, Encoded(Photo(900, 600), "png"));
        g.pictures.Write(u"c.bmp"_s, Encoded(Photo(90, 60), "bmp"));
        const ThumbnailRequest request{
            g.pictures.Path(), {u"a.jpg"_s, u"b.png"_s, u"c.bmp"_s}, 600};
        QCOMPARE(MakeThumbnails(request).written, 3);

        const QDateTime now = QDateTime::currentDateTime();
        for (const QString& name : request.pictures) {
            for (const QString& path : {g.Thumbnail(name), g.Copy(name)}) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::Append));
                file.write("mark");
                file.close();
                SetModified(path, now.addSecs(-60));
            }
            SetModified(g.pictures.FilePath(name), now.addSecs(-3600));
        }
        // a: its copy is older than the picture; b: its copy is gone; c: both are kept.
        SetModified(g.Copy(u"a.jpg"_s), now.addSecs(-7200));
        QVERIFY(QFile::remove(g.Copy(u"b.png"_s)));
        ThumbnailCounts counts = MakeThumbnails(request);
        QCOMPARE(counts.written, 2);
        QCOMPARE(counts.upToDate, 1);
        for (const QString& name : request.pictures)
            QVERIFY(g.pictures.Read(u"miniatury/"_s + name + u".webp"_s).endsWith("mark"));
        QCOMPARE(QImage(g.Copy(u"a.jpg"_s)).size(), QSize(2048, 1536));
        QCOMPARE(QImage(g.Copy(u"b.png"_s)).size(), QSize(900, 600));
        QVERIFY(g.pictures.Read(u"miniatury/ekran/c.bmp.webp"_s).endsWith("mark"));

        // Other boxes make the thumbnails again, not the copies.
        counts = MakeThumbnails({request.folder, request.pictures, 800});
        QCOMPARE(counts.written, 3);
        QCOMPARE(QImage(g.Thumbnail(u"a.jpg"_s)).size(), QSize(800, 600));
        QVERIFY(g.pictures.Read(u"miniatury/ekran/c.bmp.webp"_s).endsWith("mark"));

        // A copy the list says was made by another size rule is made again.
        {
            QFile list(QDir(g.Copies()).filePath(u".pixtoma-ekran"_s));
            QVERIFY(list.open(QIODevice::Append));
            list.write("1024 c.bmp.webp\n");
        }
        counts = MakeThumbnails({request.folder, request.pictures, 800});
        QCOMPARE(counts.written, 1);
        QCOMPARE(counts.upToDate, 2);
        QVERIFY(!g.pictures.Read(u"miniatury/ekran/c.bmp.webp"_s).endsWith("mark"));
        QCOMPARE(MakeThumbnails({request.folder, request.pictures, 800}).upToDate, 3);
    }

    // A click while thumbnails are being made starts over with the new page's pictures; every
    // file either job wrote is whole.
    void aNewClickStartsOverWithTheNewPage() {
        Gallery g;
        ManyPhotos(g.pictures, 16);
        TForm1& w = g.Open();
        w.Button1->click();
        QVERIFY(w.Thumbnails->IsRunning());
        g.pictures.Write(u"late.png"_s, Encoded(Photo(300, 200), "png"));
        w.FileListBox1->SetDirectory(g.pictures.Path());
        w.Button1->click();
        QTRY_COMPARE_WITH_TIMEOUT(w.Thumbnails->ProgressLine()->Caption(), u"Miniatury: 17 / 17"_s,
                                  kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(!w.Thumbnails->IsRunning(), kPatience);
        const QStringList made = Entries(g.Thumbnails());
        QCOMPARE(made.size(), 18);
        for (const QString& name : made) {
            if (name.endsWith(u".webp"_s))
                QVERIFY2(!QImage(QDir(g.Thumbnails()).filePath(name)).isNull(), qPrintable(name));
        }
    }

    // A run killed while a thumbnail or a copy is half-written leaves the previous file as it
    // was and the half-written bytes only in a part file, which the next run removes.
    void aKilledRunLeavesNoPartialFile_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("listName");
        QTest::newRow("thumbnail") << u"miniatury"_s << u".pixtoma-miniatury"_s;
        QTest::newRow("screen copy") << u"miniatury/ekran"_s << u".pixtoma-ekran"_s;
    }
    void aKilledRunLeavesNoPartialFile() {
#ifndef Q_OS_UNIX
        QSKIP("needs a signal that cannot be caught");
#else
        QFETCH(QString, folder);
        QFETCH(QString, listName);
        Gallery g;
        g.pictures.Write(u"a.jpg"_s, Encoded(Photo(900, 600), "jpeg"));
        const ThumbnailRequest request{g.pictures.Path(), {u"a.jpg"_s}, 600};
        QCOMPARE(MakeThumbnails(request).written, 1);
        const QString made = folder + u"/a.jpg.webp"_s;
        const QByteArray before = g.pictures.Read(made);
        SetModified(g.pictures.FilePath(made), QDateTime::currentDateTime().addSecs(-3600));

        QProcess child;
        child.start(
            QCoreApplication::applicationFilePath(),
            {u"--die-while-writing"_s, g.pictures.FilePath(folder), listName, u"a.jpg.webp"_s});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        QCOMPARE(g.pictures.Read(made), before);
        const QStringList parts = PartFiles(g.pictures.FilePath(folder));
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts[0], u".a.jpg.webp.pixtoma-part"_s);
        QCOMPARE(QFileInfo(QDir(g.pictures.FilePath(folder)).filePath(parts[0])).size(),
                 256 * 1024);

        const ThumbnailCounts counts = MakeThumbnails(request);
        QCOMPARE(counts.written, 1);
        QVERIFY(PartFiles(g.Thumbnails()).isEmpty());
        QVERIFY(PartFiles(g.Copies()).isEmpty());
        QCOMPARE(QImage(g.pictures.FilePath(made)).size(),
                 folder == u"miniatury"_s ? QSize(600, 400) : QSize(900, 600));
#endif
    }

    // The last bytes of a copy that cannot be written (the disk full at the close) fail that
    // copy alone: no copy and no part file are left, the thumbnail is whole, and the next run
    // makes the copy.
    void aCopyFailingAtItsLastWriteLeavesNoHalfFile() {
#ifndef Q_OS_UNIX
        QSKIP("needs a file size limit");
#else
        Gallery g;
        g.pictures.Write(u"a.jpg"_s, Encoded(Photo(1600, 1200), "jpeg"));
        const ThumbnailRequest request{g.pictures.Path(), {u"a.jpg"_s}, 400};
        QCOMPARE(MakeThumbnails(request).written, 1);
        const qint64 copySize = QFileInfo(g.Copy(u"a.jpg"_s)).size();
        const qint64 thumbnailSize = QFileInfo(g.Thumbnail(u"a.jpg"_s)).size();
        QVERIFY2(thumbnailSize < copySize - 1, "the thumbnail must fit below the limit");
        QVERIFY(QDir(g.Thumbnails()).removeRecursively());

        ThumbnailCounts counts;
        {
            const FileSizeLimit limit(rlim_t(copySize - 1));
            counts = MakeThumbnails(request);
        }
        QCOMPARE(counts.failed, 1);
        QCOMPARE(counts.written, 0);
        QCOMPARE(counts.failures.size(), 1);
        QCOMPARE(counts.failures[0].picture, u"a.jpg"_s);
        QVERIFY(counts.failures[0].copy);
        QCOMPARE(counts.failures[0].reason, u"Plik jest zbyt duży"_s);
        QVERIFY(!QFileInfo::exists(g.Copy(u"a.jpg"_s)));
        QVERIFY(PartFiles(g.Copies()).isEmpty());
        QCOMPARE(QImage(g.Thumbnail(u"a.jpg"_s)).size(), QSize(400, 300));

        counts = MakeThumbnails(request);
        QCOMPARE(counts.written, 1);
        QCOMPARE(QFileInfo(g.Copy(u"a.jpg"_s)).size(), copySize);
        QCOMPARE(QImage(g.Copy(u"a.jpg"_s)).size(), QSize(1600, 1200));
#endif
    }

    // Only thumbnails Pixtoma made, of pictures no longer in the folder, are removed: not a
    // user's files beside them, not a thumbnail whose picture is there but not on the page,
    // and nothing a planted list names outside the pattern.
    void removesOnlyItsOwnThumbnailsOfPicturesThatAreGone() {
        Gallery g;
        g.pictures.Write(u"a.jpg"_s, Encoded(Photo(120, 90), "jpeg"));
        g.pictures.Write(u"b.png"_s, Encoded(Photo(120, 90), "png"));
        g.pictures.Write(u"c.jpeg"_s, Encoded(Photo(120, 90), "jpeg"));
        QCOMPARE(
            MakeThumbnails({g.pictures.Path(), {u"a.jpg"_s, u"b.png"_s, u"c.jpeg"_s}, 600}).written,
            3);
        g.pictures.Write(u"miniatury/mine.jpg.webp"_s, "a user's own file");
        g.pictures.Write(u"miniatury/ekran/mine.jpg.webp"_s, "a user's own copy");
        g.pictures.Write(u"miniatury/notes.txt"_s, "notes");
        g.pictures.Write(u"keep.jpg.webp"_s, "outside the thumbnail folder");
        {
            QFile list(QDir(g.Thumbnails()).filePath(u".pixtoma-miniatury"_s));
            QVERIFY(list.open(QIODevice::Append));
            list.write("600 ../keep.jpg.webp\n600 notes.txt\n600 mine.jpg.webp.txt\n");
        }
        QVERIFY(QFile::remove(g.pictures.FilePath(u"b.png"_s)));

        // c.jpeg is still in the folder, only not on this page: its thumbnail and copy stay.
        const ThumbnailCounts counts = MakeThumbnails({g.pictures.Path(), {u"a.jpg"_s}, 600});
        QCOMPARE(counts.removed, 2);
        QCOMPARE(counts.upToDate, 1);
        QCOMPARE(Entries(g.Thumbnails()),
                 (QStringList{u".pixtoma-miniatury"_s, u"a.jpg.webp"_s, u"c.jpeg.webp"_s,
                              u"mine.jpg.webp"_s, u"notes.txt"_s}));
        QCOMPARE(Entries(g.Copies()), (QStringList{u".pixtoma-ekran"_s, u"a.jpg.webp"_s,
                                                   u"c.jpeg.webp"_s, u"mine.jpg.webp"_s}));
        QCOMPARE(g.pictures.Read(u"keep.jpg.webp"_s), QByteArray("outside the thumbnail folder"));

        // A user's thumbnail is never claimed, even once its name's picture comes and goes.
        g.pictures.Write(u"mine.jpg"_s, Encoded(Photo(50, 50), "jpeg"));
        SetModified(g.pictures.FilePath(u"mine.jpg"_s), QDateTime::currentDateTime().addDays(-1));
        QCOMPARE(MakeThumbnails({g.pictures.Path(), {u"mine.jpg"_s}, 600}).upToDate, 1);
        QVERIFY(QFile::remove(g.pictures.FilePath(u"mine.jpg"_s)));
        QCOMPARE(MakeThumbnails({g.pictures.Path(), {}, 600}).removed, 0);
        QCOMPARE(g.pictures.Read(u"miniatury/mine.jpg.webp"_s), QByteArray("a user's own file"));
        QCOMPARE(g.pictures.Read(u"miniatury/ekran/mine.jpg.webp"_s),
                 QByteArray("a user's own copy"));
    }

    // A picture's information is a made file as its thumbnail is: listed, and gone with its
    // picture, while a file of the user's own beside it stays.
    void anInformationFileGoesWithItsPicture() {
        Gallery g;
        g.pictures.Write(u"a.jpg"_s, Encoded(Photo(120, 90), "jpeg"));
        g.pictures.Write(u"b.jpg"_s, Encoded(Photo(120, 90), "jpeg"));
        QCOMPARE(MakeThumbnails({g.pictures.Path(), {u"a.jpg"_s, u"b.jpg"_s}, 600}).written, 2);
        const QString infos = g.Thumbnails() + u"/opisy"_s;
        QCOMPARE(Entries(infos), (QStringList{u".pixtoma-opisy"_s, u"a.jpg.js"_s, u"b.jpg.js"_s}));
        const QByteArray list = g.pictures.Read(u"miniatury/opisy/.pixtoma-opisy"_s);
        QVERIFY(list.contains(" a.jpg.js\n") && list.contains(" b.jpg.js\n"));
        g.pictures.Write(u"miniatury/opisy/notes.js"_s, "a user's own script");

        QVERIFY(QFile::remove(g.pictures.FilePath(u"b.jpg"_s)));
        QCOMPARE(MakeThumbnails({g.pictures.Path(), {u"a.jpg"_s}, 600}).upToDate, 1);
        QCOMPARE(Entries(infos), (QStringList{u".pixtoma-opisy"_s, u"a.jpg.js"_s, u"notes.js"_s}));
        QVERIFY(!g.pictures.Read(u"miniatury/opisy/.pixtoma-opisy"_s).contains("b.jpg.js"));
        QCOMPARE(g.pictures.Read(u"miniatury/opisy/notes.js"_s), QByteArray("a user's own script"));
    }

    // A "miniatury" that is a link is never written through, nor looked into; an "ekran"
    // that is one stops the copies alone: not even the files a list there names as made and
    // whose picture is gone are removed through it.
    void refusesAFolderThatIsALink_data() {
        QTest::addColumn<QString>("link");
        QTest::newRow("miniatury") << u"miniatury"_s;
        QTest::newRow("ekran") << u"miniatury/ekran"_s;
    }
    void refusesAFolderThatIsALink() {
#ifndef Q_OS_UNIX
        QSKIP("links need rights on this system");
#else
        QFETCH(QString, link);
        Gallery g;
        TempFolder elsewhere;
        elsewhere.Write(u".pixtoma-ekran"_s, "2048 gone.jpg.webp\n");
        elsewhere.Write(u"gone.jpg.webp"_s, "not ours to remove through a link");
        g.pictures.Write(u"a.png"_s, Encoded(Photo(60, 40), "png"));
        QVERIFY(QDir(g.pictures.Path()).mkpath(QFileInfo(link).path()));
        QVERIFY(QFile::link(elsewhere.Path(), g.pictures.FilePath(link)));
        const ThumbnailCounts counts = MakeThumbnails({g.pictures.Path(), {u"a.png"_s}, 600});
        QCOMPARE(Entries(elsewhere.Path()), (QStringList{u".pixtoma-ekran"_s, u"gone.jpg.webp"_s}));
        QCOMPARE(elsewhere.Read(u"gone.jpg.webp"_s),
                 QByteArray("not ours to remove through a link"));
        QCOMPARE(counts.removed, 0);
        if (link == u"miniatury"_s) {
            QVERIFY(counts.refused);
            QCOMPARE(counts.written, 0);
        } else {
            QVERIFY(!counts.refused);
            QVERIFY(counts.copiesRefused);
            QCOMPARE(counts.written, 1);
            QCOMPARE(QImage(g.Thumbnail(u"a.png"_s)).size(), QSize(60, 40));
        }
#endif
    }
};

int main(int argc, char** argv) {
    if (argc == 5 && qstrcmp(argv[1], "--die-while-writing") == 0)
        DieWhileWriting(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                        QString::fromLocal8Bit(argv[4]));
    QApplication app(argc, argv);
    TestThumbnails test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_thumbnails.moc"
