#pragma once

#include "platform/Record.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite file of the documents folder, open for the life of the process on one connection.
// Statements are fixed texts and every value is bound, so no text from a message can change what a
// statement does. Rows are read back as records of text, NULL as empty, whatever the column's type.
class SqliteFile
{
public:
    SqliteFile() = default;
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    enum class OpenResult {
        Opened,
        Remade,     // what was there was set aside and a new store made
        Failed,     // no store at all: every statement fails
    };
    // Opens (or creates, readable by its owner only) the file at path and runs the creation
    // statement. A file that cannot be opened or is not a database (overwritten, damaged, a folder in
    // its place) would lose every message written to it: it is moved aside as "<file>.bad", byte for
    // byte and with its journals, and a new one is made. When no file can be made there (the folder is
    // unusable), the store is kept in memory for this run. Each step is logged.
    OpenResult open(const QString &path, const char *createStatement);
    bool isOpen() const { return m_db != nullptr; }
    bool isInMemory() const { return m_inMemory; }

    // The statement texts below are string literals: a prepared statement is kept per literal.
    // Runs one statement that returns no rows; a QString binds as text, an int or a qint64 as an
    // integer. A failure is logged with SQLite's message and the connection stays open.
    bool execute(const char *statement, const QVariantList &values = {});
    // Runs a statement text of the caller's own, with nothing bound (a test's trigger, a pragma).
    bool executeText(const QString &statement);
    // The rows a query finds, each value under the column's name in columns; empty when it cannot run.
    QList<Record> query(const char *statement, const QVariantList &values, const QStringList &columns);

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
    // What every row of a query is read into: an object with all its keys, and where each column's
    // value goes in it. Kept per statement, for as long as the statement is asked for the same columns.
    struct RowShape
    {
        QStringList columns;
        QJsonObject blank;
        QList<qsizetype> places;
    };

    // Opens target and runs the creation statement on it; the SQLite result code of what failed. The
    // connection stays unless the store is unusable.
    int tryOpen(const QByteArray &target, const char *createStatement);
    static bool isUnusable(int result);
    void closeDatabase();
    static bool moveAside(const QString &path);
    sqlite3_stmt *prepared(const char *statement);
    const RowShape &rowShape(const char *statement, const QStringList &columns, int count);
    bool bind(sqlite3_stmt *statement, const QVariantList &values);
    void logFailure() const;

    sqlite3 *m_db = nullptr;
    bool m_inMemory = false;
    // Prepared once and reset after each use: the statement texts are the stores' own constants.
    QHash<const char *, sqlite3_stmt *> m_statements;
    QHash<const char *, RowShape> m_rowShapes;
    int m_transactionDepth = 0;
};
