#include "platform/UserAction.h"

#include "platform/InputRules.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace UserAction {

namespace {

quint64 g_last = 0;       // the number given to the latest press
bool g_open = false;      // whether that press is still being handled
int g_suspended = 0;
int g_answering = 0;

quint64 g_activations = 0;    // the ids given to activations so far
Activation g_activation;      // the latest activation taken
quint64 g_activationPress = 0; // the press (or release) of it handled last
Activation g_behalf;          // carried by an OnBehalf in force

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

// Compared, never followed: the event of the press being handled.
const QEvent *g_lastPress = nullptr;
QEvent::Type g_lastType = QEvent::None;

} // namespace

void see(const QEvent *event)
{
    const QEvent::Type type = event->type();
    // A press travels up from the control to its parents and through the window first: each of
    // those deliveries begins anew, but only the first is a new press.
    if (startsPress(type)) {
        if (!g_open || event != g_lastPress || type != g_lastType) {
            ++g_last;
            g_open = true;
            // The loop runs what was posted as soon as the press has been handled, before it waits or
            // takes the next input (a test's next line, too): that ends the action.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] { g_open = false; }, Qt::QueuedConnection);
        }
        g_lastPress = event;
        g_lastType = type;
    } else if (comesFromTheLoop(type)) {
        g_open = false;
        g_lastPress = nullptr;
    }
}

void start(QCoreApplication *app)
{
    g_open = false;
    g_lastPress = nullptr;
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(app->thread()))
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, app, [] { g_open = false; });
}

void install()
{
    InputRules::install();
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

bool isAnswering()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return g_answering > 0 && app && QThread::currentThread() == app->thread();
}

void beginActivation(bool repeat)
{
    // A third press of the same burst repeats the first too, not the second, which sent nothing.
    const quint64 first = g_activation.repeats != 0 ? g_activation.repeats : g_activation.id;
    g_activation = Activation{++g_activations, repeat ? first : 0};
    g_activationPress = g_last;
}

void continueActivation()
{
    if (g_activation.id != 0)
        g_activationPress = g_last;
}

Activation activation()
{
    if (g_behalf.id != 0)
        return g_behalf;
    if (current() != 0 && g_activationPress == g_last)
        return g_activation;
    return {};
}

OnBehalf::OnBehalf(Activation activation) : m_outer(g_behalf)
{
    if (activation.id != 0)
        g_behalf = activation;
}

OnBehalf::~OnBehalf()
{
    g_behalf = m_outer;
}

Answering::Answering(quint64 press) : m_counts(press != 0)
{
    if (m_counts)
        ++g_answering;
}

Answering::~Answering()
{
    if (m_counts)
        --g_answering;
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
