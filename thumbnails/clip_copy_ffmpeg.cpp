// Clip copies through FFmpeg's libraries: the clip is read with libavformat, decoded with
// libavcodec, scaled with libswscale, its sound resampled with libswresample, and
// written as MP4 with libx264 and FFmpeg's own AAC encoder.

#include "thumbnails/clip_copy.h"

#include "thumbnails/ffmpeg_input.h"

#include <QFile>

#include <cmath>
#include <filesystem>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

using ffmpeg::Codec;
using ffmpeg::FileUrl;
using ffmpeg::Frame;
using ffmpeg::Input;
using ffmpeg::OpenClip;
using ffmpeg::OpenDecoder;
using ffmpeg::Packet;
using ffmpeg::Scaler;

struct ResamplerFreer {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
struct FifoFreer {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};
struct OutputFreer {
    void operator()(AVFormatContext* context) const {
        if (context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
using Resampler = std::unique_ptr<SwrContext, ResamplerFreer>;
using Fifo = std::unique_ptr<AVAudioFifo, FifoFreer>;
using Output = std::unique_ptr<AVFormatContext, OutputFreer>;

// The copy's size: the clip's within kClipCopyEdge on its long edge, both sides even (as
// yuv420p needs), never enlarged.
void CopySize(int width, int height, int& outWidth, int& outHeight) {
    const int longEdge = std::max(width, height);
    const double scale = longEdge > kClipCopyEdge ? double(kClipCopyEdge) / longEdge : 1.0;
    outWidth = std::max(2, int(std::lround(width * scale / 2)) * 2);
    outHeight = std::max(2, int(std::lround(height * scale / 2)) * 2);
}

class ClipCopier {
public:
    ClipCopier(const std::atomic<bool>& cancelled) : m_cancelled(cancelled) {}

    ClipCopyResult Run(const QString& source, const QString& part) {
        m_input = OpenClip(source);
        if (!m_input)
            return ClipCopyResult::Unreadable;
        m_videoIn = av_find_best_stream(m_input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (m_videoIn < 0)
            return ClipCopyResult::Undecodable;
        m_audioIn =
            av_find_best_stream(m_input.get(), AVMEDIA_TYPE_AUDIO, -1, m_videoIn, nullptr, 0);
        m_videoDecoder = OpenDecoder(m_input->streams[m_videoIn]);
        if (!m_videoDecoder || m_videoDecoder->width <= 0 || m_videoDecoder->height <= 0)
            return ClipCopyResult::Undecodable;
        if (m_audioIn >= 0) {
            m_audioDecoder = OpenDecoder(m_input->streams[m_audioIn]);
            if (!m_audioDecoder)
                m_audioIn = -1; // the picture without its sound rather than no copy
        }
        if (!OpenOutput(part))
            return ClipCopyResult::Failed;
        const ClipCopyResult copied = Copy();
        if (copied != ClipCopyResult::Made)
            return copied;
        if (av_write_trailer(m_output.get()) < 0 || avio_closep(&m_output->pb) < 0)
            return ClipCopyResult::Failed;
        return m_framesOut > 0 ? ClipCopyResult::Made : ClipCopyResult::Undecodable;
    }

private:
    bool OpenOutput(const QString& part) {
        AVFormatContext* context = nullptr;
        // Named, so that +faststart can open the file again to move the index to its start.
        if (avformat_alloc_output_context2(&context, nullptr, "mp4", FileUrl(part).constData()) < 0)
            return false;
        m_output.reset(context);
        const AVStream* videoIn = m_input->streams[m_videoIn];
        if (!OpenVideoEncoder(videoIn))
            return false;
        if (m_audioIn >= 0 && !OpenAudioEncoder())
            m_audioIn = -1;
        // The clip's turn goes with the copy: the browser turns it as the clip's player does.
        size_t size = 0;
        const uint8_t* matrix = av_stream_get_side_data(videoIn, AV_PKT_DATA_DISPLAYMATRIX, &size);
        if (matrix && size >= 9 * sizeof(int32_t)) {
            uint8_t* copy = av_stream_new_side_data(m_videoOut, AV_PKT_DATA_DISPLAYMATRIX, size);
            if (copy)
                memcpy(copy, matrix, size);
        }
        if (avio_open(&m_output->pb, m_output->url, AVIO_FLAG_WRITE) < 0)
            return false;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "movflags", "+faststart", 0);
        const int written = avformat_write_header(m_output.get(), &options);
        av_dict_free(&options);
        return written >= 0;
    }

    bool OpenVideoEncoder(const AVStream* videoIn) {
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        if (!codec)
            return false;
        m_videoEncoder.reset(avcodec_alloc_context3(codec));
        AVCodecContext* encoder = m_videoEncoder.get();
        CopySize(m_videoDecoder->width, m_videoDecoder->height, encoder->width, encoder->height);
        encoder->pix_fmt = AV_PIX_FMT_YUV420P;
        encoder->sample_aspect_ratio = m_videoDecoder->sample_aspect_ratio;
        encoder->time_base = videoIn->time_base;
        encoder->framerate =
            av_guess_frame_rate(m_input.get(), const_cast<AVStream*>(videoIn), nullptr);
        encoder->thread_count = 0;
        if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
            encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "preset", "veryfast", 0);
        av_dict_set(&options, "crf", "23", 0);
        // Hardware players of older phones play the Main profile at most.
        av_dict_set(&options, "profile", "main", 0);
        const int opened = avcodec_open2(encoder, codec, &options);
        av_dict_free(&options);
        if (opened < 0)
            return false;
        m_videoOut = avformat_new_stream(m_output.get(), nullptr);
        if (!m_videoOut || avcodec_parameters_from_context(m_videoOut->codecpar, encoder) < 0)
            return false;
        m_videoOut->time_base = encoder->time_base;
        m_videoOut->avg_frame_rate = encoder->framerate;
        m_scaled.reset(av_frame_alloc());
        m_scaled->format = encoder->pix_fmt;
        m_scaled->width = encoder->width;
        m_scaled->height = encoder->height;
        if (av_frame_get_buffer(m_scaled.get(), 0) < 0)
            return false;
        const AVStream* stream = m_input->streams[m_videoIn];
        m_videoStart = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        return true;
    }

    bool OpenAudioEncoder() {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec)
            return false;
        m_audioEncoder.reset(avcodec_alloc_context3(codec));
        AVCodecContext* encoder = m_audioEncoder.get();
        const AVCodecContext* decoder = m_audioDecoder.get();
        encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
        // AAC's own rates; anything else (an odd rate of a recorder) is resampled to 48 kHz.
        int rate = 48000;
        for (const int aacRate :
             {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000}) {
            if (decoder->sample_rate == aacRate)
                rate = aacRate;
        }
        encoder->sample_rate = rate;
        av_channel_layout_default(&encoder->ch_layout,
                                  std::clamp(decoder->ch_layout.nb_channels, 1, 2));
        encoder->bit_rate = 128000;
        encoder->time_base = AVRational{1, rate};
        if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
            encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(encoder, codec, nullptr) < 0)
            return false;
        m_audioOut = avformat_new_stream(m_output.get(), nullptr);
        if (!m_audioOut || avcodec_parameters_from_context(m_audioOut->codecpar, encoder) < 0)
            return false;
        m_audioOut->time_base = encoder->time_base;
        SwrContext* resampler = nullptr;
        if (swr_alloc_set_opts2(&resampler, &encoder->ch_layout, encoder->sample_fmt,
                                encoder->sample_rate, &m_audioDecoder->ch_layout,
                                decoder->sample_fmt, decoder->sample_rate, 0, nullptr) < 0)
            return false;
        m_resampler.reset(resampler);
        if (swr_init(resampler) < 0)
            return false;
        m_fifo.reset(av_audio_fifo_alloc(encoder->sample_fmt, encoder->ch_layout.nb_channels,
                                         encoder->frame_size > 0 ? encoder->frame_size : 1024));
        return bool(m_fifo);
    }

