/*
 * Plays one stream. The constructor opens a MovieDecoder on a thread pool of its own and hands it
 * to the main thread, then a per-player SerialQueue decodes frames into m_frames while a
 * single-shot tick timer presents video frames, tracks buffering against the min and max limits
 * and reports the position. Seeks move m_frames to a new generation, so frames and replies tagged
 * with an older one are ignored. Audio is pulled from the same frame store through AudioOutput's
 * callback. Appearing, app activity changes, memory warnings and disappearing play, pause, save
 * positions or close the decoder, and the shared interrupt flag stops the decoder's work once the
 * player goes.
 */
#include "views/playback/StreamPlayer.h"

#include "platform/ActivityIndicator.h"
#include "platform/AlertPopup.h"
#include "platform/ApplicationState.h"
#include "platform/AudioOutput.h"
#include "platform/Clock.h"
#include "platform/IdleTimer.h"
#include "platform/Logging.h"
#include "platform/MemoryWarning.h"
#include "platform/VideoFrameView.h"
#include "views/playback/MovieDecoder.h"
#include "views/playback/SerialQueue.h"

#include <QApplication>
#include <QMouseEvent>
#include <QThreadPool>

#include <cmath>

namespace {

// Only numeric and bool variants count, so a string such as "2" in the parameters is ignored
// rather than parsed; true becomes 1.
std::optional<double> numberOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

} // namespace

StreamPlayer::StreamPlayer(const QString &path, const QVariantMap &parameters, bool audioEnabled,
                           Traits traits, QWidget *parent)
    : QWidget(parent),
      m_path(path),
      m_parameters(parameters),
      m_traits(std::move(traits)),
      m_audioEnabled(audioEnabled),
      m_interruptFlag(std::make_shared<std::atomic<bool>>(false)),
      m_tickTimer(new Timer(this)),
      m_tapTimer(new Timer(this)),
      m_spinner(new ActivityIndicator(this)),
      m_frameView(new VideoFrameView(this))
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    // Kept at the bottom of the stacking order so the spinner stays above the picture.
    m_frameView->lower();
    m_tickTimer->setSingleShot(true);
    connect(m_tickTimer, &Timer::timeout, this, &StreamPlayer::tick);
    m_tapTimer->setSingleShot(true);
    // The single tap waits one double-click interval, so a second click within it can cancel it
    // (see eventFilter).
    m_tapTimer->setInterval(QApplication::doubleClickInterval());
    connect(m_tapTimer, &Timer::timeout, this, [this] { singleTap(); });
    connect(&MemoryWarning::instance(), &MemoryWarning::received, this, &StreamPlayer::didReceiveMemoryWarning);

    // The open blocks, so it runs on a thread of the players' own (not Qt's global pool, which
    // painting uses and the end of the program waits for); the decoder comes back to the main thread
    // queued, and only if this player still exists then. The interrupt flag outlives the player.
    auto decoder = std::make_shared<MovieDecoder>(m_interruptFlag);
    decoder->setWantsAudio(audioEnabled);
    // A fractional thread count is truncated, e.g. 2.7 gives 2.
    if (auto threads = numberOf(m_parameters.value(QStringLiteral("threads"))))
        decoder->setThreadCount(int(*threads));
    // The QPointer lets the queued reply find out whether the player was deleted while the open
    // ran.
    auto guard = std::make_shared<QPointer<StreamPlayer>>(this);
    // Read now, so a later setAllowLocalFiles call does not affect an open already started.
    const bool allowLocal = s_allowLocalFiles;
    openThreads().start([decoder, guard, path, allowLocal] {
        QString error;
        const bool ok = decoder->open(path, allowLocal, &error);
        // Queued to qApp, so the reply runs on the main thread even if the player is gone; the
        // guard then decides.
        QMetaObject::invokeMethod(qApp, [decoder, guard, ok, error] {
            if (StreamPlayer *player = guard->data())
                player->setMovieDecoder(ok ? decoder : nullptr, error);
        }, Qt::QueuedConnection);
    });
}

QThreadPool &StreamPlayer::openThreads()
{
    // Never destroyed, so never waited for when the program ends; an open under way is interrupted
    // with its player.
    static QThreadPool *pool = [] {
        auto *threads = new QThreadPool;
        threads->setObjectName(QStringLiteral("stream-open"));
        return threads;
    }();
    return *pool;
}

