#include "thumbnails/ffmpeg_input.h"

extern "C" {
#include <libavutil/log.h>
}

#include <mutex>

namespace ffmpeg {

void Quiet() {
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
}

QByteArray FileUrl(const QString& path) {
    // FFmpeg takes names in UTF-8 on every system (on Windows it widens them itself).
    return "file:" + path.toUtf8();
}

Input OpenClip(const QString& path) {
    constexpr char kClipDemuxers[] = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm";
    AVFormatContext* context = nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kClipDemuxers, 0);
    const int opened = avformat_open_input(&context, FileUrl(path).constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return Input();
    Input input(context);
    if (avformat_find_stream_info(context, nullptr) < 0)
        return Input();
    return input;
}

Codec OpenDecoder(const AVStream* stream, int threads, int threadType) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return Codec();
    Codec decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        return Codec();
    decoder->thread_count = threads;
    if (threadType)
        decoder->thread_type = threadType;
    decoder->pkt_timebase = stream->time_base;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return Codec();
    return decoder;
}

int64_t StreamLength(const AVFormatContext* input, const AVStream* stream) {
    if (stream->duration > 0)
        return stream->duration;
    if (input->duration > 0)
        return av_rescale_q(input->duration, AV_TIME_BASE_Q, stream->time_base);
    return 0;
}

} // namespace ffmpeg
