// A clip's still through FFmpeg's libraries: a frame about a tenth of the clip in (past the
// black or blurred start a camera often records), a key frame near there where the clip has
// one, in the clip's own colours, its pixels made square and turned as its display matrix says.
#include "thumbnails/picture_decoder_parts.h"

#include "thumbnails/ffmpeg_input.h"

#include <QTransform>

extern "C" {
#include <libavutil/display.h>
}

#include <cmath>
#include <cstdlib>

namespace {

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

// Where the still is taken, in the stream's time: `wanted` is the first time taken, and
// `seek` where reading starts (the key frame at or before it is decoded first).
struct StillAt {
    int64_t wanted = AV_NOPTS_VALUE;
    int64_t seek = AV_NOPTS_VALUE;
    bool keyFrame = false; // `wanted` is a key frame's: it is decoded by itself
};

// A tenth in: past a fade from black, still at the start of what the clip shows; or rather
// the key frame nearest to it between a twentieth and a fifth in, decoded by itself where the
// tenth needs every frame from the key frame before it (seconds of frames in a clip with few
// key frames: a 60-second 1080p clip took 250 ms that way, its key frame alone 40 ms).
// `length` is the stream's in its time base.
StillAt StillTime(AVStream* stream, int64_t length) {
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    const int64_t end = start + length;
    const int64_t tenth = start + length / 10;
    StillAt at{tenth, tenth, false};
    int64_t nearest = length; // farther than any key frame taken
    int64_t last = AV_NOPTS_VALUE;
    const int entries = avformat_index_get_entries_count(stream);
    for (int i = 0; i < entries; ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
        if (!(entry->flags & AVINDEX_KEYFRAME))
            continue;
        // The index holds decoding times, which a demuxer's seek may take as showing times
        // (they differ by the frames held back for reordering): reading starts half-way to
        // the next key frame, so that the seek lands on this one either way.
        if (at.keyFrame && last == at.wanted)
            at.seek = at.wanted + (entry->timestamp - at.wanted) / 2;
        last = entry->timestamp;
        const int64_t distance = std::abs(entry->timestamp - tenth);
        if (entry->timestamp >= start + length / 20 && entry->timestamp <= start + length / 5 &&
            distance < nearest) {
            nearest = distance;
            at = {entry->timestamp, entry->timestamp + (end - entry->timestamp) / 2, true};
        }
    }
    return at;
}

} // namespace

bool HasClips() {
    return true;
}

DecodedPicture DecodeClipStill(const QString& path, QSize box) {
    ffmpeg::Quiet();
    const ffmpeg::Input format = ffmpeg::OpenClip(path);
    if (!format)
        return Failed(DecodeError::CannotDecode);
    // The best video stream that this build can decode.
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec)
        return Failed(DecodeError::CannotDecode);
    AVStream* stream = format->streams[index];
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = int(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;

    StillAt place;
    if (const int64_t length = ffmpeg::StreamLength(format.get(), stream); length > 0) {
        // Some demuxers (Matroska's) read their index of key frames only when first asked to
        // seek.
        if (avformat_index_get_entries_count(stream) == 0)
            av_seek_frame(format.get(), index, 0, AVSEEK_FLAG_BACKWARD);
        place = StillTime(stream, length);
    }
    // One frame is decoded soonest in slices: frame threads first take in a frame each.
    const ffmpeg::Codec decoder =
        ffmpeg::OpenDecoder(stream, kDecoderThreads, place.keyFrame ? FF_THREAD_SLICE : 0);
    if (!decoder)
        return Failed(DecodeError::CannotDecode);
    const int64_t target = place.wanted;
    if (place.seek != AV_NOPTS_VALUE &&
        av_seek_frame(format.get(), index, place.seek, AVSEEK_FLAG_BACKWARD) < 0) {
        const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        av_seek_frame(format.get(), index, start, AVSEEK_FLAG_BACKWARD);
    }
    // Frames no other frame refers to are skipped on the way: the still is the first
    // reference frame at or past the target.
    decoder->skip_frame = AVDISCARD_NONREF;

    const ffmpeg::Packet packet(av_packet_alloc());
    const ffmpeg::Frame frame(av_frame_alloc());
    const ffmpeg::Frame kept(av_frame_alloc());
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
    const ffmpeg::Scaler scaler(sws_getContext(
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