StreamPlayer::~StreamPlayer()
{
    // Setting both flags before the queue is reset makes a running decodeTask loop leave at its
    // next check, so the join does not wait for a whole decode.
    m_interrupted = true;
    m_interruptFlag->store(true);
    m_playing = false;
    // Removes the audio callback, which captures this, before the members go.
    enableAudio(false);
    m_decodeQueue.reset();   // joins: no task touches the lists after this
}

void StreamPlayer::setAllowLocalFiles(bool allow)
{
    s_allowLocalFiles = allow;
}

double StreamPlayer::duration() const
{
    return m_decoder ? m_decoder->duration() : 0;
}

double StreamPlayer::nowSeconds()
{
    // The steady clock, not the time of day, so a clock set by the user never skews the pace; and the
    // test's time when a test drives the clock, as the tick timer does.
    return Clock::steadyNs() / 1e9;
}

bool StreamPlayer::isDecoderIdle() const
{
    // True before a decoder has opened, since there is no queue yet.
    return !m_decodeQueue || m_decodeQueue->isIdle();
}

void StreamPlayer::setMovieDecoder(std::shared_ptr<MovieDecoder> decoder, const QString &error)
{
    // On a failed open the alert shows only if the player appeared, is still visible and was not
    // interrupted; opened(false) is emitted in every case.
    if (!decoder) {
        qCInfo(lcApp) << "stream not opened:" << error;
        if (m_appeared && isVisible()) {
            m_spinner->stopAnimating();
            if (!m_interrupted)
                AlertPopup::showMessage(QStringLiteral("教室视频不存在！"), QStringLiteral("确定"),
                                        QStringLiteral("提示"));
        }
        emit opened(false);
        return;
    }
    m_decoder = std::move(decoder);
    // The queue is created only with a decoder, so updatePosition and asyncDecodeFrames do nothing
    // until the open finishes.
    m_decodeQueue = std::make_unique<SerialQueue>();
    m_frames.configure(m_decoder->validVideo(), m_decoder->validAudio(), m_audioEnabled);

    // Parameters override the PlaybackRules defaults; a max below the min becomes twice the min,
    // e.g. min 4 and max 2 give max 8. That check runs only when parameters were passed.
    auto limits = PlaybackRules::bufferLimits(m_decoder->isNetwork(), m_decoder->validVideo());
    if (!m_parameters.isEmpty()) {
        if (auto v = numberOf(m_parameters.value(m_traits.minBufferedKey)))
            limits.minDuration = *v;
        if (auto v = numberOf(m_parameters.value(m_traits.maxBufferedKey)))
            limits.maxDuration = *v;
        if (auto v = numberOf(m_parameters.value(m_traits.disableDeinterlacingKey)))
            m_decoder->setDisableDeinterlacing(*v != 0);
        if (limits.maxDuration < limits.minDuration)
            limits.maxDuration = limits.minDuration * 2;
    }
    m_minBuffered = limits.minDuration;
    m_maxBuffered = limits.maxDuration;

    setupPresentView();
    // The spinner runs only if viewDidAppear came before the open finished, so playback starts
    // here; otherwise viewDidAppear's restorePlay starts it later.
    if (m_spinner->isAnimating()) {
        m_spinner->stopAnimating();
        startOnArrival();
    }
    emit opened(true);
}

void StreamPlayer::setupPresentView()
{
    // Tap handling goes on the frame view only for video; a sound-only stream shows its artwork or
    // placeholderPicture centred instead.
    if (m_decoder->validVideo()) {
        m_frameView->setMode(VideoFrameView::Mode::AspectFit);
        m_frameView->installEventFilter(this);
    } else {
        m_frameView->setMode(VideoFrameView::Mode::Center);
        const QImage artwork = m_decoder->artwork();
        m_frameView->setImage(artwork.isNull() ? placeholderPicture() : artwork);
    }
    m_frameView->lower();
}

void StreamPlayer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // viewDidAppear runs on the first show only, not on later hide and show cycles.
    if (!m_appeared) {
        m_appeared = true;
        viewDidAppear();
    }
}

