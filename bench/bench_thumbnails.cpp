// The thumbnails and screen-sized copies of a folder of camera-size photos, beside floors
// measured in the same run:
//  - first run: the job on a folder without thumbnails or copies, against the bare work of
//    the same pictures (each decoded once, at the smallest DCT scale that covers its copy,
//    encoded as the copy, scaled down to its thumbnail and encoded again, with the same
//    encoder, on as many threads as the job), nothing written;
//  - second run, nothing changed: the job again, against a stat of the same files (each
//    picture, its thumbnail and its copy) on one thread.
// Runs alternate (job first, then floor first) and the ratios are paired. Prints figures; it
// checks nothing.
//
// Usage: bench_thumbnails [pictures] [pairs]   (default: 1000 3; 0 pairs: the second run only)

#include "bench/paired_runs.h"
#include "thumbnails/make_thumbnail.h"
#include "thumbnails/thumbnail_files.h"
#include "thumbnails/thumbnail_job.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr int kEdge = 600; // the default 300 x 300 boxes
constexpr int kDistinct = 4;

// A 12-megapixel picture with the broad areas, edges and fine grain of a photo.
QImage Photo(quint32 seed) {
    QRandomGenerator random(seed);
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 3000);
    sky.setColorAt(0, QColor::fromHsv(int(random.bounded(360)), 120, 230));
    sky.setColorAt(1, QColor::fromHsv(int(random.bounded(360)), 160, 90));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromHsv(int(random.bounded(360)), int(random.bounded(255)),
                                         int(random.bounded(255)), 180));
        painter.setPen(Qt::NoPen);
        const int size = 40 + int(random.bounded(500));
        painter.drawEllipse(int(random.bounded(4000)), int(random.bounded(3000)), size,
                            size * 2 / 3);
    }
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(17)) - 8;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + grain, 255), qBound(0, qGreen(c) + grain, 255),
                           qBound(0, qBlue(c) + grain, 255));
        }
    }
    return image;
}

QStringList MakeFolder(const QString& folder, int count) {
    QStringList names;
    for (int i = 0; i < kDistinct; ++i) {
        QImageWriter writer(QDir(folder).filePath(QStringLiteral("original%1.jpg").arg(i)), "jpeg");
        writer.setQuality(90);
        writer.write(Photo(quint32(1000 + i)));
    }
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        std::filesystem::create_hard_link(
            QDir(folder)
                .filePath(QStringLiteral("original%1.jpg").arg(i % kDistinct))
                .toStdString(),
            QDir(folder).filePath(name).toStdString());
        names.append(name);
    }
    return names;
}

