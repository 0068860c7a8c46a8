#include "data/messages/ChatDB.h"
#include "data/messages/MessageDB.h"
#include "data/messages/MessageRequest.h"
#include "data/messages/StoreBench.h"
#include "support/FakeHttpServer.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestHome.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QProcess>
#include <QTest>

#include <memory>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using StoreBench::OtherProgramLock;

const QString kPollPath = QStringLiteral("school/") + MessageRequest::kPath;
constexpr int kPerPoll = 3;
// The users of the polls of the first run, in turn: a kept write lands for the user it came for.
const QString kPollUsers = QStringLiteral("1024,1024,2048,2048");
constexpr int kPolls = 4;

// What the school handed out at one poll: to whom, from which partner (one a poll, so that a
// conversation row tells its poll), which messages.
struct Handout
{
    QString user;
    QString partner;
    QStringList ids;
};

// One run of the other program, with its own home.
class Child
{
public:
    explicit Child(const QString &home)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
        m_process.setProcessEnvironment(environment);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process,
                         [this] { m_output += m_process.readAllStandardOutput(); });
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                         [this] { m_errors += m_process.readAllStandardError(); });
    }
    ~Child()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    void start(const QStringList &arguments) { m_process.start(QStringLiteral(KELVARO_STORE_CHILD), arguments); }
    bool said(const QByteArray &line) const { return m_output.split('\n').contains(line); }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    bool endedWell() const
    {
        return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit
               && m_process.exitCode() == 0;
    }
    void killNow() { ::kill(pid_t(m_process.processId()), SIGKILL); }
    // How many times the program said the line.
    qsizetype saidTimes(const QByteArray &line) const { return m_output.split('\n').count(line); }
    QByteArray transcript() const { return "stdout:\n" + m_output + "\nstderr:\n" + m_errors.right(4000); }

private:
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_errors;
};

// The home's files as the unprivileged user's own, which the other program becomes when run as root.
void handOverTree(const QString &home)
{
    ReadOnlyFolder::handOver(home);
    QDirIterator it(home, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        ReadOnlyFolder::handOver(it.next());
}

} // namespace

