/*
 * Builds a bottom panel whose height is the button bar plus the wheel. A one-point line runs along
 * its top, cancel and confirm buttons sit at the bar's two ends, and the wheel lies beneath them.
 * Each button reports to the screen class as a named signal. slideTo moves the panel vertically
 * with a clock animation and replaces any slide already running. keyPressEvent turns Enter on the
 * wheel into a confirm click.
 */
#include "widgets/PickerPanel.h"

#include "core/FaceText.h"
#include "platform/ClockAnimation.h"
#include "platform/KeyPath.h"
#include "platform/PickerWheel.h"
#include "widgets/BaseButton.h"

#include <QKeyEvent>

PickerPanel::PickerPanel(int width, const QString &screenClass, QWidget *parent) : QWidget(parent)
{
    // The wheel, placed at kBarHeight below, fills exactly what the bar leaves.
    setGeometry(0, 0, width, PickerWheel::kHeight + kBarHeight);
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, QColor(247, 247, 247));
    setPalette(look);

    // The cancel and confirm buttons are created after this line at y 0, so they are stacked above
    // it.
    auto *line = new QWidget(this);
    line->setGeometry(0, 0, width, 1);
    line->setAutoFillBackground(true);
    QPalette lineLook = line->palette();
    lineLook.setColor(QPalette::Window, QColor(200, 200, 200));
    line->setPalette(lineLook);

    const QColor blue(0, 122, 255);
    m_cancel = BaseButton::initBaseBtn(QString(), QString(), QStringLiteral("取消"), blue, FaceText::systemFont(18), this);
    m_cancel->setGeometry(0, 0, 60, kBarHeight);
    m_cancel->setSignal(screenClass, QStringLiteral("PICKVIEW_CANCEL"));
    // Escape on the screen closes the open picker before it takes the screen back.
    KeyPath::markClosing(m_cancel);
    m_ok = BaseButton::initBaseBtn(QString(), QString(), QStringLiteral("确认"), blue, FaceText::systemFont(18), this);
    m_ok->setGeometry(width - 60, 0, 60, kBarHeight);
    m_ok->setSignal(screenClass, QStringLiteral("PICKVIEW_OK"));

    m_pickView = new PickerWheel(this);
    m_pickView->setGeometry(0, kBarHeight, width, PickerWheel::kHeight);
    m_pickView->setProperty("tag", kWheelTag);

    // Keyboard order runs cancel, wheel, confirm, so Tab from the wheel reaches the confirm
    // button.
    setTabOrder(m_cancel, m_pickView);
    setTabOrder(m_pickView, m_ok);
}

void PickerPanel::slideTo(int y, std::function<void()> done)
{
    // The new slide starts from wherever the stopped one left the panel, so a reversed slide does
    // not jump.
    if (m_slide)
        m_slide->stop();
    const int from = this->y();
    // Each tick sets y to from + (y - from) * progress, truncated. For example, from 568 to 352 at
    // progress 0.5 gives 460.
    m_slide = ClockAnimation::start(
        this, kSlideMs, [this, from, y](qreal progress) { move(x(), int(from + (y - from) * progress)); },
        std::move(done));
}

bool PickerPanel::isSliding() const
{
    // m_slide is a QPointer, so an animation that has been destroyed reads as not sliding.
    return m_slide && m_slide->isRunning();
}

void PickerPanel::keyPressEvent(QKeyEvent *event)
{
    // Enter on the wheel confirms what it shows; the bar's buttons take their own Enter.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_pickView->hasFocus()) {
        // Enter goes the same way as a tap on the confirm button, and the event stops here.
        m_ok->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
