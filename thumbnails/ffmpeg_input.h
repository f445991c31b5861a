#pragma once

// What the clips' still frames and their copies share of FFmpeg's libraries: owners of its
// objects, and the one way a clip is opened and its video decoded.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace ffmpeg {

struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerFreer {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecFreer>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;
using Scaler = std::unique_ptr<SwsContext, ScalerFreer>;

// Keeps what FFmpeg says of a damaged clip off stderr (the command line's output); callers
// hear of a failure by what they get back. Safe to call from any thread, any number of times.
void Quiet();

// A path as FFmpeg takes it: through its file protocol whatever the name holds (a name with
// ":" would otherwise be read as another protocol's address).
QByteArray FileUrl(const QString& path);

// Opens the clip at `path` for reading, its streams probed. Only a plain file is read, and
// only by the demuxers of the clip kinds (MP4/MOV and Matroska/WebM), so that a file that
// only pretends to be a clip (a playlist, a concatenation list) cannot make FFmpeg fetch an
// address or read another file. Null when it cannot be opened as such a clip.
Input OpenClip(const QString& path);

// A decoder of the stream on `threads` threads (0: one a core), in the given kinds of threads
// (FF_THREAD_FRAME, FF_THREAD_SLICE), or in those the decoder prefers with 0. Null when the
// stream's codec cannot be decoded.
Codec OpenDecoder(const AVStream* stream, int threads = 0, int threadType = 0);

// The length of the stream in its time base: its own, or the container's where it has none
// (as in most WebM files); 0 when neither is known.
int64_t StreamLength(const AVFormatContext* input, const AVStream* stream);

} // namespace ffmpeg