    ClipCopyResult Copy() {
        Packet packet(av_packet_alloc());
        Frame frame(av_frame_alloc());
        while (true) {
            if (m_cancelled)
                return ClipCopyResult::Cancelled;
            const int read = av_read_frame(m_input.get(), packet.get());
            // A clip cut short ends where it is cut, as players end it.
            if (read < 0)
                break;
            bool ok = true;
            if (packet->stream_index == m_videoIn)
                ok = DecodeVideo(packet.get(), frame.get());
            else if (packet->stream_index == m_audioIn)
                ok = DecodeAudio(packet.get(), frame.get());
            av_packet_unref(packet.get());
            if (!ok)
                return ClipCopyResult::Failed;
        }
        // What the decoders and encoders still hold.
        if (!DecodeVideo(nullptr, frame.get()) || !Encode(m_videoEncoder.get(), nullptr))
            return ClipCopyResult::Failed;
        if (m_audioIn >= 0) {
            if (!DecodeAudio(nullptr, frame.get()) || !EncodeAudio(true) ||
                !Encode(m_audioEncoder.get(), nullptr))
                return ClipCopyResult::Failed;
        }
        return m_cancelled ? ClipCopyResult::Cancelled : ClipCopyResult::Made;
    }

    bool DecodeVideo(const AVPacket* packet, AVFrame* frame) {
        // A damaged packet is passed over as players pass over it.
        if (avcodec_send_packet(m_videoDecoder.get(), packet) < 0 && packet)
            return true;
        while (avcodec_receive_frame(m_videoDecoder.get(), frame) >= 0) {
            const bool ok = EncodeVideoFrame(frame);
            av_frame_unref(frame);
            if (!ok)
                return false;
            if (m_cancelled)
                return true;
        }
        return true;
    }

