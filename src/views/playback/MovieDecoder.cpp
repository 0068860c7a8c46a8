/*
 * Wraps FFmpeg, reached through a loaded function table, to turn one http(s) or allowed local
 * address into timed frames. open checks the scheme, opens the input with a protocol whitelist and
 * the shared interrupt flag, picks the best video and audio streams (or decodes a cover picture)
 * and sets up a resampler to the audio output's format. decodeFrames then reads packets and feeds
 * them to receiveVideo and receiveAudio, which convert timestamps to seconds from the stream start
 * and drop frames before a target that setPosition left. Every failure in open goes through close,
 * which releases whatever was made.
 */
#include "views/playback/MovieDecoder.h"

#include "platform/AudioOutput.h"
#include "platform/FfmpegLibrary.h"
#include "platform/Logging.h"
#include "platform/VideoFrameView.h"

#include <cmath>
#include <limits>

namespace {

// Every FFmpeg call goes through this table, so FfmpegLibrary::load must have succeeded first.
const FfmpegApi &ff()
{
    return FfmpegLibrary::api();
}

// FFmpeg polls this during blocking I/O; a nonzero result aborts the call.
int interruptCallback(void *opaque)
{
    return static_cast<std::atomic<bool> *>(opaque)->load() ? 1 : 0;
}

QString errorText(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    ff().av_strerror(code, buffer, sizeof buffer);
    return QString::fromUtf8(buffer);
}

} // namespace

// Without a flag a private one is made that nothing else can set, so opens and reads cannot be
// aborted from outside.
MovieDecoder::MovieDecoder(InterruptFlag interrupt)
    : m_interrupt(interrupt ? std::move(interrupt) : std::make_shared<std::atomic<bool>>(false))
{
}

MovieDecoder::~MovieDecoder()
{
    close();
}

QString MovieDecoder::schemeOf(const QString &path)
{
    const int colon = path.indexOf(u':');
    return colon < 0 ? QStringLiteral("file") : path.left(colon).toLower();
}

