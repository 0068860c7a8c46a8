/*
 * Keeps at most one tip on screen: present() dismisses any current layer, records the text and
 * kind, builds a TipLayer only when a window is set, and arms the single-shot timer for short
 * tips; dismissTips() is both the timer's target and the manual close. The state and tipsChanged
 * change even with no window, so isShowing() can be true with nothing drawn.
 */
#include "platform/TipsCenter.h"

#include "platform/Clock.h"
#include "platform/Logging.h"
#include "platform/TipLayer.h"

TipsCenter::TipsCenter() : m_timer(new Timer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &Timer::timeout, this, &TipsCenter::dismissTips);
}

TipsCenter &TipsCenter::instance()
{
    static TipsCenter center;
    return center;
}

void TipsCenter::presentMessageTips(const QString &text)
{
    present(Kind::Message, text);
}

void TipsCenter::presentSuccessTips(const QString &text)
{
    present(Kind::Success, text);
}

void TipsCenter::presentFailureTips(const QString &text)
{
    present(Kind::Failure, text);
}

void TipsCenter::presentLoadingTips(const QString &text)
{
    present(Kind::Loading, text);
}

void TipsCenter::present(Kind kind, const QString &text)
{
    if (m_layer)
        m_layer->dismiss();
    m_text = text;
    m_showing = true;
    m_loading = kind == Kind::Loading;
    qCDebug(lcApp) << "tip:" << text;
    if (QWidget *window = this->window()) {
        const TipLayer::Mark mark = kind == Kind::Loading ? TipLayer::Mark::Spinner
                                  : kind == Kind::Success ? TipLayer::Mark::Success
                                  : kind == Kind::Failure ? TipLayer::Mark::Failure
                                                          : TipLayer::Mark::None;
        m_layer = new TipLayer(window, text, mark);
    }
    // A loading tip stops the timer, so an earlier short tip's pending timeout cannot close it.
    if (m_loading)
        m_timer->stop();
    else
        m_timer->start(kShortTipMs);
    emit tipsChanged();
}

void TipsCenter::dismissTips()
{
    m_timer->stop();
    if (m_layer)
        m_layer->dismiss();
    m_layer = nullptr;
    // The layer is cleared first in any case; tipsChanged is emitted only when a tip was showing.
    if (!m_showing)
        return;
    m_showing = false;
    m_loading = false;
    m_text.clear();
    emit tipsChanged();
}

void TipsCenter::setWindow(QWidget *window)
{
    OverlayLayer::setApplicationWindow(window);
}

QWidget *TipsCenter::window() const
{
    return OverlayLayer::applicationWindow();
}