void StreamPlayer::viewDidAppear()
{
    // Taken before showHUD changes the idle timer, so viewWillDisappear can put it back.
    m_savedIdleTimer = IdleTimer::isDisabled();
    showHUD(true);
    if (m_decoder)
        restorePlay();
    else
        m_spinner->startAnimating();
    ApplicationState &state = ApplicationState::instance();
    connect(&state, &ApplicationState::resignedActive, this, &StreamPlayer::applicationWillResignActive,
            Qt::UniqueConnection);
    connect(&state, &ApplicationState::becameActive, this, &StreamPlayer::applicationDidBecomeActive,
            Qt::UniqueConnection);
}

void StreamPlayer::showHUD(bool show)
{
    // The idle timer is disabled exactly while the HUD is hidden.
    m_hiddenHUD = !show;
    IdleTimer::setDisabled(m_hiddenHUD);
}

void StreamPlayer::applicationWillResignActive()
{
    // A pending seek that will resume playing counts as playing, since m_playing is false during a
    // seek.
    m_wasPlayingOnResign = m_playing || (m_seekPending && m_seekPlayMode);
    showHUD(true);
    // During a pending seek, pause makes the seek land paused.
    pause();
}

void StreamPlayer::applicationDidBecomeActive()
{
    showHUD(false);
    // Only what was playing plays on; a player the user paused stays paused.
    if (m_wasPlayingOnResign)
        play();
    m_wasPlayingOnResign = false;
}

void StreamPlayer::viewWillDisappear()
{
    // Only the first call acts.
    if (m_disappeared)
        return;
    m_disappeared = true;
    ApplicationState::instance().disconnect(this);
    m_spinner->stopAnimating();
    if (m_decoder) {
        pause();
        const double position = m_moviePosition;
        // A position of 0 or a stream at its end forgets the saved position; network streams never
        // store one.
        if (position == 0 || m_decoder->isEOF())
            savedPositions().remove(m_path);
        else if (!m_decoder->isNetwork())
            savedPositions().insert(m_path, float(position));
    }
    // A view that never appeared remembered nothing to give back.
    if (m_appeared)
        IdleTimer::setDisabled(m_savedIdleTimer);
    m_buffered = false;
    // After this, play refuses to start and a late failed open shows no alert; the shared flag
    // also reaches the decoder and the decode loop.
    m_interrupted = true;
    m_interruptFlag->store(true);
}

void StreamPlayer::restorePlay()
{
    if (!m_decoder)
        return;
    // A saved position resumes there and plays; otherwise playback starts wherever the decoder is.
    const auto saved = savedPositions().constFind(m_decoder->path());
    if (saved != savedPositions().constEnd())
        updatePosition(*saved, true);
    else
        play();
}

void StreamPlayer::play()
{
    // During a seek, play only records that the seek should end in playing.
    if (m_seekPending) {
        m_seekPlayMode = true;
        return;
    }
    // Also refuses streams with neither video nor audio, and players already interrupted.
    if (m_playing || !m_decoder || (!m_decoder->validVideo() && !m_decoder->validAudio()) || m_interrupted)
        return;
    m_playing = true;
    m_disableUpdateHUD = false;
    m_correction->correctionTime = 0;
    m_tickCounter = 0;
    asyncDecodeFrames();
    // One chain of ticks per player: restarting the one timer replaces any tick still waiting.
    m_tickTimer->start(100);
    if (m_decoder->validAudio() && m_audioEnabled)
        enableAudio(true);
}

void StreamPlayer::pause()
{
    if (m_seekPending)
        m_seekPlayMode = false;
    if (!m_playing)
        return;
    m_playing = false;
    enableAudio(false);
}

void StreamPlayer::enableAudio(bool on)
{
    AudioOutput &output = AudioOutput::instance();
    if (on && m_decoder && m_decoder->validAudio()) {
        output.setCallback(this, [this](float *data, int frames, int channels) {
            m_frames.fillAudio(data, frames, channels, m_moviePosition, m_buffered.load());
        });
        output.play();
    } else if (output.hasCallback(this)) {
        output.pause(this);
        output.clearCallback(this);
    }
}