bool MovieDecoder::open(const QString &path, bool allowLocalFiles, QString *error)
{
    // Any earlier input is released first, so one decoder can be reopened.
    close();
    m_path = path;
    // Every failure path closes, so a failed open leaves nothing allocated and isOpen false.
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        close();
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no address"));
    const QString scheme = schemeOf(path);
    m_network = scheme != QLatin1String("file");
    QByteArray whitelist;
    QString location = path;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        // The whitelist also covers any nested opens FFmpeg makes for this input.
        whitelist = "http,https,tcp,tls";
    } else if (allowLocalFiles && scheme == QLatin1String("file")) {
        whitelist = "file";
        // "file:/tmp/a.mp4" becomes "/tmp/a.mp4".
        if (location.startsWith(QLatin1String("file:")))
            location = location.mid(5);
    } else {
        return fail(QStringLiteral("address not allowed: ") + scheme);
    }

    QString loadError;
    if (!FfmpegLibrary::load(&loadError))
        return fail(loadError);

    // The resampler targets the output's rate and channel count, so chunks can be copied straight
    // into the audio callback.
    const AudioOutput &output = AudioOutput::instance();
    m_outRate = output.sampleRate();
    m_outChannels = output.channels();

    m_format = ff().avformat_alloc_context();
    if (!m_format)
        return fail(QStringLiteral("out of memory"));
    // Set before the open, so a blocking connect is abortable too.
    m_format->interrupt_callback.callback = interruptCallback;
    m_format->interrupt_callback.opaque = m_interrupt.get();
    AVDictionary *options = nullptr;
    ff().av_dict_set(&options, "protocol_whitelist", whitelist.constData(), 0);
    if (m_network)
        ff().av_dict_set(&options, "rw_timeout", "20000000", 0);
    int rc = ff().avformat_open_input(&m_format, location.toUtf8().constData(), nullptr, &options);
    ff().av_dict_free(&options);
    if (rc < 0) {
        m_format = nullptr;   // freed by avformat_open_input on failure
        return fail(errorText(rc));
    }
    rc = ff().avformat_find_stream_info(m_format, nullptr);
    if (rc < 0)
        return fail(errorText(rc));

    // Subtitle streams are only counted.
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        if (m_format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE)
            ++m_subtitleStreams;
    }
    const int video = ff().av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video >= 0) {
        AVStream *stream = m_format->streams[video];
        // Decoded into m_artwork with a temporary codec context; the stream is not used for video.
        if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) {
            // A cover picture, not a video: decode it once for the artwork.
            AVCodecContext *ctx = nullptr;
            if (openCodec(video, &ctx, nullptr)) {
                AVFrame *frame = ff().av_frame_alloc();
                if (ff().avcodec_send_packet(ctx, &stream->attached_pic) >= 0
                    && ff().avcodec_receive_frame(ctx, frame) >= 0) {
                    SwsContext *sws = nullptr;
                    m_artwork = VideoFrameView::toImage(frame, {}, &sws);
                    ff().sws_freeContext(sws);
                }
                ff().av_frame_free(&frame);
                ff().avcodec_free_context(&ctx);
            }
        } else {
            QString why;
            if (openCodec(video, &m_video, &why))
                m_videoStream = video;
            else
                qCInfo(lcApp) << "video stream not decodable:" << why;
        }
    }
    const int audio = ff().av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (audio >= 0) {
        QString why;
        if (openCodec(audio, &m_audio, &why)) {
            AVChannelLayout outLayout;
            ff().av_channel_layout_default(&outLayout, m_outChannels);
            AVChannelLayout inLayout;
            // A codec that reports no layout is treated as stereo.
            if (m_audio->ch_layout.nb_channels > 0)
                ff().av_channel_layout_copy(&inLayout, &m_audio->ch_layout);
            else
                ff().av_channel_layout_default(&inLayout, 2);
            rc = ff().swr_alloc_set_opts2(&m_swr, &outLayout, AV_SAMPLE_FMT_FLT, m_outRate, &inLayout,
                                     m_audio->sample_fmt, m_audio->sample_rate, 0, nullptr);
            ff().av_channel_layout_uninit(&inLayout);
            ff().av_channel_layout_uninit(&outLayout);
            // A failed resampler or a zero sample rate drops the audio stream, leaving a
            // video-only decode.
            if (rc >= 0 && m_audio->sample_rate > 0 && ff().swr_init(m_swr) >= 0) {
                m_audioStream = audio;
            } else {
                ff().swr_free(&m_swr);
                ff().avcodec_free_context(&m_audio);
            }
        }
    }
    if (m_videoStream < 0 && m_audioStream < 0)
        return fail(QStringLiteral("no usable stream"));

    // Start time and frame rate come from the video stream if there is one, else from audio.
    const int timed = m_videoStream >= 0 ? m_videoStream : m_audioStream;
    const AVStream *stream = m_format->streams[timed];
    // Example: start_time 90000 in a 1/90000 time base gives 1.0 s, subtracted from every position
    // later.
    m_startTime = stream->start_time != AV_NOPTS_VALUE ? stream->start_time * av_q2d(stream->time_base) : 0;
    if (!std::isfinite(m_startTime))
        m_startTime = 0;
    // The container duration is in AV_TIME_BASE units (microseconds); unknown or zero lengths
    // report kUnknownDuration.
    if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0)
        m_duration = double(m_format->duration) / AV_TIME_BASE;
    else
        m_duration = kUnknownDuration;
    if (m_videoStream >= 0) {
        // Rates of 1000 or more are ignored and m_fps keeps its previous value.
        AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
        if (rate.num > 0 && rate.den > 0 && av_q2d(rate) < 1000)
            m_fps = av_q2d(rate);
    }
    // One frame and one packet are reused by every decode call.
    m_frame = ff().av_frame_alloc();
    m_packet = ff().av_packet_alloc();
    m_position = 0;
    m_eof = false;
    return true;
}

// Opens the decoder for stream into *ctx; on any failure *ctx is freed and nulled. An allocation
// or parameter failure leaves error untouched.
bool MovieDecoder::openCodec(int stream, AVCodecContext **ctx, QString *error)
{
    const AVCodecParameters *par = m_format->streams[stream]->codecpar;
    const AVCodec *codec = ff().avcodec_find_decoder(par->codec_id);
    if (!codec) {
        if (error)
            *error = QStringLiteral("no decoder");
        return false;
    }
    *ctx = ff().avcodec_alloc_context3(codec);
    if (!*ctx || ff().avcodec_parameters_to_context(*ctx, par) < 0) {
        ff().avcodec_free_context(ctx);
        return false;
    }
    (*ctx)->pkt_timebase = m_format->streams[stream]->time_base;
    (*ctx)->thread_count = m_threads;
    const int rc = ff().avcodec_open2(*ctx, codec, nullptr);
    if (rc < 0) {
        if (error)
            *error = errorText(rc);
        ff().avcodec_free_context(ctx);
        return false;
    }
    return true;
}