// The stores against a school that hands each message out once, in a program killed with SIGKILL (a
// crash, the out-of-memory killer, a power cut) where it says it has got to, with the stores taking
// every write or busy, full or read-only: the next start has every message of a reply whose writes were
// on the journal when the program was killed, once, for its own user, in both stores; a reply killed
// before, in neither.
class TestStoreCrash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QLoggingCategory::setFilterRules(QStringLiteral("kelvaro.db.debug=false"));
        QVERIFY(m_server.start());
        m_server.setHandler(kPollPath, [this](const RecordedRequest &request) { return handOut(request.field("id")); });
    }

    void init() { m_handouts.clear(); }

    void aKillLosesNothingHandedOut_data()
    {
        QTest::addColumn<QString>("stop");
        QTest::addColumn<bool>("replay");
        QTest::addColumn<QString>("state");
        // Where the first run stops during its last poll: the end of its filing, or a step of it.
        struct Point
        {
            const char *where;
            const char *stop;
            bool replay;
        };
        const QList<Point> points{
            {"the poll's reply filed, the lists about to be told", "poll", false},
            {"inside the journal's lock, nothing written", "locked", false},
            {"an entry written to the journal, not yet synced", "written", false},
            {"the reply's writes on disk together, neither store tried", "journaled", false},
            {"between the reply's two store writes", "between", false},
            {"the next start's journal landed, its entries not yet removed", "poll", true},
        };
        for (const Point &point : points) {
            for (const char *state : {"sound", "busy", "full", "read-only"}) {
                // Stores that take every write keep nothing once a poll is filed: the one cut short
                // between its writes is what the next start plays in.
                const char *stop = point.replay && state == QLatin1String("sound") ? "between" : point.stop;
                QTest::addRow("%s, the store %s", point.where, state) << QString::fromLatin1(stop) << point.replay
                                                                      << state;
            }
        }
    }

    void aKillLosesNothingHandedOut()
    {
        QFETCH(QString, stop);
        QFETCH(bool, replay);
        QFETCH(QString, state);
        // Not under the test's home, which the unprivileged user cannot search.
        const QTemporaryDir home;
        const QString data = home.path() + QStringLiteral("/data/kelvaro");
        for (const char *folder : {"/data/kelvaro", "/cache/kelvaro", "/config", "/runtime"})
            QVERIFY(QDir().mkpath(home.path() + QLatin1String(folder)));
        QFile::setPermissions(home.path() + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The stores as an earlier start made them.
        { MessageDB made(data + QStringLiteral("/message.sqlite")); }
        { ChatDB made(data + QStringLiteral("/chat.sqlite")); }
        handOverTree(home.path());

        qsizetype taken = 0;
        {
            std::vector<std::unique_ptr<OtherProgramLock>> locks;
            if (state == "busy") {
                for (const char *file : {"/message.sqlite", "/chat.sqlite"}) {
                    locks.push_back(std::make_unique<OtherProgramLock>(data + QLatin1String(file)));
                    QVERIFY(locks.back()->isHeld());
                }
            } else if (state == "read-only") {
                QVERIFY(QFile::setPermissions(data, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
            }
            // The journal's and the stores' steps during the last poll's filing.
            QStringList arguments{QStringLiteral("poll"), m_server.url(QStringLiteral("school/")), kPollUsers,
                                  QStringLiteral("--stop-at"), stop, QStringLiteral("--armed-after"),
                                  QString::number(kPolls - 1)};
            if (state == "full")
                arguments << QStringLiteral("--full");
            Child running(home.path());
            running.start(arguments);
            killWhenStopped(running, stop.toLatin1());
            if (QTest::currentTestFailed())
                return;
            // A reply is taken once its writes are on the journal: synced, or written when the kill
            // comes, which leaves the file's pages as they are.
            taken = running.saidTimes("journaled") + (stop == "written" ? 1 : 0);
            QVERIFY2(taken >= kPolls - 1 && taken <= kPolls, running.transcript().constData());
            // What landed left the journal; what a store could not take, or was not tried, is in it.
            const bool cutShort = stop == "written" || stop == "journaled" || stop == "between";
            QCOMPARE(holdsJournal(home.path()), state != "sound" || cutShort);
            QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        }

        if (replay) {
            Child replaying(home.path());
            replaying.start({QStringLiteral("start"), QStringLiteral("--stop-at"), QStringLiteral("removing")});
            killWhenStopped(replaying, "removing");
            if (QTest::currentTestFailed())
                return;
            // Killed between the two: what landed is in the store and still in the journal.
            QVERIFY(holdsJournal(home.path()));
            QVERIFY(StoreBench::column(data + QStringLiteral("/message.sqlite"), "SELECT count(*) FROM kept_landed")
                    != QStringList{"0"});
        }
        Child next(home.path());
        next.start({QStringLiteral("start")});
        QTRY_VERIFY_WITH_TIMEOUT(!next.isRunning(), kChildWaitMs);
        QVERIFY2(next.endedWell() && next.said("done"), next.transcript().constData());

        verifyEachMessageOnceForItsUser(data, taken);
        // Nothing left to play again, nothing set aside.
        QDirIterator left(home.path(), {QStringLiteral("*.kept*"), QStringLiteral("*.bad*")}, QDir::Files | QDir::System,
                          QDirIterator::Subdirectories);
        QVERIFY2(!left.hasNext(), qPrintable(left.hasNext() ? left.next() : QString()));
    }

private:
    // Whether a journal under home holds something: one whose entries have all landed may stay, empty.
    static bool holdsJournal(const QString &home)
    {
        QDirIterator journals(home, {QStringLiteral("*.kept")}, QDir::Files, QDirIterator::Subdirectories);
        while (journals.hasNext()) {
            if (journals.nextFileInfo().size() > 0)
                return true;
        }
        return false;
    }

    // A first start on a busy machine may take seconds; a hang fails long before the test's time-out.
    static constexpr int kChildWaitMs = 60000;

    void killWhenStopped(Child &child, const char *point)
    {
        const QByteArray stopped = QByteArray("stopped at ") + point;
        QTRY_VERIFY2_WITH_TIMEOUT(child.said(stopped) || !child.isRunning(), child.transcript().constData(),
                                  kChildWaitMs);
        QVERIFY2(child.isRunning(), child.transcript().constData());
        child.killNow();
        QTRY_VERIFY_WITH_TIMEOUT(!child.isRunning(), kChildWaitMs);
    }

    // Three messages for the user who asks, from a partner of this poll's own, each longer than a page
    // so that a full store takes none of them.
    FakeReply handOut(const QString &user)
    {
        Handout handout{user, QStringLiteral("p%1").arg(m_handouts.size()), {}};
        QJsonArray result;
        for (int i = 0; i < kPerPoll; ++i) {
            const QString id = QStringLiteral("%1-%2").arg(handout.partner).arg(i);
            handout.ids.append(id);
            result.append(QJsonObject{{"id", id}, {"sendDate", QStringLiteral("20261213 09:%1:00").arg(m_handouts.size() * 10 + i, 2, 10, QChar(u'0'))},
                                      {"msgType", 1}, {"contentType", 1}, {"content", id + u' ' + QString(3000, QChar(u'长'))},
                                      {"sendUserId", handout.partner}, {"sendUserName", handout.partner},
                                      {"sendUserPic", ""}, {"receiveId", user}});
        }
        m_handouts.append(handout);
        return FakeReply::envelope(result);
    }

    // Every message of the first replies taken once, as its user's line and in its user's conversation
    // with the partner; nothing of the others, nor anything else.
    void verifyEachMessageOnceForItsUser(const QString &data, qsizetype taken)
    {
        QCOMPARE(m_handouts.size(), kPolls);
        const QStringList lines = StoreBench::column(data + QStringLiteral("/chat.sqlite"),
                                                     "SELECT id || ' ' || userId FROM chat ORDER BY id");
        const QStringList rows = StoreBench::column(data + QStringLiteral("/message.sqlite"),
                                                    "SELECT friendId || ' ' || userId || ' ' || unReadCount FROM message "
                                                    "ORDER BY friendId");
        QStringList expectedLines;
        QStringList expectedRows;
        for (const Handout &handout : m_handouts.first(taken)) {
            for (const QString &id : handout.ids)
                expectedLines.append(id + u' ' + handout.user);
            expectedRows.append(handout.partner + u' ' + handout.user + u' ' + QString::number(kPerPoll));
        }
        expectedLines.sort();
        expectedRows.sort();
        QCOMPARE(lines, expectedLines);
        QCOMPARE(rows, expectedRows);
    }

    TestHome m_home;
    FakeHttpServer m_server;
    QList<Handout> m_handouts;
};

QTEST_GUILESS_MAIN(TestStoreCrash)
#include "tst_storecrash.moc"
