#include "data/messages/ChatDB.h"
#include "data/messages/KeptJournal.h"
#include "data/messages/MessageDB.h"
#include "data/messages/StoreBench.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestHome.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QTest>

#include <memory>

namespace {

using StoreBench::contents;
using StoreBench::listed;
using StoreBench::message;
using StoreBench::OtherProgramLock;

// One of the faults a store meets while the program runs, in force for as long as it lives.
class Fault
{
public:
    Fault(const QString &kind, const QString &folder, const QStringList &files)
    {
        if (kind == "lock") {
            for (const QString &file : files)
                m_locks.push_back(std::make_unique<OtherProgramLock>(file));
        } else if (kind == "read-only") {
            m_readOnly = std::make_unique<ReadOnlyFolder>(folder);
        }
    }
    void end()
    {
        m_locks.clear();
        m_readOnly.reset();
    }

private:
    std::vector<std::unique_ptr<OtherProgramLock>> m_locks;
    std::unique_ptr<ReadOnlyFolder> m_readOnly;
};

} // namespace

// What the message stores do with a write they cannot make now: kept without waiting, shown over what
// was read, saved at quit and played in at the next start once.
class TestLocalStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QLoggingCategory::setFilterRules(QStringLiteral("kelvaro.db.debug=false"));
    }

    void init()
    {
        StoreBench::signInAs(1024);
        m_dir = StoreBench::storeFolder(m_home.path());
        QFile::remove(KeptJournal::inCache(messagesPath()));
        QFile::remove(KeptJournal::inCache(linesPath()));
    }

    // While a store cannot take writes the lists and the chat show what was read with what is kept
    // over it, just as the file holds them once the writes land; no write waits for the lock.
    void whatWasShownStaysAndWhatIsKeptIsListed_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("another program's exclusive lock") << "lock";
        QTest::newRow("a read-only folder") << "read-only";
    }

    void whatWasShownStaysAndWhatIsKeptIsListed()
    {
        QFETCH(QString, fault);
        MessageDB conversations(messagesPath());
        ChatDB lines(linesPath());
        conversations.write(MessageDB::arrived({message("77", "before"), message("78", "other", "20261213 08:00:00")}, false));
        lines.write(ChatDB::lines({message("77", "before")}));
        QCOMPARE(listed(conversations), QStringList({"77|1|before", "78|1|other"}));
        QCOMPARE(contents(lines, "77"), QStringList{"before"});
        handOverFiles();

        Fault during(fault, folder(), {messagesPath(), linesPath()});
        const int pausesBefore = conversations.busyPauses() + lines.busyPauses();
        const QList<InboxMessage> arrived{message("77", "later", "20261213 10:00:00"),
                                          message("79", "new partner", "20261213 09:30:00")};
        QVERIFY(!conversations.write(MessageDB::arrived(arrived, false)));
        QVERIFY(!lines.write(ChatDB::lines(arrived)));
        QVERIFY(!conversations.write({KeptWrite::Kind::ClearCount, QString(), {{"partner", "78"}}, QString(), false}));
        // Not one pause for the lock, where a write used to wait half a second, whatever the machine's load.
        QCOMPARE(conversations.busyPauses() + lines.busyPauses(), pausesBefore);
        QCOMPARE(conversations.lastWriteBusyWaitMs(), 0);
        QCOMPARE(conversations.keptCount(), 2);
        QCOMPARE(lines.keptCount(), 1);

        const QStringList expected{"77|2|later", "79|1|new partner", "78|0|other"};
        QCOMPARE(listed(conversations), expected);
        QCOMPARE(contents(lines, "77"), QStringList({"before", "later"}));

        during.end();
        QVERIFY(conversations.retryKept());
        QVERIFY(lines.retryKept());
        QCOMPARE(listed(conversations), expected);
        QCOMPARE(contents(lines, "77"), QStringList({"before", "later"}));
        QCOMPARE(StoreBench::column(messagesPath(), "SELECT count(*) FROM message"), QStringList{"3"});
    }

    // What is shown over kept writes follows the file and the writes kept since, whoever asks: a kept
    // write shows at once, another program's commit shows at the next read, another user sees none of
    // it, and once the writes land the file says the same.
    void whatIsShownOverKeptWritesFollowsTheFile()
    {
        MessageDB conversations(messagesPath());
        ChatDB lines(linesPath());
        conversations.write(MessageDB::arrived({message("77", "before")}, false));
        lines.write(ChatDB::lines({message("77", "before")}));
        handOverFiles();

        // The write lock only: reads pass, as in a read-only folder.
        OtherProgramLock messagesLock(messagesPath(), "BEGIN IMMEDIATE");
        OtherProgramLock linesLock(linesPath(), "BEGIN IMMEDIATE");
        QVERIFY(messagesLock.isHeld() && linesLock.isHeld());
        QVERIFY(!conversations.write(MessageDB::arrived({message("77", "kept", "20261213 10:00:00")}, false)));
        QVERIFY(!lines.write(ChatDB::lines({message("77", "kept", "20261213 10:00:00")})));
        QCOMPARE(listed(conversations), QStringList{"77|2|kept"});
        QCOMPARE(contents(lines, "77"), QStringList({"before", "kept"}));

        // Kept after the last read: shown over what that read found.
        QVERIFY(!conversations.write(MessageDB::arrived({message("78", "kept later", "20261213 11:00:00")}, false)));
        QVERIFY(!conversations.write({KeptWrite::Kind::ClearCount, QString(), {{"partner", "77"}}, QString(), false}));
        QVERIFY(!lines.write(ChatDB::lines({message("77", "kept later", "20261213 11:00:00")})));
        QCOMPARE(listed(conversations), QStringList({"78|1|kept later", "77|0|kept"}));
        QCOMPARE(contents(lines, "77"), QStringList({"before", "kept", "kept later"}));

        // The other program files a conversation and a line of its own and lets go.
        QVERIFY(messagesLock.run("INSERT INTO message (friendId, userId, unReadCount, newMessage, sendDate, msgType) "
                                 "VALUES ('79', '1024', '5', 'from elsewhere', '20261213 09:30:00', 1)"));
        QVERIFY(linesLock.run("INSERT INTO chat (sendDate, msgType, content, sendUserId, userId) "
                              "VALUES ('20261213 10:30:00', 1, 'from elsewhere', '77', '1024')"));
        QVERIFY(messagesLock.commit() && linesLock.commit());
        const QStringList expected{"78|1|kept later", "77|0|kept", "79|5|from elsewhere"};
        const QStringList expectedLines{"before", "kept", "from elsewhere", "kept later"};
        QCOMPARE(listed(conversations), expected);
        QCOMPARE(contents(lines, "77"), expectedLines);

        StoreBench::signInAs(2048);
        QVERIFY(listed(conversations).isEmpty());
        QVERIFY(contents(lines, "77").isEmpty());
        StoreBench::signInAs(1024);
        QCOMPARE(listed(conversations), expected);

        QVERIFY(conversations.retryKept() && lines.retryKept());
        QCOMPARE(listed(conversations), expected);
        QCOMPARE(contents(lines, "77"), expectedLines);
    }

    // What a store cannot take by the end goes to a journal (beside the store, else in the cache
    // folder) and lands at the next start, in order and once, however often the journal is read.
    void aJournalKeepsWhatQuitCouldNotWrite_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("place");
        QTest::newRow("a lock at quit: beside the stores") << "lock" << "beside";
        QTest::newRow("a read-only folder: in the cache folder") << "read-only" << "cache";
    }

    void aJournalKeepsWhatQuitCouldNotWrite()
    {
        QFETCH(QString, fault);
        QFETCH(QString, place);
        const QString journal = journalOf(messagesPath(), place);
        QDir().mkpath(QFileInfo(KeptJournal::inCache(messagesPath())).path());
        ReadOnlyFolder::handOver(QFileInfo(KeptJournal::inCache(messagesPath())).path());
        {
            MessageDB conversations(messagesPath());
            ChatDB lines(linesPath());
            conversations.write(MessageDB::arrived({message("77", "landed")}, false));
            handOverFiles();
            Fault during(fault, folder(), {messagesPath(), linesPath()});
            conversations.write(MessageDB::arrived({message("77", "kept first")}, false));
            conversations.write({KeptWrite::Kind::ClearCount, QString(), {{"partner", "77"}}, QString(), false});
            conversations.write(MessageDB::arrived({message("77", "kept last"), message("78", "kept too")}, false));
            lines.write(ChatDB::lines({message("77", "kept first"), message("77", "kept last")}));
            conversations.keepAtQuit(100);
            lines.keepAtQuit(100);
            QVERIFY(QFileInfo::exists(journal));
        }
        ReadOnlyFolder::takeBack(journal);
        ReadOnlyFolder::takeBack(journalOf(linesPath(), place));
        const QByteArray saved = StoreBench::readFile(journal);
        QCOMPARE(saved.count('\n'), 3);

        // The next start: the journal lands, in order, and goes.
        const QStringList expected{"77|1|kept last", "78|1|kept too"};
        LocalStore::takeNotice();
        for (int start = 0; start < 2; ++start) {
            MessageDB conversations(messagesPath());
            ChatDB lines(linesPath());
            QCOMPARE(conversations.keptCount(), 0);
            QVERIFY(!QFileInfo::exists(journal));
            QCOMPARE(listed(conversations), expected);
            QCOMPARE(contents(lines, "77"), QStringList({"kept first", "kept last"}));
            // The ids it keeps of landed entries are no fault of the file.
            QCOMPARE(LocalStore::takeNotice(), LocalStore::Notice::None);
            // A journal read again (the last start ended before it was removed) lands nothing twice.
            StoreBench::writeFile(journal, saved);
        }
        QCOMPARE(StoreBench::column(messagesPath(), "SELECT count(*) FROM message"), QStringList{"2"});
        QFile::remove(journal);
    }

    // Only when nothing can take the writes, no journal either, is their loss logged, with their count.
    void aLossIsLoggedOnlyWhenNothingCanKeepIt()
    {
        const QString cacheFolder = QFileInfo(KeptJournal::inCache(messagesPath())).path();
        QDir(cacheFolder).removeRecursively();
        StoreBench::writeFile(cacheFolder, "a file where the folder would be");
        MessageDB conversations(messagesPath());
        handOverFiles();
        {
            ReadOnlyFolder readOnly(folder());
            conversations.write(MessageDB::arrived({message("77", "one"), message("78", "two")}, false));
            conversations.write({KeptWrite::Kind::ClearCount, QString(), {{"partner", "77"}}, QString(), false});
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^2 messages lost")));
            conversations.keepAtQuit(0);
        }
        QFile::remove(cacheFolder);
    }

    // A write kept for one user lands as that user's, whoever has signed in since.
    void aKeptWriteIsFiledForItsUser()
    {
        MessageDB conversations(messagesPath());
        handOverFiles();
        OtherProgramLock lock(messagesPath());
        QVERIFY(lock.isHeld());
        conversations.write(MessageDB::arrived({message("77", "for 1024")}, false));
        StoreBench::signInAs(2048);
        lock.release();
        QVERIFY(conversations.retryKept());
        QVERIFY(listed(conversations).isEmpty());
        StoreBench::signInAs(1024);
        QCOMPARE(listed(conversations), QStringList{"77|1|for 1024"});
    }

    // A store renamed or deleted while open is opened again at its path, and the write that found it
    // gone lands there.
    void aStoreMovedAwayIsOpenedAgain_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("renamed") << false;
        QTest::newRow("deleted") << true;
    }

    void aStoreMovedAwayIsOpenedAgain()
    {
        QFETCH(bool, deleted);
        MessageDB conversations(messagesPath());
        ChatDB lines(linesPath());
        conversations.write(MessageDB::arrived({message("77", "before")}, false));
        lines.write(ChatDB::lines({message("77", "before")}));
        for (const QString &path : {messagesPath(), linesPath()}) {
            if (deleted)
                QVERIFY(QFile::remove(path));
            else
                QVERIFY(QFile::rename(path, path + QStringLiteral(".moved")));
        }
        QVERIFY(conversations.write(MessageDB::arrived({message("78", "after")}, false)));
        QVERIFY(lines.write(ChatDB::lines({message("77", "after")})));
        QCOMPARE(StoreBench::column(messagesPath(), "SELECT newMessage FROM message"), QStringList{"after"});
        QCOMPARE(contents(lines, "77"), QStringList{"after"});
        if (!deleted)
            QCOMPARE(StoreBench::column(messagesPath() + ".moved", "SELECT newMessage FROM message"), QStringList{"before"});
    }

    // A batch whose COMMIT is refused is undone whole and leaves the store free for the next write.
    void aRefusedCommitLeavesNoTransactionOpen()
    {
        MessageDB conversations(messagesPath());
        sqlite3 *reader = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(messagesPath()).constData(), &reader, SQLITE_OPEN_READONLY, nullptr),
                 SQLITE_OK);
        // A read under way in another program: a commit needs it to end.
        sqlite3_stmt *reading = nullptr;
        sqlite3_exec(reader, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(reader, "SELECT count(*) FROM message", -1, &reading, nullptr);
        QCOMPARE(sqlite3_step(reading), SQLITE_ROW);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused to commit")));
        {
            const LocalStore::Batch batch(conversations);
            for (const char *partner : {"77", "78"}) {
                ConversationRow row = ConversationRow::fromMessage(message(partner, "in the batch"), partner, partner);
                conversations.insert(row);
            }
        }
        sqlite3_finalize(reading);
        sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(reader);

        QVERIFY(conversations.write(MessageDB::arrived({message("79", "next")}, false)));
        QCOMPARE(StoreBench::column(messagesPath(), "SELECT newMessage FROM message"), QStringList{"next"});
    }

private:
    static QString journalOf(const QString &store, const QString &place)
    {
        return place == "beside" ? KeptJournal::beside(store) : KeptJournal::inCache(store);
    }
    QString folder() const { return m_dir->filePath(QStringLiteral("kelvaro")); }
    QString messagesPath() const { return folder() + QStringLiteral("/message.sqlite"); }
    QString linesPath() const { return folder() + QStringLiteral("/chat.sqlite"); }
    // The files as a user's own at home, for a test run as root that drops its rights while a folder is
    // read-only.
    void handOverFiles() const
    {
        for (const QString &path : {messagesPath(), linesPath()})
            ReadOnlyFolder::handOver(path);
    }

    TestHome m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestLocalStore)
#include "tst_localstore.moc"
