/*
 * Keeps one banner per application window behind a QPointer, made on the first sharedInstance()
 * call that finds a window. showStatusMessage() stops any grow or fade in flight, shows the banner
 * at zero width with no text, widens it to the window's current width over kGrowMs, and only then
 * sets the text. hide() fades the opacity effect from 1 to 0 over kFadeMs and then clears and
 * hides the widget. Both animations are held by QPointer, so a deleted animation reads as null.
 */
#include "widgets/MessageStatusBar.h"

#include "platform/ClockAnimation.h"
#include "platform/OverlayLayer.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>

namespace {
// Null again once the banner is destroyed with its window, which lets sharedInstance() make a new
// one.
QPointer<MessageStatusBar> g_shared;
}

MessageStatusBar *MessageStatusBar::sharedInstance()
{
    // Made again only if the window it covered has gone (a test's window, a rebuilt shell).
    if (!g_shared) {
        // With no window, nothing is made and nullptr is returned; the next call tries again.
        if (QWidget *window = OverlayLayer::applicationWindow())
            g_shared = new MessageStatusBar(window);
    }
    return g_shared;
}

MessageStatusBar *MessageStatusBar::existing()
{
    return g_shared;
}

MessageStatusBar::MessageStatusBar(QWidget *window) : QWidget(window)
{
    setObjectName(QStringLiteral("messageStatusBar"));
    // Over the status strip only: it takes no touches and no focus from the screen beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    // The width set here is that of the window now; each showStatusMessage() takes the window's
    // width afresh.
    setGeometry(0, 0, window->width(), kHeight);

    m_messageLabel = new QLabel(this);
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    m_messageLabel->setGeometry(rect());
    m_messageLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_messageLabel->setContentsMargins(0, 0, 6, 0);
    m_messageLabel->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; font-size: 12px; }"));

    m_opacity = new QGraphicsOpacityEffect(this);
    m_opacity->setOpacity(1.0);
    setGraphicsEffect(m_opacity);
    // The base hide(): this class's hide() would start a fade.
    QWidget::hide();
}

qreal MessageStatusBar::opacity() const
{
    return m_opacity->opacity();
}

void MessageStatusBar::showStatusMessage(const QString &text)
{
    // A fade still running would hide the banner just shown.
    if (m_fade)
        m_fade->stop();
    if (m_grow)
        m_grow->stop();
    // For a window 320 wide, progress 0.5 makes the bar 160 wide; the label is already full width,
    // so the right-aligned text lands at its final place.
    const int fullWidth = parentWidget()->width();
    show();
    raise();
    // A fade stopped partway leaves the opacity below 1.
    m_opacity->setOpacity(1.0);
    m_messageLabel->clear();
    resize(0, kHeight);
    m_messageLabel->resize(fullWidth, kHeight);
    m_grow = ClockAnimation::start(
        this, kGrowMs, [this, fullWidth](qreal progress) { resize(qRound(fullWidth * progress), kHeight); },
        [this, text] { m_messageLabel->setText(text); });
}

void MessageStatusBar::hide()
{
    if (m_fade)
        m_fade->stop();
    // A fade restarted midway jumps back to full opacity before fading again.
    m_opacity->setOpacity(1.0);
    m_fade = ClockAnimation::start(
        this, kFadeMs, [this](qreal progress) { m_opacity->setOpacity(1.0 - progress); },
        [this] {
            m_messageLabel->clear();
            QWidget::hide();
        });
}
