#include "platform/SlideHold.h"

#include "platform/PlatformShared.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

SlideHold::SlideHold(QWidget *owner, Reach reach) : QObject(owner), m_owner(owner), m_reach(reach) {}

SlideHold::~SlideHold()
{
    if (m_filtering)
        qApp->removeEventFilter(this);
}

void SlideHold::hold(QAbstractAnimation *slide)
{
    m_slide = slide;
    if (slide)
        connect(slide, &QObject::destroyed, this, &SlideHold::update);
    update();
}

void SlideHold::release()
{
    m_slide = nullptr;
    update();
}

void SlideHold::update()
{
    // The application's input is filtered only while a slide runs, or a button pressed during it is down.
    const bool filter = m_slide || m_swallowed != Qt::NoButton;
    if (filter == m_filtering)
        return;
    m_filtering = filter;
    if (filter)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

KELVARO_CASTS_FOREIGN_OBJECTS bool SlideHold::reaches(const QObject *receiver, bool key) const
{
    if (!receiver->isWidgetType())
        return false;
    const auto *widget = static_cast<const QWidget *>(receiver);
    if (m_reach == Reach::Window)
        return widget->window() == m_owner->window();
    // With the focus taken off a leaving screen, keys go to the window, whose Tab would lead into the
    // screens still sliding.
    return PlatformShared::isWithin(widget, m_owner)
           || (key && widget == m_owner->window() && !QApplication::focusWidget());
}

KELVARO_CASTS_FOREIGN_OBJECTS bool SlideHold::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (!m_slide || !reaches(watched, false))
            return false;
        m_swallowed |= static_cast<QMouseEvent *>(event)->button();
        return true;
    case QEvent::MouseButtonRelease: {
        if (!reaches(watched, false))
            return false;
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        if (m_swallowed & button) {
            m_swallowed &= ~button;
            update();
            return true;
        }
        if (!m_slide)
            return false;
        // Pressed before the slide began: the press stays, the click it would make does not.
        if (auto *pressed = qobject_cast<QAbstractButton *>(watched))
            pressed->setDown(false);
        return true;
    }
    case QEvent::KeyPress:
        return m_slide && reaches(watched, true);
    default:
        return false;
    }
}
