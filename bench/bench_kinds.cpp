// The kinds that need more than Qt, one picture at a time, beside floors measured in the same
// run:
//  - a 12-megapixel HEIC and AVIF photo: its thumbnail and copy made by the job (decode,
//    both sizes, both WebP files written) against libheif's own decode of the same file to
//    interleaved RGB, scaled to both sizes and encoded with the same encoder, nothing written;
//  - a 60-second 1080p H.264 clip: its poster (the still for the thumbnail, a tenth in)
//    against FFmpeg's libraries opening the same file and decoding its first frame.
// Runs alternate (job first, then floor first) and the ratios are paired. The fixtures are
// made with heif-enc and ffmpeg. Prints
// figures; it checks nothing.
//
// Usage: bench_kinds [pairs]   (default 5)

#include "bench/paired_runs.h"
#include "thumbnails/make_thumbnail.h"
#include "thumbnails/picture_decoder.h"
#include "thumbnails/thumbnail_job.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <libheif/heif.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kEdge = 600;

// A 12-megapixel picture with the broad areas, edges and fine grain of a photo.
QImage Photo() {
    QRandomGenerator random(1000);
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 3000);
    sky.setColorAt(0, QColor::fromHsv(210, 120, 230));
    sky.setColorAt(1, QColor::fromHsv(40, 160, 90));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromHsv(int(random.bounded(360)), int(random.bounded(255)),
                                         int(random.bounded(255)), 180));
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

bool Run(const QString& tool, const QStringList& arguments) {
    if (QStandardPaths::findExecutable(tool).isEmpty())
        return false;
    QProcess process;
    process.start(tool, arguments);
    return process.waitForFinished(600000) && process.exitCode() == 0;
}

// libheif's own decode, then both sizes and both encodes, as the job does them.
double HeifFloor(const QString& path, qint64* bytes) {
    QElapsedTimer timer;
    timer.start();
    heif_context* context = heif_context_alloc();
    heif_context_read_from_file(context, QFile::encodeName(path).constData(), nullptr);
    heif_image_handle* handle = nullptr;
    heif_context_get_primary_image_handle(context, &handle);
    heif_image* image = nullptr;
    heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr);
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    const QImage decoded(pixels, heif_image_get_width(image, heif_channel_interleaved),
                         heif_image_get_height(image, heif_channel_interleaved), stride,
                         QImage::Format_RGB888);
    const QImage copy = decoded.scaled(ThumbnailSize(decoded.size(), kScreenCopyEdge),
                                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    *bytes = EncodeWebp(copy, kScreenCopyQuality, kScreenCopyEffort).size();
    *bytes += EncodeWebp(copy.scaled(ThumbnailSize(decoded.size(), kEdge), Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation))
                  .size();
    heif_image_release(image);
    heif_image_handle_release(handle);
    heif_context_free(context);
    return timer.nsecsElapsed() / 1e6;
}

double Job(const QString& folder, const QString& name) {
    QDir(QDir(folder).filePath(QStringLiteral("miniatury"))).removeRecursively();
    QElapsedTimer timer;
    timer.start();
    const ThumbnailCounts counts = MakeThumbnails({folder, {name}, kEdge});
    const double ms = timer.nsecsElapsed() / 1e6;
    return counts.written == 1 ? ms : -1;
}

double Poster(const QString& path) {
    QElapsedTimer timer;
    timer.start();
    const DecodedPicture still = DecodePicture(path, QSize(kEdge, kEdge));
    const double ms = timer.nsecsElapsed() / 1e6;
    return still.image.isNull() ? -1 : ms;
}

double FirstFrameFloor(const QString& path) {
    QElapsedTimer timer;
    timer.start();
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return -1;
    avformat_find_stream_info(format, nullptr);
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, format->streams[index]->codecpar);
    avcodec_open2(decoder, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool decoded = false;
    while (!decoded && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
            decoded = avcodec_receive_frame(decoder, frame) >= 0;
        av_packet_unref(packet);
    }
    if (!decoded) {
        avcodec_send_packet(decoder, nullptr);
        decoded = avcodec_receive_frame(decoder, frame) >= 0;
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return decoded ? timer.nsecsElapsed() / 1e6 : -1;
}

struct Figures {
    double median, min, max;
};
Figures Summary(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

template <typename JobRun, typename FloorRun>
void Paired(const char* what, int pairs, JobRun job, FloorRun floor) {
    std::vector<double> jobs, floors, ratios;
    for (int pair = 0; pair < pairs; ++pair) {
        double j = 0;
        double f = 0;
        if (pair % 2 == 0) {
            j = job();
            f = floor();
        } else {
            f = floor();
            j = job();
        }
        if (j < 0 || f < 0) {
            std::printf("%-24s failed\n", what);
            return;
        }
        jobs.push_back(j);
        floors.push_back(f);
        ratios.push_back(j / f);
    }
    const Figures jf = Summary(jobs), ff = Summary(floors), rf = Summary(ratios);
    std::printf("%-24s job %8.1f ms  floor %8.1f ms  ratio %5.2f (min %5.2f, max %5.2f)\n", what,
                jf.median, ff.median, rf.median, rf.min, rf.max);
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const int pairs = std::max(1, bench::IntArg(argc, argv, 1, 5));
    QTemporaryDir folder;
    const QString png = QDir(folder.path()).filePath(QStringLiteral("photo.png"));
    QImageWriter(png, "png").write(Photo());

    // The job takes page pictures by their names and decodes them by their content.
    for (const auto& [kind, name, extra] :
         {std::tuple{"HEIC, 12 MP", "heic.jpg", QStringList{}},
          std::tuple{"AVIF, 12 MP", "avif.jpg", QStringList{QStringLiteral("-A")}}}) {
        const QString path = QDir(folder.path()).filePath(QString::fromLatin1(name));
        if (!IsKindBuilt(PictureKind::Heif) ||
            !Run(QStringLiteral("heif-enc"),
                 extra + QStringList{QStringLiteral("-q"), QStringLiteral("80"), png,
                                     QStringLiteral("-o"), path})) {
            std::printf("%-24s left out (no libheif or heif-enc)\n", kind);
            continue;
        }
        qint64 bytes = 0;
        Paired(
            kind, pairs, [&] { return Job(folder.path(), QString::fromLatin1(name)); },
            [&] { return HeifFloor(path, &bytes); });
    }

    const QString clip = QDir(folder.path()).filePath(QStringLiteral("clip.mp4"));
    if (!IsKindBuilt(PictureKind::Clip) ||
        !Run(QStringLiteral("ffmpeg"),
             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
              QStringLiteral("lavfi"), QStringLiteral("-i"),
              QStringLiteral("testsrc2=size=1920x1080:rate=30"), QStringLiteral("-t"),
              QStringLiteral("60"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
              QStringLiteral("-preset"), QStringLiteral("veryfast"), QStringLiteral("-pix_fmt"),
              QStringLiteral("yuv420p"), clip})) {
        std::printf("%-24s left out (no FFmpeg libraries or ffmpeg)\n", "clip poster");
        return 0;
    }
    Paired(
        "clip poster, 60 s 1080p", pairs, [&] { return Poster(clip); },
        [&] { return FirstFrameFloor(clip); });
    return 0;
}
