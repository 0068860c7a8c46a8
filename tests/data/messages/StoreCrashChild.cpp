// The other program of tst_storecrash: the message stores and their poll, run as the application runs
// them, against the test's fake school, in a process the test kills with SIGKILL where this one says it
// has got to. Nothing here decides what survives: it only says where it is and stops there.
//
//   store_crash_child poll <school URL> <user of each poll, comma-separated> [options]
//   store_crash_child start [options]
// options: --stop-at <point>     stop there (SIGSTOP) once armed, after saying so: poll, or one of the
//                                journal's and the stores' steps: locked, written, journaled, between,
//                                removing
//          --armed-after <n>     arm after n polls have been filed (default: at once)
//          --full                the stores take no new page, as on a full disk
//
// Says on stdout, a line each: "journaled" once a reply's writes are on disk together, before either
// store is tried; "filed <user> <message id>..." once a poll's reply has been filed (what it brought
// now counts as received: the lists, the badge and the banner are told next); "stopped at <point>";
// and "done". Run as root it becomes an unprivileged user first, as a user's program is one.
#include "core/Session.h"
#include "data/messages/ChatDB.h"
#include "data/messages/KeptJournal.h"
#include "data/messages/MessageDB.h"
#include "data/messages/MessageRequest.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace {

constexpr uid_t kUnprivileged = 65534;

QString stopAt;
int armedAfter = 0;
int filed = 0;

void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void reached(const char *point)
{
    if (filed < armedAfter || stopAt != QLatin1String(point))
        return;
    say(QByteArray("stopped at ") + point);
    ::raise(SIGSTOP);
}

const char *pointOf(KeptJournal::Step step)
{
    switch (step) {
    case KeptJournal::Step::Locked:
        return "locked";
    case KeptJournal::Step::Written:
        return "written";
    case KeptJournal::Step::Removing:
        return "removing";
    case KeptJournal::Step::Journaled:
        return "journaled";
    case KeptJournal::Step::Between:
        return "between";
    }
    return "";
}

// A store that takes no new page fails the way a full disk makes it fail.
void fill(LocalStore &store)
{
    store.execSql(QStringLiteral("VACUUM"));
    store.execSql(QStringLiteral("PRAGMA max_page_count = 1"));
}

} // namespace

int main(int argc, char *argv[])
{
    if (::geteuid() == 0 && (::setgid(kUnprivileged) != 0 || ::setuid(kUnprivileged) != 0))
        return 2;
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const bool full = arguments.removeAll(QStringLiteral("--full")) > 0;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--stop-at")); at >= 0 && at + 1 < arguments.size()) {
        stopAt = arguments.at(at + 1);
        arguments.remove(at, 2);
    }
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--armed-after")); at >= 0 && at + 1 < arguments.size()) {
        armedAfter = arguments.at(at + 1).toInt();
        arguments.remove(at, 2);
    }
    KeptJournal::watchSteps([](KeptJournal::Step step) {
        if (step == KeptJournal::Step::Journaled)
            say("journaled");
        reached(pointOf(step));
    });
    // Never left running should the test go first.
    QTimer::singleShot(120000, &application, [] { std::_Exit(3); });

    if (arguments.value(0) == QLatin1String("start")) {
        // The next start: the stores open and file what the journals hold.
        MessageDB::sharedInstance();
        ChatDB::sharedInstance();
        say("done");
        return 0;
    }
    if (arguments.value(0) != QLatin1String("poll") || arguments.size() < 3)
        return 2;

    Record school;
    school.set(QStringLiteral("schoolServiceURL"), arguments.at(1));
    Session::setSchool(school);
    const QStringList users = arguments.at(2).split(u',');
    const auto signIn = [](const QString &id) {
        Record user;
        user.set(QStringLiteral("id"), id);
        user.set(QStringLiteral("sessionId"), QStringLiteral("SESSION-") + id);
        Session::setUserInfo(user);
    };
    signIn(users.first());
    Session::setHasLogin(true);
    if (full) {
        fill(*MessageDB::sharedInstance());
        fill(*ChatDB::sharedInstance());
    }

    MessageRequest *poll = MessageRequest::sharedInstance();
    QObject::connect(poll, &MessageRequest::arrived, poll, [&](const QList<InboxMessage> &messages) {
        QByteArray line = "filed " + Session::userInfo().text(QStringLiteral("id")).toUtf8();
        for (const InboxMessage &message : messages)
            line += ' ' + message.id().toUtf8();
        say(line);
        ++filed;
        if (filed == users.size()) {
            reached("poll");
            say("done");
            QCoreApplication::quit();
            return;
        }
        signIn(users.at(filed));
        // The next poll at once, as the shell's restart of the poll does.
        QTimer::singleShot(0, poll, [poll] { poll->setModel(false); });
    });
    return application.exec();
}
