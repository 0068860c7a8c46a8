/*
 * Installs, for one window, a short-lived application-wide filter that swallows mouse presses,
 * double clicks and key presses until a timer runs out. The release of each swallowed button is
 * swallowed too, and the filter deletes itself only once the time is up and no swallowed button is
 * still down; as the window's child it also goes with the window.
 */
#include "platform/PressHold.h"

#include "platform/Clock.h"
#include "platform/PlatformShared.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

class Hold : public QObject
{
public:
    Hold(QWidget *window, int ms) : QObject(window), m_window(window)
    {
        // Named, so that a test can wait for the hold to end.
        setObjectName(QStringLiteral("kelvaro_pressHold"));
        qApp->installEventFilter(this);
        QTimer::singleShot(ms, this, [this] {
            m_over = true;
            if (m_swallowed == Qt::NoButton)
                deleteLater();
        });
    }

protected:
    KELVARO_CASTS_FOREIGN_OBJECTS bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Compared by top-level window: a popup or dialog opened from this window is its own
        // window, so presses on it are not held.
        if (!watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != m_window)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (m_over)
                return false;
            m_swallowed |= static_cast<QMouseEvent *>(event)->button();
            return true;
        case QEvent::MouseButtonRelease: {
            const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
            if (!(m_swallowed & button))
                return false;
            m_swallowed &= ~button;
            if (m_over && m_swallowed == Qt::NoButton)
                deleteLater();
            return true;
        }
        case QEvent::KeyPress:
            // Key releases pass even when their press was held.
            return !m_over;
        default:
            return false;
        }
    }

private:
    const QWidget *m_window;
    Qt::MouseButtons m_swallowed;
    bool m_over = false;
};

} // namespace

namespace PressHold {

void start(QWidget *window, int ms)
{
    if (!window || Clock::isManual())
        return;
    new Hold(window, ms);
}

} // namespace PressHold