void StreamPlayer::setMoviePosition(double seconds)
{
    if (!m_decoder)
        return;
    // A pending seek's intended mode carries over. Playing, then seeking to 10 and to 20 within
    // 100 ms: the second call sees m_playing false but m_seekPlayMode true, so the seek to 20
    // resumes playing.
    const bool playMode = m_seekPending ? m_seekPlayMode : m_playing.load();
    m_playing = false;
    m_disableUpdateHUD = true;
    enableAudio(false);
    // The new generation makes frames still being decoded for the old position get ignored.
    m_frames.nextGeneration();
    m_seekPending = true;
    m_seekPlayMode = playMode;
    // Only the last seek within 100 ms runs: each call bumps the token, and earlier timers see a
    // mismatch and return.
    const quint64 token = ++m_seekToken;
    Clock::callLater(100, this, [this, seconds, token] {
        if (token != m_seekToken)
            return;
        m_seekPending = false;
        updatePosition(seconds, m_seekPlayMode);
    });
}

void StreamPlayer::updatePosition(double position, bool playMode)
{
    if (!m_decoder || !m_decodeQueue)
        return;
    m_playing = false;
    enableAudio(false);
    // Buffers are freed before the seek is posted, and the queue runs it after any decode task
    // already waiting.
    freeBufferedFrames();
    const double target = PlaybackRules::clampSeek(position, m_decoder->duration());
    const quint64 generation = m_frames.generation();
    std::shared_ptr<MovieDecoder> decoder = m_decoder;
    m_decodeQueue->post([this, decoder, target, playMode, generation] {
        decoder->setPosition(target);
        // When paused, one chunk is decoded right away so the new position has a picture to
        // present.
        if (!playMode && (decoder->validVideo() || decoder->validAudio())) {
            DecodedFrames frames = decoder->decodeFrames(0, generation);
            if (!frames.isEmpty())
                addFrames(std::move(frames), generation);
        }
        // The decoder's actual position is reported, which can differ from the target.
        const double at = decoder->position();
        // With this as the context, Qt drops the queued call if the player is deleted first.
        QMetaObject::invokeMethod(this, [this, at, playMode, generation] {
            if (generation != m_frames.generation())
                return;   // a later seek took over
            m_moviePosition = at;
            if (playMode) {
                play();
            } else {
                m_disableUpdateHUD = false;
                presentFrame();
                updateHUD();
            }
        }, Qt::QueuedConnection);
    });
}

void StreamPlayer::freeBufferedFrames()
{
    // The generation moves first, so frames from the old one are skipped by presentFrame and end
    // decodeTask's loop.
    m_frames.nextGeneration();
    m_frames.clear();
}

void StreamPlayer::asyncDecodeFrames()
{
    // exchange makes this a no-op while a decode task is queued or running; decodeTask clears the
    // flag at its end.
    if (!m_decodeQueue || m_decoding.exchange(true))
        return;
    const double chunk = m_decoder->isNetwork() ? 0.0 : 0.1;
    const quint64 generation = m_frames.generation();
    m_decodeQueue->post([this, decoder = m_decoder, chunk, generation] { decodeTask(decoder, chunk, generation); });
}

void StreamPlayer::decodeTask(const std::shared_ptr<MovieDecoder> &decoder, double chunk, quint64 generation)
{
    // Runs on the decode thread; the destructor joins it before anything it uses goes.
    if (m_playing && !m_interruptFlag->load() && decoder) {
        while (decoder->validVideo() || decoder->validAudio()) {
            DecodedFrames frames = decoder->decodeFrames(chunk, generation);
            if (frames.isEmpty() || !addFrames(std::move(frames), generation))
                break;
            if (generation != m_frames.generation() || m_interruptFlag->load())
                break;
        }
    }
    // Cleared only after the loop, so tick takes EOF as the end only once no task can add more
    // frames.
    m_decoding = false;
}

bool StreamPlayer::addFrames(DecodedFrames &&frames, quint64 generation)
{
    const double buffered = m_frames.add(std::move(frames), generation);
    // False ends the decode loop when paused or once the buffer reaches the max; e.g. with a max
    // of 4 s, 4.2 s buffered stops it.
    return m_playing && buffered < m_maxBuffered;
}

double StreamPlayer::tickCorrection()
{
    return m_correction->next(m_moviePosition, nowSeconds(), m_buffered);
}