    bool EncodeVideoFrame(const AVFrame* frame) {
        int64_t pts = frame->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE)
            pts = m_lastVideoPts == AV_NOPTS_VALUE ? 0 : m_lastVideoPts + 1;
        pts -= m_videoStart;
        // The encoder takes times that only go up.
        if (m_lastVideoPts != AV_NOPTS_VALUE && pts <= m_lastVideoPts)
            return true;
        m_lastVideoPts = pts;
        if (!ScalerFor(frame) || av_frame_make_writable(m_scaled.get()) < 0 ||
            sws_scale_frame(m_scaler.get(), m_scaled.get(), frame) < 0)
            return false;
        m_scaled->pts = pts;
        ++m_framesOut;
        return Encode(m_videoEncoder.get(), m_scaled.get());
    }

    // The scaler of frames of this size and format, made again only when they change (a clip
    // may change its size midway). It works in slices on every core, as the ffmpeg program's
    // scale filter does: on the thread that reads the clip and feeds the encoder, scaling
    // 1080p frames was half of what kept that thread busy for 70% of the copy, so that it,
    // not the encoder, could set the pace.
    bool ScalerFor(const AVFrame* frame) {
        if (m_scaler && frame->width == m_scalerWidth && frame->height == m_scalerHeight &&
            frame->format == m_scalerFormat)
            return true;
        m_scaler.reset(sws_alloc_context());
        SwsContext* scaler = m_scaler.get();
        if (!scaler)
            return false;
        av_opt_set_int(scaler, "srcw", frame->width, 0);
        av_opt_set_int(scaler, "srch", frame->height, 0);
        av_opt_set_int(scaler, "src_format", frame->format, 0);
        av_opt_set_int(scaler, "dstw", m_scaled->width, 0);
        av_opt_set_int(scaler, "dsth", m_scaled->height, 0);
        av_opt_set_int(scaler, "dst_format", AV_PIX_FMT_YUV420P, 0);
        av_opt_set_int(scaler, "sws_flags", SWS_BICUBIC, 0);
        av_opt_set_int(scaler, "threads", 0, 0); // as many as there are cores
        if (sws_init_context(scaler, nullptr, nullptr) < 0) {
            m_scaler.reset();
            return false;
        }
        m_scalerWidth = frame->width;
        m_scalerHeight = frame->height;
        m_scalerFormat = frame->format;
        return true;
    }

    bool DecodeAudio(const AVPacket* packet, AVFrame* frame) {
        if (avcodec_send_packet(m_audioDecoder.get(), packet) < 0 && packet)
            return true;
        while (avcodec_receive_frame(m_audioDecoder.get(), frame) >= 0) {
            const bool ok = Resample(frame) && EncodeAudio(false);
            av_frame_unref(frame);
            if (!ok)
                return false;
        }
        return true;
    }

