#include "platform/UserAction.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>

namespace UserAction {

namespace {

quint64 g_last = 0;       // the number given to the latest press
bool g_open = false;      // whether that press is still being handled
int g_suspended = 0;

bool startsPress(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// Events that only the loop delivers: one of them means the press before it has been handled.
bool comesFromTheLoop(QEvent::Type type)
{
    switch (type) {
    case QEvent::Timer:
    case QEvent::MetaCall:
    case QEvent::SockAct:
    case QEvent::SockClose:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

class Watcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // A press travels up from the control to its parents and through the window first: each of
        // those deliveries begins anew, but only the first is a new press.
        if (startsPress(type)) {
            if (!g_open || event != m_lastPress || type != m_lastType) {
                ++g_last;
                g_open = true;
            }
            m_lastPress = event;
            m_lastType = type;
        } else if (comesFromTheLoop(type)) {
            g_open = false;
            m_lastPress = nullptr;
        }
        return false;
    }

private:
    // Compared, never followed: the event of the press being handled.
    const QEvent *m_lastPress = nullptr;
    QEvent::Type m_lastType = QEvent::None;
};

} // namespace

void install()
{
    // One watcher for the application's life; a second application object (tests) gets its own.
    static QPointer<QCoreApplication> watched;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || watched == app)
        return;
    watched = app;
    g_open = false;
    auto *watcher = new Watcher(app);
    app->installEventFilter(watcher);
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(app->thread()))
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, watcher, [] { g_open = false; });
}

quint64 current()
{
    // Presses reach the main thread only.
    const QCoreApplication *app = QCoreApplication::instance();
    if (!g_open || g_suspended > 0 || !app || QThread::currentThread() != app->thread())
        return 0;
    return g_last;
}

quint64 underway()
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!g_open || !app || QThread::currentThread() != app->thread())
        return 0;
    return g_last;
}

Suspend::Suspend()
{
    ++g_suspended;
}

Suspend::~Suspend()
{
    --g_suspended;
}

} // namespace UserAction
