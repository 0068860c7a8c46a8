#include "platform/InputHold.h"

#include "platform/Clock.h"
#include "platform/ClockAnimation.h"
#include "platform/PlatformShared.h"
#include "platform/SoftKeyboard.h"
#include "platform/UserAction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

namespace InputHold {

namespace {

// A window's hold; it lives as a child of the window, so it goes with it.
class Hold : public QObject
{
public:
    explicit Hold(QWidget *window) : QObject(window), m_window(window) {}

    bool isOn() const
    {
        return nowMs() < m_untilMs || ClockAnimation::runsIn(m_window);
    }

    static qint64 nowMs() { return Clock::steadyNs() / 1'000'000; }

    const QWidget *m_window;
    qint64 m_untilMs = 0;
    // Buttons whose press was held: their release is held too, also after the hold.
    Qt::MouseButtons m_swallowed;
};

QList<QPointer<Hold>> &holds()
{
    static QList<QPointer<Hold>> all;
    return all;
}

Hold *holdOf(const QWidget *window, bool make)
{
    if (!window)
        return nullptr;
    QList<QPointer<Hold>> &all = holds();
    all.removeIf([](const QPointer<Hold> &hold) { return hold.isNull(); });
    for (Hold *hold : std::as_const(all)) {
        if (hold->m_window == window)
            return hold;
    }
    if (!make)
        return nullptr;
    auto *hold = new Hold(const_cast<QWidget *>(window));
    all.append(hold);
    return hold;
}

} // namespace

// Only keys that press: Return and Space type into an input that takes them as text.
KELVARO_CASTS_FOREIGN_OBJECTS bool activates(const QKeyEvent *key, const QWidget *focus)
{
    switch (key->key()) {
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Space:
        return !SoftKeyboard::isTextInput(focus);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A line break in a multi-line input; in a single-line one it sends the form, as a button does.
        return !(SoftKeyboard::isTextInput(focus)
                 && (qobject_cast<const QPlainTextEdit *>(focus) || qobject_cast<const QTextEdit *>(focus)));
    default:
        return false;
    }
}

bool atPress()
{
    return UserAction::isActive() || UserAction::isAnswering();
}

void forMs(QWidget *window, int ms)
{
    if (Hold *hold = holdOf(window ? window->window() : nullptr, true))
        hold->m_untilMs = std::max(hold->m_untilMs, Hold::nowMs() + ms);
}

bool isHolding(const QWidget *window)
{
    const Hold *hold = holdOf(window, false);
    return hold ? hold->isOn() : ClockAnimation::runsIn(window);
}

KELVARO_CASTS_FOREIGN_OBJECTS bool takes(QObject *receiver, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease
        && type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    if (!receiver->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(receiver);
    // A window that never held has no hold yet; an animation starting in it makes one.
    Hold *hold = holdOf(widget->window(), false);
    if (!hold && ClockAnimation::runsIn(widget->window()))
        hold = holdOf(widget->window(), true);
    if (!hold)
        return false;
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (!hold->isOn())
            return false;
        hold->m_swallowed |= static_cast<QMouseEvent *>(event)->button();
        return true;
    case QEvent::MouseButtonRelease: {
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        if (hold->m_swallowed & button) {
            hold->m_swallowed &= ~button;
            return true;
        }
        if (!hold->isOn())
            return false;
        // Pressed before the hold began: the press stays, the click it would make does not.
        if (auto *pressed = qobject_cast<QAbstractButton *>(widget))
            pressed->setDown(false);
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Only the key as first delivered counts, to the focus or to a window without one.
        QWidget *focus = QApplication::focusWidget();
        if (widget != (focus ? focus : widget->window()) || !hold->isOn())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (type == QEvent::KeyPress)
            return activates(key, focus);
        // Space pressed on a button before the hold began: released now, it would click.
        auto *button = qobject_cast<QAbstractButton *>(focus);
        if (key->key() != Qt::Key_Space || key->isAutoRepeat() || !button || !button->isDown())
            return false;
        button->setDown(false);
        return true;
    }
    default:
        return false;
    }
}

} // namespace InputHold