    bool Resample(const AVFrame* frame) {
        const AVCodecContext* encoder = m_audioEncoder.get();
        const int room = swr_get_out_samples(m_resampler.get(), frame->nb_samples);
        if (room <= 0)
            return true;
        Frame converted(av_frame_alloc());
        converted->format = encoder->sample_fmt;
        converted->nb_samples = room;
        av_channel_layout_copy(&converted->ch_layout, &encoder->ch_layout);
        converted->sample_rate = encoder->sample_rate;
        if (av_frame_get_buffer(converted.get(), 0) < 0)
            return false;
        const int samples =
            swr_convert(m_resampler.get(), converted->data, room,
                        const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        if (samples < 0)
            return false;
        return av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void**>(converted->data),
                                   samples) >= samples;
    }

    // The sound gathered so far, in the encoder's frame size (and, at the end, what is left).
    bool EncodeAudio(bool last) {
        AVCodecContext* encoder = m_audioEncoder.get();
        const int frameSize = encoder->frame_size > 0 ? encoder->frame_size : 1024;
        while (av_audio_fifo_size(m_fifo.get()) >= frameSize ||
               (last && av_audio_fifo_size(m_fifo.get()) > 0)) {
            const int samples = std::min(frameSize, av_audio_fifo_size(m_fifo.get()));
            Frame frame(av_frame_alloc());
            frame->format = encoder->sample_fmt;
            frame->nb_samples = samples;
            av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
            frame->sample_rate = encoder->sample_rate;
            if (av_frame_get_buffer(frame.get(), 0) < 0 ||
                av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void**>(frame->data), samples) <
                    samples)
                return false;
            frame->pts = m_audioSamples;
            m_audioSamples += samples;
            if (!Encode(encoder, frame.get()))
                return false;
        }
        return true;
    }

    bool Encode(AVCodecContext* encoder, const AVFrame* frame) {
        if (avcodec_send_frame(encoder, frame) < 0)
            return false;
        AVStream* stream = encoder == m_videoEncoder.get() ? m_videoOut : m_audioOut;
        Packet packet(av_packet_alloc());
        while (true) {
            const int received = avcodec_receive_packet(encoder, packet.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            if (received < 0)
                return false;
            av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(m_output.get(), packet.get()) < 0)
                return false;
        }
    }

    const std::atomic<bool>& m_cancelled;
    Input m_input;
    int m_videoIn = -1;
    int m_audioIn = -1;
    Codec m_videoDecoder;
    Codec m_audioDecoder;
    Output m_output;
    Codec m_videoEncoder;
    Codec m_audioEncoder;
    AVStream* m_videoOut = nullptr;
    AVStream* m_audioOut = nullptr;
    Frame m_scaled;
    Scaler m_scaler;
    int m_scalerWidth = 0;
    int m_scalerHeight = 0;
    int m_scalerFormat = AV_PIX_FMT_NONE;
    Resampler m_resampler;
    Fifo m_fifo;
    int64_t m_videoStart = 0;
    int64_t m_lastVideoPts = AV_NOPTS_VALUE;
    int64_t m_audioSamples = 0;
    qint64 m_framesOut = 0;
};

// The file's permissions with the read and write bits for others and the group taken away
// where the clip does not give them.
void NoMoreReadableThan(const QString& source, const QString& copy) {
    const QFile::Permissions clip = QFile::permissions(source);
    QFile::Permissions made = QFile::permissions(copy);
    for (const auto& [read, write] :
         {std::pair{QFile::ReadGroup, QFile::WriteGroup}, {QFile::ReadOther, QFile::WriteOther}}) {
        if (!(clip & read))
            made &= ~QFile::Permissions(read | write);
    }
    QFile::setPermissions(copy, made);
}

} // namespace

bool ClipsSupported() {
    return true;
}

ClipCopyResult MakeClipCopy(const QString& source, const QString& part, const QString& target,
                            const std::atomic<bool>& cancelled) {
    ffmpeg::Quiet();
    ClipCopyResult result;
    {
        ClipCopier copier(cancelled);
        result = copier.Run(source, part);
    }
    std::error_code error;
    const std::filesystem::path partPath(part.toStdU16String());
    if (result == ClipCopyResult::Made) {
        NoMoreReadableThan(source, part);
        std::filesystem::rename(partPath, std::filesystem::path(target.toStdU16String()), error);
        if (!error)
            return result;
        result = ClipCopyResult::Failed;
    }
    std::filesystem::remove(partPath, error);
    return result;
}