void MovieDecoder::close()
{
    // open loads the library before allocating anything, so unloaded means there is nothing to
    // free.
    if (!FfmpegLibrary::isLoaded())
        return;   // nothing can have been made
    ff().avcodec_free_context(&m_video);
    ff().avcodec_free_context(&m_audio);
    ff().swr_free(&m_swr);
    ff().av_frame_free(&m_frame);
    ff().av_packet_free(&m_packet);
    if (m_format)
        ff().avformat_close_input(&m_format);
    // Reset so validVideo and validAudio report false after a close.
    m_videoStream = m_audioStream = -1;
    m_subtitleStreams = 0;
    m_duration = 0;
    m_drained = false;
}

double MovieDecoder::toSeconds(qint64 pts, int stream) const
{
    // Example: pts 270000 in a 1/90000 time base with a 1.0 s start gives 2.0 s.
    return pts * av_q2d(m_format->streams[stream]->time_base) - m_startTime;
}

void MovieDecoder::setPosition(double seconds)
{
    if (!m_format)
        return;
    // NaN, infinite and negative targets seek to the start.
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    const double absolute = seconds + m_startTime;
    // Capped at half the qint64 range so the conversion cannot overflow; with stream -1 the target
    // is in AV_TIME_BASE units.
    const qint64 target = absolute * AV_TIME_BASE >= double(std::numeric_limits<qint64>::max() / 2)
                              ? std::numeric_limits<qint64>::max() / 2
                              : qint64(absolute * AV_TIME_BASE);
    // BACKWARD lands on a key frame at or before the target; a failed seek is only logged and the
    // state below is reset anyway.
    const int rc = ff().av_seek_frame(m_format, -1, target, AVSEEK_FLAG_BACKWARD);
    if (rc < 0)
        qCInfo(lcApp) << "seek failed:" << errorText(rc);
    if (m_video)
        ff().avcodec_flush_buffers(m_video);
    if (m_audio)
        ff().avcodec_flush_buffers(m_audio);
    // Closing and reinitialising the resampler drops samples it buffered from before the seek.
    if (m_swr) {
        ff().swr_close(m_swr);
        ff().swr_init(m_swr);
    }
    // Frames before the target are decoded but discarded; -1 means no skipping.
    m_skipVideoUntil = m_videoStream >= 0 ? seconds : -1;
    m_skipAudioUntil = m_audioStream >= 0 ? seconds : -1;
    m_nextVideoPos = m_nextAudioPos = seconds;
    m_drained = false;
    m_eof = false;
    m_position = seconds;
}

void MovieDecoder::receiveVideo(DecodedFrames &out, double &counted, bool &gotCounted, quint64 generation)
{
    while (ff().avcodec_receive_frame(m_video, m_frame) >= 0) {
        const qint64 pts = m_frame->best_effort_timestamp;
        // Frames without a timestamp continue where the previous frame ended.
        const double position = pts != AV_NOPTS_VALUE ? toSeconds(pts, m_videoStream) : m_nextVideoPos;
        // Duration comes from the packet, else one frame at m_fps; each repeat_pict adds half a
        // frame. Example at 25 fps with no packet duration and repeat_pict 1: 0.04 + 0.02 = 0.06
        // s.
        double duration = m_frame->pkt_duration > 0 ? m_frame->pkt_duration * av_q2d(m_format->streams[m_videoStream]->time_base)
                                                     : 1.0 / m_fps;
        duration += m_frame->repeat_pict * 0.5 / m_fps;
        // Non-finite, non-positive or over-10-second durations fall back to one frame.
        if (!std::isfinite(duration) || duration <= 0 || duration > 10)
            duration = 1.0 / m_fps;
        m_nextVideoPos = position + duration;
        // A frame is dropped while its midpoint lies before the target: with target 10.0 and 0.04
        // s frames, one at 9.97 (midpoint 9.99) goes, one at 9.99 (10.01) stays, and every later
        // frame is kept.
        if (m_skipVideoUntil >= 0 && position + duration / 2 < m_skipVideoUntil) {
            ff().av_frame_unref(m_frame);
            continue;
        }
        m_skipVideoUntil = -1;
        VideoFrame frame;
        // The frame takes its own reference before m_frame is unreferenced; a null result drops
        // the frame.
        frame.frame = VideoFrame::reference(m_frame);
        frame.position = position;
        frame.duration = duration;
        frame.generation = generation;
        ff().av_frame_unref(m_frame);
        if (!frame.frame)
            continue;
        m_position = position;
        out.video.append(frame);
        counted += duration;
        gotCounted = true;
    }
}

