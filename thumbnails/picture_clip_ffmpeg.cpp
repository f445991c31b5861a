// A clip's still through FFmpeg's libraries: the frame about a tenth of the clip in (past the
// black or blurred start a camera often records), turned as its display matrix says.
#include "thumbnails/picture_decoder_parts.h"

#include <QTransform>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <memory>
#include <mutex>

namespace {

struct FormatCloser {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct CodecFreer {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerFreer {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

DecodedPicture Failed(DecodeError error) {
    DecodedPicture failed;
    failed.kind = PictureKind::Clip;
    failed.error = error;
    return failed;
}

// The clockwise turn (0, 90, 180 or 270) and mirroring that show the stream upright.
struct Turn {
    int degrees = 0;
    bool mirrored = false;
};

Turn StreamTurn(const AVStream& stream) {
    Turn turn;
    const uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    double rotation = 0;
    if (matrix) {
        const auto* values = reinterpret_cast<const int32_t*>(matrix);
        // The matrix turns counter-clockwise; a negative determinant mirrors as well.
        rotation = -av_display_rotation_get(values);
        turn.mirrored = int64_t(values[0]) * values[4] - int64_t(values[1]) * values[3] < 0;
        if (std::isnan(rotation))
            rotation = 0;
    } else if (const AVDictionaryEntry* tag = av_dict_get(stream.metadata, "rotate", nullptr, 0)) {
        rotation = std::atof(tag->value);
    }
    turn.degrees = ((int(std::lround(rotation / 90)) % 4 + 4) % 4) * 90;
    return turn;
}

// Lets the decoder work on a few threads: a still is wanted at once, and several run side by
// side in the thumbnail pool.
constexpr int kDecoderThreads = 4;

// Frames decoded on the way to the still at most (those skipped not counted): 20 seconds of
// a clip of 30 frames a second with one frame in four kept.
constexpr int kMostFramesDecoded = 150;

} // namespace

bool HasClips() {
    return true;
}

DecodedPicture DecodeClipStill(const QString& path, QSize box) {
    // What FFmpeg says of a damaged clip would land on the command line's stderr; the caller
    // hears of it by the error.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    AVFormatContext* opened = nullptr;
    const QByteArray name = path.toLocal8Bit();
    if (avformat_open_input(&opened, name.constData(), nullptr, nullptr) < 0)
        return Failed(DecodeError::CannotDecode);
    const std::unique_ptr<AVFormatContext, FormatCloser> format(opened);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return Failed(DecodeError::CannotDecode);
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec)
        return Failed(DecodeError::CannotDecode);
    AVStream* stream = format->streams[index];
    const std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        return Failed(DecodeError::CannotDecode);
    decoder->thread_count = kDecoderThreads;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return Failed(DecodeError::CannotDecode);
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = int(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;

    // A tenth in: the key frame at or before it, then decoding on to it.
    int64_t target = AV_NOPTS_VALUE;
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    if (stream->duration > 0) {
        target = start + stream->duration / 10;
    } else if (format->duration > 0) {
        target = start + av_rescale_q(format->duration / 10, AV_TIME_BASE_Q, stream->time_base);
    }
    if (target != AV_NOPTS_VALUE &&
        av_seek_frame(format.get(), index, target, AVSEEK_FLAG_BACKWARD) < 0) {
        av_seek_frame(format.get(), index, start, AVSEEK_FLAG_BACKWARD);
    }
    // Frames no other frame refers to are skipped on the way: the still is the first
    // reference frame at or past the target.
    decoder->skip_frame = AVDISCARD_NONREF;

    const std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    const std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    const std::unique_ptr<AVFrame, FrameFreer> kept(av_frame_alloc());
    if (!packet || !frame || !kept)
        return Failed(DecodeError::CannotDecode);
    bool have = false;
    bool reached = false;
    bool draining = false;
    int frames = 0;
    while (!reached) {
        if (!draining) {
            const int read = av_read_frame(format.get(), packet.get());
            if (read < 0) {
                draining = true;
                avcodec_send_packet(decoder.get(), nullptr);
            } else {
                if (packet->stream_index == index)
                    avcodec_send_packet(decoder.get(), packet.get());
                av_packet_unref(packet.get());
            }
        }
        for (;;) {
            const int received = avcodec_receive_frame(decoder.get(), frame.get());
            if (received < 0) {
                if (received == AVERROR_EOF || draining)
                    reached = true;
                break;
            }
            av_frame_unref(kept.get());
            av_frame_move_ref(kept.get(), frame.get());
            have = true;
            const int64_t at = kept->best_effort_timestamp;
            // A clip whose times never reach the target gives the last of a bounded run.
            if (target == AV_NOPTS_VALUE || at == AV_NOPTS_VALUE || at >= target ||
                ++frames >= kMostFramesDecoded) {
                reached = true;
                break;
            }
        }
    }
    if (!have || kept->width <= 0 || kept->height <= 0)
        return Failed(DecodeError::CannotDecode);

    // Scaled once, to the stored size that fits the box after the turn.
    const Turn turn = StreamTurn(*stream);
    QSize full(kept->width, kept->height);
    const AVRational aspect = kept->sample_aspect_ratio;
    if (aspect.num > 0 && aspect.den > 0 && aspect.num != aspect.den)
        full.setWidth(int(std::lround(double(full.width()) * aspect.num / aspect.den)));
    const bool sideways = turn.degrees == 90 || turn.degrees == 270;
    const QSize stored = FitInBox(full, sideways ? box.transposed() : box);
    QImage picture(stored, QImage::Format_RGB32);
    if (picture.isNull())
        return Failed(DecodeError::CannotDecode);
    const std::unique_ptr<SwsContext, ScalerFreer> scaler(sws_getContext(
        kept->width, kept->height, AVPixelFormat(kept->format), stored.width(), stored.height(),
        AV_PIX_FMT_RGB32, SWS_AREA | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr,
        nullptr));
    if (!scaler)
        return Failed(DecodeError::CannotDecode);
    // The clip's own matrix and range (most are BT.709, limited), not swscale's BT.601.
    const int colourSpace = kept->colorspace == AVCOL_SPC_UNSPECIFIED
                                ? (kept->height >= 720 ? AVCOL_SPC_BT709 : AVCOL_SPC_BT470BG)
                                : kept->colorspace;
    const int* coefficients = sws_getCoefficients(colourSpace);
    sws_setColorspaceDetails(scaler.get(), coefficients, kept->color_range == AVCOL_RANGE_JPEG,
                             sws_getCoefficients(AVCOL_SPC_BT709), 1, 0, 1 << 16, 1 << 16);
    uint8_t* planes[4] = {picture.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {int(picture.bytesPerLine()), 0, 0, 0};
    if (sws_scale(scaler.get(), kept->data, kept->linesize, 0, kept->height, planes, strides) <= 0)
        return Failed(DecodeError::CannotDecode);
    // Made opaque whatever the scaler wrote into the alpha bytes.
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] |= 0xFF000000u;
    }
    if (turn.mirrored)
        picture = picture.mirrored(true, false);
    if (turn.degrees != 0)
        picture = picture.transformed(QTransform().rotate(turn.degrees));

    DecodedPicture decoded;
    decoded.kind = PictureKind::Clip;
    decoded.fullSize = sideways ? full.transposed() : full;
    decoded.image = ScaledTo(picture, FitInBox(picture.size(), box));
    return decoded;
}
