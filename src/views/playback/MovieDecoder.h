#pragma once

#include "platform/VideoFrame.h"

#include <QImage>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

// Interleaved 32-bit float samples at the audio output's rate and channel count.
struct AudioChunk
{
    std::vector<float> samples;
    double position = 0;
    double duration = 0;
    quint64 generation = 0;
};

struct DecodedFrames
{
    QList<VideoFrame> video;
    QList<AudioChunk> audio;
    QImage artwork;     // an album cover of a stream without video
    bool isEmpty() const { return video.isEmpty() && audio.isEmpty() && artwork.isNull(); }
};

// Demuxes and decodes one stream with FFmpeg. open() blocks and may run on any thread; after that the
// decoder is used by one thread at a time (the player's decode thread). Positions are seconds from the
// stream's start. The interrupt flag aborts a blocking open or read as soon as it is set.
class MovieDecoder
{
public:
    using InterruptFlag = std::shared_ptr<std::atomic<bool>>;
    // What a stream that does not tell its length reports.
    static constexpr double kUnknownDuration = 1e12;

    explicit MovieDecoder(InterruptFlag interrupt);
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder &) = delete;
    MovieDecoder &operator=(const MovieDecoder &) = delete;

    // Only http and https addresses, and the nested opens they make, unless local files are allowed
    // (the player's own tests and benchmarks).
    bool open(const QString &path, bool allowLocalFiles, QString *error);
    void close();
    bool isOpen() const { return m_format != nullptr; }

    // Frames until more than minDuration of video (of audio without video) came out, or fewer at the
    // end of the input; with 0, until the first packet that gives such a frame.
    DecodedFrames decodeFrames(double minDuration, quint64 generation = 0);
    // Seeks back to a key frame; frames before the target are decoded and thrown away.
    void setPosition(double seconds);
    double position() const { return m_position.load(); }
    bool isEOF() const { return m_eof.load(); }

    QString path() const { return m_path; }
    bool isNetwork() const { return m_network; }
    double duration() const { return m_duration; }
    double startTime() const { return m_startTime; }
    double frameRate() const { return m_fps; }
    bool validVideo() const { return m_videoStream >= 0; }
    bool validAudio() const { return m_audioStream >= 0; }
    bool validSubtitles() const { return false; }   // subtitles are never shown, so never decoded
    int subtitleStreamCount() const { return m_subtitleStreams; }
    QImage artwork() const { return m_artwork; }

    // Off: audio packets are skipped unread (a player that does not drive the sound needs none).
    void setWantsAudio(bool wants) { m_wantsAudio = wants; }
    void setDisableDeinterlacing(bool disable) { m_disableDeinterlacing = disable; }
    void setThreadCount(int threads) { m_threads = threads; }

    // "http", "https", "file", ... the text before the first ":", or "file" when there is none.
    static QString schemeOf(const QString &path);

private:
    bool openCodec(int stream, AVCodecContext **ctx, QString *error);
    void receiveVideo(DecodedFrames &out, double &counted, bool &gotCounted, quint64 generation);
    void receiveAudio(DecodedFrames &out, double &counted, bool &gotCounted, quint64 generation);
    double toSeconds(qint64 pts, int stream) const;

    InterruptFlag m_interrupt;
    QString m_path;
    AVFormatContext *m_format = nullptr;
    AVCodecContext *m_video = nullptr;
    AVCodecContext *m_audio = nullptr;
    SwrContext *m_swr = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    int m_videoStream = -1;
    int m_audioStream = -1;
    int m_subtitleStreams = 0;
    int m_threads = 0;
    int m_outRate = 48000;
    int m_outChannels = 2;
    bool m_network = false;
    bool m_wantsAudio = true;
    bool m_disableDeinterlacing = false;
    bool m_drained = false;
    double m_duration = 0;
    double m_startTime = 0;
    double m_fps = 25;
    double m_skipVideoUntil = -1;
    double m_skipAudioUntil = -1;
    double m_nextVideoPos = 0;
    double m_nextAudioPos = 0;
    QImage m_artwork;
    std::atomic<double> m_position{0};
    std::atomic<bool> m_eof{false};
};
