#pragma once

#include "data/messages/StoreFileCheck.h"
#include "platform/Record.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite file of the documents folder, open for the life of the process on one connection.
// Statements are fixed texts and every value is bound, so no text from a message can change what a
// statement does. Rows are read back as records of text, NULL as empty, whatever the column's type.
class SqliteFile
{
public:
    // How long a write waits for another program's lock before it counts as failed (and is kept). The
    // stores run on the main thread and a poll writes to both: together they never hold the window up
    // for more than about a second.
    static constexpr int kBusyTimeoutMs = 500;
    // A read shown on a screen waits less: it rides over another program's commit, not its long lock.
    static constexpr int kReadBusyTimeoutMs = 100;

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
    // pass. A store that fails this, or is not a regular file (a folder, a FIFO, a device), would lose
    // every message written to it: it is moved aside as "<file>.bad", byte for byte and with its
    // journals, and a new one is made. A sound store that cannot be written (a read-only file or
    // folder) is copied into memory, and when no file can be made at all the store starts empty in
    // memory: either way this run's messages last until the program ends. A store busy in another
    // program is kept and looked over again before its next write. Each step is logged. Opening again
    // closes what was open.
    OpenResult open(const QString &path, const Schema &schema);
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

    // One write of several statements that lands whole or not at all: work runs in one transaction that
    // holds the store's write lock from its start. A statement refused for its own values (a trigger, a
    // constraint, a text past SQLite's limit) costs only its row. A failure of the store itself (busy
    // past the time-out, read-only, a full disk, an I/O error, damage found) undoes everything work did
    // and returns false, so the same work can be done again later as if for the first time; the
    // statements work runs after such a failure do nothing.
    bool write(const std::function<void()> &work);

    // One transaction around several statements, for speed: the journal is written once. A statement
    // that fails inside it is logged and the others stay.
    class Transaction
    {
    public:
        explicit Transaction(SqliteFile &file);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;

    private:
        SqliteFile &m_file;
        bool m_began;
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
    bool writeLocked(const std::function<void()> &work);
    bool isWritable() const;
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
    // Inside write(): whether the store failed, which undoes the write.
    bool m_writing = false;
    bool m_writeFailed = false;
    // Prepared once and reset after each use: the statement texts are the stores' own constants.
    QHash<const char *, sqlite3_stmt *> m_statements;
    QHash<const char *, RowShape> m_rowShapes;
    int m_transactionDepth = 0;
};
