#pragma once

#include "views/playback/FrameBuffer.h"
#include "views/playback/PlaybackRules.h"

#include <QHash>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <atomic>
#include <memory>

class QThreadPool;
class ActivityIndicator;
class MovieDecoder;
class SerialQueue;
class Timer;
class VideoFrameView;

// Plays one recorded stream: opens it on the thread pool, decodes ahead on a thread of its own, shows
// the pictures on a clock on the main thread and, when it drives the sound, feeds the shared audio
// output. It has no controls; its owner drives it and hears its position reports.
class StreamPlayer : public QWidget
{
    Q_OBJECT
public:
    // The tuning keys and the report type differ between the two kinds of player.
    struct Traits
    {
        QString reportType;
        QString minBufferedKey;
        QString maxBufferedKey;
        QString disableDeinterlacingKey;
    };

    ~StreamPlayer() override;

    void play();
    void pause();
    void setMoviePosition(double seconds);

    bool isPlaying() const { return m_playing.load(); }
    bool hasDecoder() const { return m_decoder != nullptr; }
    bool isInterrupted() const { return m_interrupted; }
    bool isBuffered() const { return m_buffered.load(); }
    double moviePosition() const { return m_moviePosition.load(); }
    double duration() const;
    QString path() const { return m_path; }
    bool audioEnabled() const { return m_audioEnabled; }
    double minBufferedDuration() const { return m_minBuffered.load(); }
    double maxBufferedDuration() const { return m_maxBuffered.load(); }
    ActivityIndicator *activityIndicatorView() const { return m_spinner; }
    VideoFrameView *frameView() const { return m_frameView; }
    const MovieDecoder *decoder() const { return m_decoder.get(); }
    double audioPosition() const { return m_frames.audioPosition(); }
    // The decode thread has nothing to do: no decoding or seek runs or waits. A test moves the clock
    // only then, so no picture comes late for want of a machine's time.
    bool isDecoderIdle() const;

    // The view is going away: pause, remember a file's position, abort any blocking open or read, and
    // give the idle timer back the state it had when the view appeared. Only the first call counts.
    void viewWillDisappear();
    bool hiddenHUD() const { return m_hiddenHUD; }
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void didReceiveMemoryWarning();
    // Paces this player by the other's clock: the one that falls behind catches up.
    void shareClockWith(StreamPlayer *other) { m_correction = other->m_correction; }

    // Local files may be opened only by the player's own tests and benchmarks.
    static void setAllowLocalFiles(bool allow);
    // The threads streams are opened on: the open waits on the network for as long as the server
    // takes, so it has threads of its own, apart from Qt's global pool, which painting uses.
    static QThreadPool &openThreads();

signals:
    void positionReported(double position, double duration, const QString &type);
    void exchangeVideoCourseware(bool fromCourseVideo);
    void hideBottomBar();
    // The open finished: with a decoder or without.
    void opened(bool ok);

protected:
    StreamPlayer(const QString &path, const QVariantMap &parameters, bool audioEnabled, Traits traits,
                 QWidget *parent);

    // The class's table of saved positions, path to seconds.
    virtual QHash<QString, float> &savedPositions() = 0;
    // The decoder arrived while the spinner ran (the view was shown first).
    virtual void startOnArrival() { restorePlay(); }
    virtual void singleTap() {}
    virtual void doubleTap() {}
    // A stream without video shows this until a cover picture comes.
    virtual QImage placeholderPicture() const { return {}; }

    void restorePlay();
    void updatePosition(double position, bool playMode);

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setMovieDecoder(std::shared_ptr<MovieDecoder> decoder, const QString &error);
    void setupPresentView();
    void viewDidAppear();
    void showHUD(bool show);
    void tick();
    double tickCorrection();
    double presentFrame();
    void updateHUD();
    void asyncDecodeFrames();
    void decodeTask(const std::shared_ptr<MovieDecoder> &decoder, double chunk, quint64 generation);
    bool addFrames(DecodedFrames &&frames, quint64 generation);
    void freeBufferedFrames();
    void enableAudio(bool on);
    void closeForMemory();
    static double nowSeconds();

    QString m_path;
    QVariantMap m_parameters;
    Traits m_traits;
    bool m_audioEnabled;
    std::shared_ptr<std::atomic<bool>> m_interruptFlag;
    std::shared_ptr<MovieDecoder> m_decoder;
    std::unique_ptr<SerialQueue> m_decodeQueue;
    FrameBuffer m_frames;

    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_decoding{false};
    std::atomic<bool> m_buffered{false};
    std::atomic<double> m_moviePosition{0};
    std::atomic<double> m_minBuffered{0};
    std::atomic<double> m_maxBuffered{0};
    bool m_interrupted = false;
    bool m_disableUpdateHUD = false;
    bool m_appeared = false;
    bool m_disappeared = false;
    bool m_hiddenHUD = false;
    bool m_savedIdleTimer = false;
    bool m_wasPlayingOnResign = false;
    bool m_releaseEndsDoubleTap = false;
    quint64 m_tickCounter = 0;
    // Players that play together keep one drift anchor, so they converge on one stream clock.
    std::shared_ptr<PlaybackRules::TickCorrection> m_correction = std::make_shared<PlaybackRules::TickCorrection>();
    // A seek waits 0.1 s; only the last one asked for runs, in the play mode that holds by then.
    quint64 m_seekToken = 0;
    bool m_seekPending = false;
    bool m_seekPlayMode = false;

    Timer *m_tickTimer;
    Timer *m_tapTimer;
    ActivityIndicator *m_spinner;
    VideoFrameView *m_frameView;
    static inline bool s_allowLocalFiles = false;
};

// What each kind of player has of its own: its factory and its table of saved positions.
template <typename Kind>
class StreamPlayerKind : public StreamPlayer
{
public:
    static Kind *movieViewControllerWithContentPath(const QString &path, const QVariantMap &parameters,
                                                    bool audioEnabled, QWidget *parent = nullptr)
    {
        return new Kind(path, parameters, audioEnabled, parent);
    }
    static QHash<QString, float> &positions()
    {
        static QHash<QString, float> table;
        return table;
    }

protected:
    using StreamPlayer::StreamPlayer;
    QHash<QString, float> &savedPositions() override { return positions(); }
};