void MovieDecoder::receiveAudio(DecodedFrames &out, double &counted, bool &gotCounted, quint64 generation)
{
    while (ff().avcodec_receive_frame(m_audio, m_frame) >= 0) {
        const qint64 pts = m_frame->best_effort_timestamp;
        const double position = pts != AV_NOPTS_VALUE ? toSeconds(pts, m_audioStream) : m_nextAudioPos;
        // An upper bound on output samples per channel for this input; the chunk is shrunk to what
        // swr_convert returned.
        const int maxOut = ff().swr_get_out_samples(m_swr, m_frame->nb_samples);
        AudioChunk chunk;
        if (maxOut > 0) {
            chunk.samples.resize(size_t(maxOut) * size_t(m_outChannels));
            uint8_t *dst = reinterpret_cast<uint8_t *>(chunk.samples.data());
            const int got = ff().swr_convert(m_swr, &dst, maxOut, const_cast<const uint8_t **>(m_frame->extended_data),
                                        m_frame->nb_samples);
            chunk.samples.resize(size_t(std::max(got, 0)) * size_t(m_outChannels));
        }
        ff().av_frame_unref(m_frame);
        chunk.position = position;
        // Example: 1024 sample frames at 48000 Hz give about 0.0213 s.
        chunk.duration = double(chunk.samples.size() / size_t(m_outChannels)) / m_outRate;
        chunk.generation = generation;
        m_nextAudioPos = position + chunk.duration;
        // Empty chunks (the resampler held the samples back) still advance m_nextAudioPos but are
        // not queued.
        if (chunk.samples.empty())
            continue;
        // Unlike video, a chunk is dropped only if it ends at or before the target.
        if (m_skipAudioUntil >= 0 && position + chunk.duration <= m_skipAudioUntil)
            continue;
        m_skipAudioUntil = -1;
        // Audio sets the position and counts toward minDuration only when there is no video.
        if (m_videoStream < 0) {
            m_position = position;
            counted += chunk.duration;
            gotCounted = true;
        }
        out.audio.append(std::move(chunk));
    }
}

// Reads packets until the requested amount is decoded, the interrupt flag is set or the input
// ends; packets of other streams, and audio when not wanted, are released unread.
DecodedFrames MovieDecoder::decodeFrames(double minDuration, quint64 generation)
{
    DecodedFrames out;
    if (!m_format || m_eof)
        return out;
    double counted = 0;
    bool gotCounted = false;
    const bool audioWanted = m_wantsAudio && m_audio;
    // Nothing to decode: mark the end right away so callers stop asking.
    if (m_videoStream < 0 && !audioWanted) {
        m_eof = true;
        return out;
    }
    while (true) {
        const int rc = ff().av_read_frame(m_format, m_packet);
        if (rc < 0) {
            // The end, or a read error, which ends the stream as well: drain what the decoders hold.
            if (rc != AVERROR_EOF)
                qCInfo(lcApp) << "stream read ended:" << errorText(rc);
            // An empty packet flushes each decoder; m_drained allows one flush until setPosition
            // resets it.
            if (!m_drained) {
                m_drained = true;
                if (m_video && ff().avcodec_send_packet(m_video, nullptr) >= 0)
                    receiveVideo(out, counted, gotCounted, generation);
                if (audioWanted && ff().avcodec_send_packet(m_audio, nullptr) >= 0)
                    receiveAudio(out, counted, gotCounted, generation);
            }
            m_eof = true;
            break;
        }
        if (m_packet->stream_index == m_videoStream) {
            if (ff().avcodec_send_packet(m_video, m_packet) >= 0)
                receiveVideo(out, counted, gotCounted, generation);
        } else if (m_packet->stream_index == m_audioStream && audioWanted) {
            if (ff().avcodec_send_packet(m_audio, m_packet) >= 0)
                receiveAudio(out, counted, gotCounted, generation);
        }
        ff().av_packet_unref(m_packet);
        // Example: minDuration 0.5 at 25 fps stops once 13 frames (0.52 s) came out; with 0 it
        // stops after the first packet that yields a counted frame.
        if (minDuration <= 0 ? gotCounted : counted > minDuration)
            break;
        // Checked after each packet, so a stop request ends a long fill early.
        if (m_interrupt->load())
            break;
    }
    return out;
}