void StreamPlayer::tick()
{
    if (!m_decoder)
        return;
    const bool validVideo = m_decoder->validVideo();
    const bool validAudio = m_decoder->validAudio();
    // The end: the reader is done and the last frames it made are queued.
    const bool atEnd = m_decoder->isEOF() && !m_decoding;
    // Buffering ends once more than the minimum is queued or nothing more will come; e.g. with a
    // min of 2 s, 2.1 s resumes playback.
    if (m_buffered && (m_frames.bufferedDuration() > m_minBuffered || atEnd)) {
        m_correction->correctionTime = 0;
        m_buffered = false;
        m_spinner->stopAnimating();
    }
    // While buffering no frame is shown, and the next delay comes from the correction alone.
    const double interval = m_buffered ? 0 : presentFrame();
    if (m_playing) {
        const int left = (validVideo ? m_frames.videoCount() : 0) + (validAudio ? m_frames.audioCount() : 0);
        if (left > 0) {
            if (m_frames.bufferedDuration() <= m_minBuffered)
                asyncDecodeFrames();
        } else {
            if (atEnd) {
                pause();
                updateHUD();
                return;
            }
            // The spinner shows only when a minimum is set; with a minimum of 0, as after a memory
            // warning, it just decodes.
            if (m_minBuffered > 0 && !m_buffered) {
                m_buffered = true;
                m_spinner->startAnimating();
            }
            asyncDecodeFrames();
        }
        // The delay is the frame's duration plus the correction, kept between 10 ms and 10 s; e.g.
        // a 0.04 s frame with a -0.01 correction gives 30 ms. The timer is re-armed only while
        // playing, so a paused player's ticks stop.
        const double next = std::max(0.01, interval + tickCorrection());
        m_tickTimer->start(int(std::lround(std::min(next, 10.0) * 1000)));
    }
    // The HUD updates every third tick; play resets the counter so the first tick reports.
    if (m_tickCounter++ % 3 == 0)
        updateHUD();
}

double StreamPlayer::presentFrame()
{
    if (!m_decoder)
        return 0;
    if (m_decoder->validVideo()) {
        std::optional<VideoFrame> frame = m_frames.takeVideo();
        // A frame from before the last seek is taken without being shown, and 0 makes the next
        // tick come after only the correction.
        if (!frame || frame->generation != m_frames.generation())
            return 0;
        m_frameView->setFrame(*frame);
        m_moviePosition = frame->position;
        return frame->duration;
    }
    if (m_decoder->validAudio()) {
        // For a sound-only stream, artwork found in the stream replaces the shown picture.
        if (std::optional<QImage> artwork = m_frames.takeArtwork(); artwork && !artwork->isNull())
            m_frameView->setImage(*artwork);
    }
    return 0;
}

void StreamPlayer::updateHUD()
{
    // Set during a seek, so the old position is not reported before the seek lands.
    if (m_disableUpdateHUD || !m_decoder)
        return;
    emit positionReported(m_moviePosition, m_decoder->duration(), m_traits.reportType);
}

void StreamPlayer::didReceiveMemoryWarning()
{
    if (!m_decoder)
        return;
    // While playing, the first warning drops the buffers and plays on with both limits at 0,
    // decoding one chunk per task; a warning at those limits closes the decoder and alerts. A
    // paused player closes at once.
    if (m_playing) {
        pause();
        freeBufferedFrames();
        if (m_maxBuffered > 0) {
            m_minBuffered = 0;
            m_maxBuffered = 0;
            play();
        } else {
            closeForMemory();
            AlertPopup::showMessage(QStringLiteral("Out of memory"), QStringLiteral("Close"),
                                    QStringLiteral("Failure"));
        }
    } else {
        freeBufferedFrames();
        closeForMemory();
    }
}

void StreamPlayer::closeForMemory()
{
    // The decode thread may still use the decoder; its last task closes it.
    std::shared_ptr<MovieDecoder> decoder = std::move(m_decoder);
    if (m_decodeQueue)
        m_decodeQueue->post([decoder] { decoder->close(); });
}

void StreamPlayer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_frameView->setGeometry(rect());
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

bool StreamPlayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_frameView) {
        if (event->type() == QEvent::MouseButtonRelease) {
            // The first click's release starts the single-tap timer and a double click stops it,
            // so singleTap fires only when no second click follows in time; the flag keeps the
            // double click's own release from restarting it.
            if (!m_releaseEndsDoubleTap)
                m_tapTimer->start();
            m_releaseEndsDoubleTap = false;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            m_tapTimer->stop();
            m_releaseEndsDoubleTap = true;
            doubleTap();
            // Returning true consumes the double click.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
