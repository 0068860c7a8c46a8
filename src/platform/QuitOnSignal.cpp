#include "platform/QuitOnSignal.h"

#include "platform/Logging.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace QuitOnSignal {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A signal handler may do next to nothing: it writes the signal's number into a socket that the event
// loop watches, and the loop does the rest.
int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_received = 0;

extern "C" void onSignal(int number)
{
    if (g_received) {
        // The quit asked for by the first signal has not ended the program: the second is obeyed now.
        std::signal(number, SIG_DFL);
        std::raise(number);
        return;
    }
    g_received = 1;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

} // namespace

void install()
{
    static QPointer<QCoreApplication> installedFor;
    QCoreApplication *app = QCoreApplication::instance();
    // A program that outlived its loop's end and runs another (a test does) takes the next signal as a
    // first one again.
    g_received = 0;
    if (!app || installedFor == app)
        return;
    if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) {
        qCWarning(lcApp) << "termination signals keep their default: no socket pair";
        return;
    }
    installedFor = app;
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [] {
        char byte = 0;
        if (::read(g_pipe[0], &byte, 1) == 1)
            qCInfo(lcApp) << "signal" << int(byte) << "received: quitting";
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals) {
        // A signal the program was started with ignored (SIGINT and SIGHUP of a job a shell put in the
        // background, or under nohup) stays ignored: whoever started it chose so.
        struct sigaction previous = {};
        if (::sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(number, &action, nullptr);
    }
}

} // namespace QuitOnSignal
