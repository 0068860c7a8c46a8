/*
 * Plays the bundled recording GIF as a looping overlay. The constructor decodes every frame and
 * its delay up front. start and advance then step through them with a single-shot timer that is
 * re-armed with each frame's own delay, and paintEvent draws the current frame with a caption
 * below it.
 */
#include "views/social/RecordingAnimation.h"

#include "platform/Clock.h"
#include "platform/ImageStore.h"

#include <QImageReader>
#include <QPainter>

namespace {

// GIF writers leave a delay of 0 for "as fast as you can"; viewers commonly play such frames at 100 ms.
constexpr int kDefaultDelayMs = 100;

} // namespace

RecordingAnimation::RecordingAnimation(QWidget *parent) : QWidget(parent), m_timer(new Timer(this))
{
    setAccessibleName(QStringLiteral("正在录音"));
    // The overlay never takes the touches meant for the hold-to-record button beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    ImageStore::registerResources();
    QImageReader reader(QStringLiteral(":/images/recording.gif"));
    while (reader.canRead()) {
        const QImage frame = reader.read();
        if (frame.isNull())
            break;
        m_frames.append(frame);
        const int delay = reader.nextImageDelay();
        // Frames and delays are appended together, so both lists always have the same length and
        // index.
        m_delays.append(delay > 0 ? delay : kDefaultDelayMs);
    }
    m_timer->setSingleShot(true);
    connect(m_timer, &Timer::timeout, this, &RecordingAnimation::advance);
    resize(kSide, kSide);
    hide();
}

int RecordingAnimation::loopMs() const
{
    int sum = 0;
    for (int delay : m_delays)
        sum += delay;
    return sum;
}

void RecordingAnimation::start()
{
    if (!isAnimated())
        return;
    m_current = 0;
    raise();
    show();
    update();
    m_timer->start(m_delays.at(0));
}

void RecordingAnimation::stop()
{
    m_timer->stop();
    hide();
}

void RecordingAnimation::advance()
{
    // Wraps from the last frame back to 0. start refuses fewer than two frames, so the list is
    // never empty here.
    m_current = (m_current + 1) % int(m_frames.size());
    update();
    m_timer->start(m_delays.at(m_current));
}

void RecordingAnimation::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_current < m_frames.size())
        painter.drawImage(rect(), m_frames.at(m_current));
    QFont font;
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(170, 170, 170));
    // The caption sits at 130 to 150, inside the 160-high square.
    painter.drawText(QRect(0, 130, kSide, 20), Qt::AlignCenter, kCaption);
}
