/*
 * Drives a voice note's play button: a tap toggles between start and stop, and a single-shot timer
 * ends playback after the note's stated length. start marks the view playing, bumps a run counter
 * and takes the recording from the file cache or downloads it, caching whatever arrives; a
 * download's answer plays only if its run is still the current one. play converts AMR to WAV when
 * it can and makes the player lazily, and stop deletes it. showPlaying swaps the still and moving
 * speaker icons and runs the three-frame animation; the stop_voice notification stops playback
 * from outside.
 */
#include "views/social/VoiceView.h"

#include "core/FaceText.h"
#include "media/voice/VoiceConversion.h"
#include "platform/Clock.h"
#include "platform/FileCache.h"
#include "platform/HttpClient.h"
#include "platform/ImageStore.h"
#include "platform/Logging.h"
#include "platform/NotificationCenter.h"
#include "platform/ServiceUrl.h"
#include "platform/VoicePlayer.h"
#include "widgets/BaseButton.h"
#include "widgets/BaseLabel.h"

#include <QLabel>
#include <QUrl>

#include <climits>
#include <cmath>

namespace {

constexpr int kButtonWidth = 142;
constexpr int kButtonHeight = 31;
// The speaker sits at the right end of the 142-wide button: x 110 plus width 30 reaches 140.
const QRect kIconFrame(110, 0, 30, 31);
// The three pictures go round once a second.
constexpr int kFrameMs = 333;

// Icons let mouse events through to the button beneath, so a tap on the speaker still toggles
// playback.
QLabel *icon(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setGeometry(kIconFrame);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(ImageStore::pixmap(name, kIconFrame.size()));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QString framePicture(int frame)
{
    return QStringLiteral("play%1").arg(frame);
}

} // namespace

VoiceView::VoiceView(QWidget *parent)
    : QWidget(parent)
    , m_button(new BaseButton(this))
    , m_imgStop(icon(QStringLiteral("play2"), m_button))
    , m_imgPlay(icon(framePicture(0), m_button))
    , m_time(BaseLabel::initLabel(QStringLiteral("20s"), FaceText::systemFont(13), QColor(137, 137, 137),
                                  Qt::AlignLeft | Qt::AlignVCenter, this))
    , m_animation(new Timer(this))
    , m_delayedStop(new Timer(this))
{
    m_button->setGeometry(0, 0, kButtonWidth, kButtonHeight);
    m_button->setBackgroundImage(QStringLiteral("play_bg"));
    m_button->setBackgroundImage(QStringLiteral("chat_input"), BaseButton::State::Highlighted);
    m_button->setSignal(kClass, OPERATE);
    m_button->setAccessibleName(QStringLiteral("播放语音"));
    m_imgPlay->hide();
    m_time->setGeometry(kButtonWidth + 3, 0, 200, kButtonHeight);

    // The moving speaker only moves while it shows: a cell's hidden one costs no timer.
    m_animation->setInterval(kFrameMs);
    connect(m_animation, &Timer::timeout, this, &VoiceView::nextFrame);
    m_delayedStop->setSingleShot(true);
    connect(m_delayedStop, &Timer::timeout, this, &VoiceView::stop);

    NotificationCenter::instance().addObserver(this, kStopVoice, [this](const Notification &) { stop(); });
}

VoiceView::~VoiceView()
{
    NotificationCenter::instance().removeObserver(this);
    // The player goes with its parent, and a download still running with its client: nothing plays.
}

void VoiceView::loadData(const CourseNoteRecord &note)
{
    // A reused cell keeps playing the earlier recording under the new note until its stop.
    m_imgPlay->setVisible(m_isPlay);
    m_imgStop->setVisible(!m_isPlay);
    // Restarts the animation from the first frame, as showPlaying does, while the view is still
    // playing.
    if (m_isPlay) {
        m_frame = 0;
        m_imgPlay->setPixmap(ImageStore::pixmap(framePicture(m_frame), kIconFrame.size()));
        m_animation->start();
    }
    m_note = note;
    m_time->setText(QStringLiteral("%1s").arg(note.voiceRecordTime()));
}

QString VoiceView::timeText() const
{
    return m_time->text();
}

QString VoiceView::cacheKey(const QString &url)
{
    const qsizetype slash = url.lastIndexOf(u'/');
    return slash < 0 ? url : url.mid(slash + 1);
}

int VoiceView::stopDelayMs(const QString &voiceRecordTime)
{
    // E.g. " 12.5 " gives 12500; text that is not a number reads as 0, and NaN, infinities and
    // non-positive lengths all return 0.
    const double ms = voiceRecordTime.trimmed().toDouble() * 1000.0;
    if (!std::isfinite(ms) || ms <= 0)
        return 0;
    // Rounded to the nearest millisecond and capped at INT_MAX, the largest value an int can hold.
    return ms >= double(INT_MAX) ? INT_MAX : int(std::lround(ms));
}

bool VoiceView::receiveUiSignal(const UiSignal &signal)
{
    if (!signal.is(kClass, OPERATE))
        return false;
    operate();
    return true;
}

void VoiceView::operate()
{
    if (m_isPlay)
        stop();
    else
        start();
}

void VoiceView::start()
{
    // Playing is set before the fetch, so a second tap during the download takes the stop branch
    // of operate.
    m_isPlay = true;
    showPlaying(true);
    // Each start gets a new run number; answers carrying an older one are ignored below.
    const quint64 run = ++m_run;
    // The stop is timed from the tap, not from when the sound begins, so download time counts
    // against the note's length.
    m_delayedStop->start(stopDelayMs(m_note.voiceRecordTime()));

    const QString address = m_note.voiceRecordUrl();
    const QString key = cacheKey(address);
    const QByteArray cached = key.isEmpty() ? QByteArray() : FileCache::instance().read(key);
    if (!cached.isEmpty()) {
        play(cached);
        return;
    }
    // Addresses come from other users: only the web's own schemes are fetched.
    if (key.isEmpty() || !ServiceUrl::isWebAddress(QUrl(address))) {
        qCInfo(lcMedia) << "voice not fetched: not a web address";
        stop();
        return;
    }
    HttpClient::getRaw(
        this, address,
        [this, run, key](const QByteArray &voice) {
            // Cached under the address asked for, whatever note the view shows by now.
            if (!voice.isEmpty())
                FileCache::instance().write(key, voice);
            // A stop, or a newer start, since this fetch began leaves the answer unplayed.
            if (!m_isPlay || run != m_run)
                return;
            if (voice.isEmpty())
                stop();
            else
                play(voice);
        },
        [this, run](const QString &) {
            if (m_isPlay && run == m_run)
                stop();
        },
        // Each tap hears its own fetch: an earlier tap's answer finds its run over and plays nothing.
        kMaxVoiceBytes, NetworkLane::Kind::Downloads, HttpClient::OnSecondPress::SentAgain);
}

void VoiceView::play(const QByteArray &voice)
{
    // Not AMR nor 3GP: the file goes to the player as it came.
    const std::optional<QByteArray> wav = VoiceConversion::decodeAmrToWav(voice);
    // Created on the first arrival after a start and deleted by stop.
    if (!m_player)
        m_player = new VoicePlayer(this);
    // A player that cannot play the bytes ends the run as a stop does, resetting the icons.
    if (m_player->play(wav ? *wav : voice) != VoiceSound::Status::Ok)
        stop();
}

void VoiceView::stop()
{
    // Repeated stops, from the timer, the notification or a tap, do nothing after the first.
    if (!m_isPlay)
        return;
    m_isPlay = false;
    m_delayedStop->stop();
    showPlaying(false);
    delete m_player;
    m_player = nullptr;
}

void VoiceView::showPlaying(bool playing)
{
    m_imgPlay->setVisible(playing);
    m_imgStop->setVisible(!playing);
    m_button->setAccessibleName(playing ? QStringLiteral("停止播放语音") : QStringLiteral("播放语音"));
    if (playing) {
        m_frame = 0;
        m_imgPlay->setPixmap(ImageStore::pixmap(framePicture(m_frame), kIconFrame.size()));
        m_animation->start();
    } else {
        m_animation->stop();
    }
}

void VoiceView::nextFrame()
{
    // Cycles 0, 1, 2, 0: at 333 ms a frame, one round takes about a second.
    m_frame = (m_frame + 1) % 3;
    m_imgPlay->setPixmap(ImageStore::pixmap(framePicture(m_frame), kIconFrame.size()));
}
