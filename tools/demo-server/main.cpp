/*
 * Runs the demo servers on the local machine until SIGINT or SIGTERM arrives. It reads two port
 * options and a data folder, starts a DemoServer on them, prints the server's settings to stdout
 * and enters the event loop. Signals reach the loop through a socket pair: the handler writes a
 * byte into one end and a notifier on the other end quits the application.
 */
#include "DemoMessages.h"
#include "DemoSchool.h"
#include "DemoServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// End 0 is written by the signal handler and end 1 is read by the notifier; both stay -1 until
// socketpair succeeds.
int g_signalPipe[2] = {-1, -1};

// Only a write() is safe inside a signal handler; the event loop picks the byte up and quits.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
}

void quitOnSignals(QCoreApplication &app)
{
    // If the pair cannot be made, no handlers are installed and SIGINT and SIGTERM keep their
    // default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char byte;
        [[maybe_unused]] const ssize_t read = ::read(g_signalPipe[1], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

quint16 portOption(const QCommandLineParser &parser, const QString &name, bool *ok)
{
    // toUInt clears ok for text that is not a number. The range check runs before the cast because
    // quint16 would wrap, so 65536 would become port 0.
    const uint port = parser.value(name).toUInt(ok);
    *ok = *ok && port <= 65535;
    return quint16(port);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kelvaro-demo-server"));
    quitOnSignals(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(
            QStringLiteral("Demo central, school, video and classroom-socket servers on 127.0.0.1."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("http-port"), QStringLiteral("HTTP port (0 picks a free one)."),
                      QStringLiteral("N"), QStringLiteral("18080")});
    parser.addOption({QStringLiteral("socket-port"),
                      QStringLiteral("Classroom socket port (0 picks a free one)."), QStringLiteral("M"),
                      QStringLiteral("18081")});
    parser.addOption({QStringLiteral("data"), QStringLiteral("Folder of the demo data."),
                      QStringLiteral("DIR"), QStringLiteral(KELVARO_DEMO_DATA_DIR)});
    parser.addOption({QStringLiteral("returning"),
                      QStringLiteral("The profile has kept the messages of an earlier run: the first poll hands out none of the opening ones.")});
    parser.process(app);

    bool httpOk = false;
    bool socketOk = false;
    const quint16 httpPort = portOption(parser, QStringLiteral("http-port"), &httpOk);
    const quint16 socketPort = portOption(parser, QStringLiteral("socket-port"), &socketOk);
    // Exit code 2 marks bad options; 1 marks a server that failed to start.
    if (!httpOk || !socketOk) {
        std::fprintf(stderr, "kelvaro-demo-server: a port is a number from 0 to 65535\n");
        return 2;
    }

    DemoServer server(parser.value(QStringLiteral("data")));
    server.school().messages().setReturning(parser.isSet(QStringLiteral("returning")));
    QString error;
    if (!server.start(httpPort, socketPort, &error)) {
        std::fprintf(stderr, "kelvaro-demo-server: %s\n", error.toUtf8().constData());
        return 1;
    }

    // Only the settings go to stdout and all other output goes to stderr, so a caller can read
    // stdout as the settings alone.
    std::fputs(server.settings().toUtf8().constData(), stdout);
    std::fflush(stdout);
    std::fprintf(stderr, "classroom socket on 127.0.0.1:%u\n", unsigned(server.socketPort()));

    return app.exec();
}
