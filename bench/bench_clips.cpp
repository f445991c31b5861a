// A clip's screen-sized copy and its poster, beside floors measured in the same run:
//  - the copy (MakeClipCopy: H.264 and AAC, long edge 1280) against the ffmpeg program's own
//    encode of the same clip to the same size and rate with the same encoder settings
//    (`-vf scale=W:H -c:v libx264 -preset veryfast -crf 23 -c:a aac`);
//  - the poster as the thumbnail job makes it (the copy up to date, only the poster missing)
//    against the ffmpeg program taking the frame a tenth in, scaled to the poster's size, as
//    a PNG.
// The clip is made at the start with the ffmpeg program: a test pattern at 1920x1080, 30
// frames a second, with a tone. Runs alternate (ours first, then the floor first) and the
// ratios are paired. Prints figures; it checks nothing.
//
// Usage: bench_clips [seconds] [pairs]   (default: 60 3)

#include "bench/paired_runs.h"
#include "thumbnails/clip_copy.h"
#include "thumbnails/make_thumbnail.h"
#include "thumbnails/thumbnail_files.h"
#include "thumbnails/thumbnail_job.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>

namespace {

constexpr int kEdge = 600; // the default 300 x 300 boxes
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kRate = 30;

// Runs the ffmpeg program; the time it took in ms, or -1 when it failed.
double Ffmpeg(const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral("ffmpeg"),
                  QStringList{QStringLiteral("-nostdin"), QStringLiteral("-y"),
                              QStringLiteral("-loglevel"), QStringLiteral("error")} +
                      arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

bool MakeClip(const QString& path, int seconds) {
    return Ffmpeg(
               {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("testsrc2=size=%1x%2:rate=%3").arg(kWidth).arg(kHeight).arg(kRate),
                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("sine=frequency=440"), QStringLiteral("-t"),
                QString::number(seconds), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                QStringLiteral("-c:a"), QStringLiteral("aac"), path}) >= 0;
}

double Copy(const QString& clip, const QString& folder) {
    const std::atomic<bool> cancelled{false};
    const QString target = QDir(folder).filePath(QStringLiteral("copy.mp4"));
    QElapsedTimer timer;
    timer.start();
    const ClipCopyResult result = MakeClipCopy(
        clip, QDir(folder).filePath(QStringLiteral(".copy.mp4.part")), target, cancelled);
    const double ms = timer.nsecsElapsed() / 1e6;
    return result == ClipCopyResult::Made ? ms : -1;
}

double CopyFloor(const QString& clip, const QString& folder, const QSize& size) {
    return Ffmpeg({QStringLiteral("-i"), clip, QStringLiteral("-vf"),
                   QStringLiteral("scale=%1:%2").arg(size.width()).arg(size.height()),
                   QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                   QStringLiteral("veryfast"), QStringLiteral("-crf"), QStringLiteral("23"),
                   QStringLiteral("-c:a"), QStringLiteral("aac"),
                   QDir(folder).filePath(QStringLiteral("floor.mp4"))});
}

// The job on a folder whose clip has its copy up to date: only the poster is made.
double Poster(const QString& folder, const QString& name) {
    QFile::remove(QDir(folder).filePath(QStringLiteral("miniatury/") + ThumbnailName(name)));
    QElapsedTimer timer;
    timer.start();
    const ThumbnailCounts counts = MakeThumbnails({folder, {name}, kEdge});
    const double ms = timer.nsecsElapsed() / 1e6;
    return counts.written == 1 ? ms : -1;
}

double PosterFloor(const QString& clip, const QString& folder, int seconds, const QSize& size) {
    return Ffmpeg({QStringLiteral("-ss"), QString::number(seconds / 10.0), QStringLiteral("-i"),
                   clip, QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-vf"),
                   QStringLiteral("scale=%1:%2").arg(size.width()).arg(size.height()),
                   QDir(folder).filePath(QStringLiteral("floor.png"))});
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const int seconds = qMax(1, bench::IntArg(argc, argv, 1, 60));
    const int pairs = qMax(1, bench::IntArg(argc, argv, 2, 3));
    if (!ClipsSupported()) {
        std::printf("this build makes no clip copies\n");
        return 1;
    }
    QTemporaryDir folder;
    const QString name = QStringLiteral("clip.mp4");
    const QString clip = QDir(folder.path()).filePath(name);
    std::printf("making a clip of %d s at %dx%d, %d frames a second ...\n", seconds, kWidth,
                kHeight, kRate);
    if (!MakeClip(clip, seconds)) {
        std::printf("the ffmpeg program could not make the clip\n");
        return 1;
    }
    const QSize copySize = ThumbnailSize({kWidth, kHeight}, kClipCopyEdge);
    const QSize posterSize = ThumbnailSize({kWidth, kHeight}, kEdge);
    std::printf("clip %lld KiB; copy %dx%d; poster %dx%d\n", QFileInfo(clip).size() / 1024,
                copySize.width(), copySize.height(), posterSize.width(), posterSize.height());

    bench::PairedRuns::PrintHeader("", "ours ms median [min..max]", "floor ms median [min..max]");
    const bench::PairedRuns copies = bench::Alternate(
        pairs, [&] { return Copy(clip, folder.path()); },
        [&] { return CopyFloor(clip, folder.path(), copySize); });
    copies.Print("copy / the ffmpeg program");
    std::printf("copy %lld KiB, the ffmpeg program's %lld KiB\n",
                QFileInfo(QDir(folder.path()).filePath(QStringLiteral("copy.mp4"))).size() / 1024,
                QFileInfo(QDir(folder.path()).filePath(QStringLiteral("floor.mp4"))).size() / 1024);

    // The job's own copy, made once, so that the poster rounds find it up to date.
    if (MakeThumbnails({folder.path(), {name}, kEdge}).written != 1) {
        std::printf("the thumbnail job made nothing of the clip\n");
        return 1;
    }
    const bench::PairedRuns posters = bench::Alternate(
        qMax(pairs, 5), [&] { return Poster(folder.path(), name); },
        [&] { return PosterFloor(clip, folder.path(), seconds, posterSize); });
    posters.Print("poster / the ffmpeg program");
    const QSize made =
        QImageReader(
            QDir(folder.path()).filePath(QStringLiteral("miniatury/") + ThumbnailName(name)))
            .size();
    std::printf("poster %dx%d\n", made.width(), made.height());
    return 0;
}