// The bare work of the thumbnails and copies, spread over the same number of threads as the job.
double Floor(const QString& folder, const QStringList& names, qint64* bytes) {
    QElapsedTimer timer;
    timer.start();
    std::atomic<int> next{0};
    std::atomic<qint64> total{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < qMax(1, QThread::idealThreadCount()); ++t) {
        threads.emplace_back([&] {
            for (int i = next++; i < names.size(); i = next++) {
                QImageReader reader(QDir(folder).filePath(names[i]));
                const QSize full = reader.size();
                reader.setScaledSize(ThumbnailSize(full, kScreenCopyEdge));
                const QImage copy = reader.read();
                total += EncodeWebp(copy, kScreenCopyQuality, kScreenCopyEffort).size();
                total += EncodeWebp(copy.scaled(ThumbnailSize(full, kEdge), Qt::IgnoreAspectRatio,
                                                Qt::SmoothTransformation))
                             .size();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    *bytes = total;
    return timer.nsecsElapsed() / 1e6;
}

double Job(const QString& folder, const QStringList& names, ThumbnailCounts* counts) {
    QElapsedTimer timer;
    timer.start();
    *counts = MakeThumbnails({folder, names, kEdge});
    return timer.nsecsElapsed() / 1e6;
}

double StatFloor(const QString& folder, const QStringList& names) {
    std::vector<QByteArray> paths;
    for (const QString& name : names) {
        paths.push_back(QFile::encodeName(QDir(folder).filePath(name)));
        paths.push_back(QFile::encodeName(
            QDir(folder).filePath(QStringLiteral("miniatury/") + ThumbnailName(name))));
        paths.push_back(QFile::encodeName(
            QDir(folder).filePath(QStringLiteral("miniatury/ekran/") + ThumbnailName(name))));
    }
    QElapsedTimer timer;
    timer.start();
    int found = 0;
    for (const QByteArray& path : paths) {
        struct stat info;
        found += ::stat(path.constData(), &info) == 0;
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    return found == int(paths.size()) ? ms : -1;
}

struct Figures {
    double median, min, max;
};
Figures Summary(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

void PrintRow(const char* what, const std::vector<double>& job, const std::vector<double>& floor) {
    std::vector<double> ratios;
    for (size_t i = 0; i < job.size(); ++i)
        ratios.push_back(job[i] / floor[i]);
    const Figures j = Summary(job), f = Summary(floor), r = Summary(ratios);
    std::printf("%-22s job %9.1f ms  floor %9.1f ms  ratio %5.2f (min %5.2f, max %5.2f)\n", what,
                j.median, f.median, r.median, r.min, r.max);
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const int count = bench::IntArg(argc, argv, 1, 1000);
    const int pairs = bench::IntArg(argc, argv, 2, 3);

    QTemporaryDir folder;
    std::printf("making %d pictures of 4000 x 3000 (%d distinct, hard-linked) ...\n", count,
                kDistinct);
    const QStringList names = MakeFolder(folder.path(), count);
    std::printf("JPEG of 12 megapixels: %lld KiB; %d threads\n",
                QFileInfo(QDir(folder.path()).filePath(QStringLiteral("original0.jpg"))).size() /
                    1024,
                QThread::idealThreadCount());

    const QString thumbnails = QDir(folder.path()).filePath(QStringLiteral("miniatury"));
    std::vector<double> jobs, floors;
    ThumbnailCounts counts;
    qint64 floorBytes = 0;
    for (int pair = 0; pair < pairs; ++pair) {
        QDir(thumbnails).removeRecursively();
        if (pair % 2 == 0) {
            jobs.push_back(Job(folder.path(), names, &counts));
            floors.push_back(Floor(folder.path(), names, &floorBytes));
        } else {
            floors.push_back(Floor(folder.path(), names, &floorBytes));
            jobs.push_back(Job(folder.path(), names, &counts));
        }
    }
    if (pairs == 0)
        MakeThumbnails({folder.path(), names, kEdge});
    qint64 written = 0;
    qint64 copied = 0;
    for (const QString& name : names) {
        written += QFileInfo(QDir(thumbnails).filePath(ThumbnailName(name))).size();
        copied +=
            QFileInfo(QDir(thumbnails).filePath(QStringLiteral("ekran/") + ThumbnailName(name)))
                .size();
    }
    std::printf("of a 12-megapixel photo, on average: thumbnail %lld bytes, copy %lld bytes\n",
                written / qMax(1, count), copied / qMax(1, count));
    if (pairs > 0) {
        std::printf("first run, %d pictures (%d written, the floor's encoder gave %lld bytes "
                    "a picture, thumbnail and copy):\n",
                    count, counts.written, floorBytes / qMax(1, count));
        PrintRow("  all made", jobs, floors);
    }

    jobs.clear();
    floors.clear();
    for (int pair = 0; pair < 31; ++pair) {
        if (pair % 2 == 0) {
            jobs.push_back(Job(folder.path(), names, &counts));
            floors.push_back(StatFloor(folder.path(), names));
        } else {
            floors.push_back(StatFloor(folder.path(), names));
            jobs.push_back(Job(folder.path(), names, &counts));
        }
    }
    std::printf("second run, nothing changed (%d up to date):\n", counts.upToDate);
    PrintRow("  against a stat", jobs, floors);
    return 0;
}
