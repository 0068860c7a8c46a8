#pragma once

#include "data/messages/StoreFileCheck.h"
#include "platform/Record.h"

#include <QFileDevice>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite file of the documents folder, open for the life of the process on one connection (opened
// again only when the file is moved away beneath it).
// Statements are fixed texts and every value is bound, so no text from a message can change what a
// statement does. Rows are read back as records of text, NULL as empty, whatever the column's type.
class SqliteFile
{
public:
    // A write made on the window's thread never waits for another program's lock: a busy store is tried
    // again at the next tick, and only the last pass at quit waits, a bounded time of its caller's.
    static constexpr int kWriteBusyTimeoutMs = 0;
    // A read shown on a screen rides over another program's commit, not its long lock: past this the
    // store answers from what it read last.
    static constexpr int kReadBusyTimeoutMs = 50;
    // Private messages: a store's file, and whatever is kept beside it, is readable by its owner alone.
    static constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

    using Schema = StoreSchema;

    enum class OpenResult {
        Opened,
        Remade,     // what was there was set aside and a new store made
        InMemory,   // no file could be made or written: the store lives in memory for this run
        Failed,     // no store at all: every statement fails
    };
    // What the user is told once about the stores of this run, the worse of what happened to them.
    enum class Notice { None, Remade, InMemory };

    SqliteFile() = default;
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    // Opens (or creates, readable by its owner only) the file at path, runs the creation statement and
    // looks the store over: its table must have the schema's columns, and a quick integrity check must
    // pass (for a large file, only once a statement has met damage in it). A store that fails this, or
    // is not a regular file (a folder, a FIFO, a device), would lose every message written to it: it is
    // moved aside as "<file>.bad" (".bad.2" when that is taken, and so on), byte for byte and with its
    // journals, and a new one is made. A sound store that cannot be written (a read-only file or
    // folder) is read where it lies and its writes fail (its owner keeps them); when no file can be
    // made at all the store starts empty in memory, and this run's messages last until the program
    // ends. A store busy in another program is kept and looked over again before its next write. A
    // store renamed or deleted while open is opened again at its path. Each step is logged. Opening
    // again closes what was open.
    OpenResult open(const QString &path, const Schema &schema);
    // An empty store in memory with the schema's table, for rows of the caller's own.
    bool openScratch(const Schema &schema);
    bool isOpen() const { return m_db != nullptr; }
    bool isInMemory() const { return m_inMemory; }
    // Taken once: whether a store of this process was made anew or lives in memory.
    static Notice takeNotice();

    // The statement texts below are string literals: a prepared statement is kept per literal.
    // Runs one statement that returns no rows; a QString binds as text, an int or a qint64 as an
    // integer. A failure is logged with SQLite's message and the connection stays open.
    bool execute(const char *statement, const QVariantList &values = {});
    // Runs a statement text of the caller's own, with nothing bound (a test's trigger, a pragma).
    bool executeText(const QString &statement);
    // The rows a query finds, each value under the column's name in columns; empty when it cannot run.
    QList<Record> query(const char *statement, const QVariantList &values, const QStringList &columns);
    // What the file has been through: another program's commits, and the rows this connection changed.
    // Equal versions mean no row has changed in between.
    struct Version
    {
        qint64 others = 0;
        qint64 ours = 0;
        bool operator==(const Version &) const = default;
    };
    // Nothing when the file cannot be read now.
    std::optional<Version> version();
    // Whether the last query could not read all its rows (busy past the read time-out, damage, no
    // store), so that its empty or short answer is no answer.
    bool lastQueryFailed() const { return m_lastQueryFailed; }

    // One write of several statements that lands whole or not at all: work runs in one transaction that
    // holds the store's write lock from its start. A statement refused for its own values (a trigger, a
    // constraint, a text past SQLite's limit) costs only its row. A failure of the store itself (busy
    // past the time-out, read-only, a full disk, an I/O error, damage found) undoes everything work did
    // and returns false, so the same work can be done again later as if for the first time; the
    // statements work runs after such a failure do nothing. busyWaitMs is how long the write may wait
    // for another program's lock.
    bool write(const std::function<void()> &work, int busyWaitMs = kWriteBusyTimeoutMs);
    // How long the last write was let wait for another program's lock.
    int lastWriteBusyWaitMs() const { return m_lastWriteBusyWaitMs; }
    // How many times, since it was made, the store has paused for another program's lock: a read may,
    // a write made while the window runs never does.
    int busyPauses() const { return m_busyPauses; }
    // Inside write(): the store has refused it, and the statements still to come do nothing.
    bool isWriteRefused() const { return m_writing && m_writeFailed; }

    // One transaction around several statements, for speed: the journal is written once. A statement
    // that fails inside it is logged and the others stay. A COMMIT the store refuses (busy, full) is
    // rolled back and logged, so that the store is never left inside the transaction.
    class Transaction
    {
    public:
        explicit Transaction(SqliteFile &file);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;

        // Ends the transaction now: whether what it holds landed.
        bool commit();

    private:
        SqliteFile &m_file;
        bool m_began;
        bool m_ended = false;
    };

private:
    // The keys every row of a query is read under. Kept per statement, for as long as the statement is
    // asked for the same columns.
    struct RowShape
    {
        QStringList columns;
        int count = 0;
        std::shared_ptr<const RecordRowKeys> keys;
    };
    OpenResult openAt();
    OpenResult setAsideAndRemake();
    OpenResult openEmptyInMemory();
    // Opens target and looks it over; the connection stays unless opening failed or the store proved
    // unusable.
    StoreFileCheck::Health tryOpen(const QByteArray &target);
    bool ensureLookedOver();
    // How long a statement may wait for another program's lock from now on.
    void waitWhenBusy(int ms);
    static int onBusy(void *file, int count);
    bool writeLocked(const std::function<void()> &work);
    bool isWritable() const;
    bool wasMoved() const;
    bool reopen();
    void storeFailed(int result);
    void closeDatabase();
    static void tell(OpenResult result);
    sqlite3_stmt *prepared(const char *statement);
    const RowShape &rowShape(const char *statement, const QStringList &columns, int count);
    bool bind(sqlite3_stmt *statement, const QVariantList &values);
    void logFailure() const;

    sqlite3 *m_db = nullptr;
    QString m_path;
    Schema m_schema;
    bool m_inMemory = false;
    // Looked over since it was opened, or since a failure that could mean the file changed beneath it.
    bool m_lookedOver = false;
    // A statement met damage: the next look reads every page, whatever the file's size.
    bool m_damageSeen = false;
    // Renamed or deleted beneath the connection: opened again before the next write.
    bool m_moved = false;
    // The file the connection was opened on, to tell it from another put at its path since.
    quint64 m_device = 0;
    quint64 m_inode = 0;
    bool m_lastQueryFailed = false;
    int m_lastWriteBusyWaitMs = kWriteBusyTimeoutMs;
    int m_busyWaitMs = kReadBusyTimeoutMs;
    int m_busyWaitedMs = 0;
    int m_busyPauses = 0;
    // Inside write(): whether the store failed, which undoes the write.
    bool m_writing = false;
    bool m_writeFailed = false;
    // Prepared once and reset after each use: the statement texts are the stores' own constants.
    QHash<const char *, sqlite3_stmt *> m_statements;
    QHash<const char *, RowShape> m_rowShapes;
    int m_transactionDepth = 0;
};
