#include "data/messages/SqliteFile.h"

#include "platform/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

const QString kOpenFailed = QStringLiteral("数据库打开失败");
const QString kStatementFailed = QStringLiteral("数据库操作数据失败!");
const QString kAsideSuffix = QStringLiteral(".bad");

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Resets a statement taken from the cache whatever way its use ends.
class StatementUse
{
public:
    explicit StatementUse(sqlite3_stmt *statement) : m_statement(statement) {}
    ~StatementUse()
    {
        if (m_statement) {
            sqlite3_reset(m_statement);
            sqlite3_clear_bindings(m_statement);
        }
    }
    StatementUse(const StatementUse &) = delete;
    StatementUse &operator=(const StatementUse &) = delete;

private:
    sqlite3_stmt *m_statement;
};

QString columnText(sqlite3_stmt *statement, int column)
{
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    if (!bytes)
        return QString();
    return QString::fromUtf8(bytes, sqlite3_column_bytes(statement, column));
}

} // namespace

SqliteFile::~SqliteFile()
{
    for (sqlite3_stmt *statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    if (m_db)
        sqlite3_close(m_db);
}

SqliteFile::OpenResult SqliteFile::open(const QString &path, const char *createStatement)
{
    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    // Private messages: the file is made readable by its owner alone before SQLite writes anything to
    // it, and SQLite gives its journal the same permissions.
    if (!info.exists()) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.close();
    }
    const QFileInfo made(path);
    if (made.isFile())
        QFile::setPermissions(path, kOwnerOnly);

    // A folder in the file's place is never a store.
    if (!made.exists() || made.isFile()) {
        const int result = tryOpen(QFile::encodeName(path), createStatement);
        if (result == SQLITE_OK)
            return OpenResult::Opened;
        qCWarning(lcDb).noquote() << (m_db ? kStatementFailed : kOpenFailed) << sqlite3_errstr(result) << path;
        // A busy or read-only store is still the user's, and a full disk is no fault of the file: the
        // store stays as it is, and its statements fail and are logged.
        if (m_db)
            return OpenResult::Opened;
        if (!isUnusable(result))
            return OpenResult::Failed;
    } else {
        qCWarning(lcDb).noquote() << kOpenFailed << "not a file:" << path;
    }

    if (moveAside(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.close();
            QFile::setPermissions(path, kOwnerOnly);
        }
        if (tryOpen(QFile::encodeName(path), createStatement) == SQLITE_OK) {
            qCWarning(lcDb).noquote() << "a new store made in its place; the old one kept as" << path + kAsideSuffix;
            return OpenResult::Remade;
        }
        closeDatabase();
    }
    if (tryOpen(QByteArrayLiteral(":memory:"), createStatement) == SQLITE_OK) {
        m_inMemory = true;
        qCWarning(lcDb).noquote() << "no store can be made at" << path << "; this run's messages are kept in memory";
        return OpenResult::Remade;
    }
    closeDatabase();
    return OpenResult::Failed;
}

bool SqliteFile::isUnusable(int result)
{
    const int kind = result & 0xFF;
    return kind == SQLITE_NOTADB || kind == SQLITE_CORRUPT || kind == SQLITE_CANTOPEN;
}

int SqliteFile::tryOpen(const QByteArray &target, const char *createStatement)
{
    sqlite3 *db = nullptr;
    int result = sqlite3_open_v2(target.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result != SQLITE_OK) {
        sqlite3_close(db);
        return result;
    }
    m_db = db;
    // The creation statement reads the file's first page: a file that is not a database fails here.
    if (sqlite3_exec(db, createStatement, nullptr, nullptr, nullptr) != SQLITE_OK) {
        result = sqlite3_extended_errcode(db);
        if (isUnusable(result))
            closeDatabase();
    }
    return result;
}

void SqliteFile::closeDatabase()
{
    sqlite3_close(m_db);
    m_db = nullptr;
}

bool SqliteFile::moveAside(const QString &path)
{
    const QString aside = path + kAsideSuffix;
    // Its journals go with it: left behind, SQLite would play them into the new file.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"}) {
        const QString from = path + QLatin1String(suffix);
        const QString to = aside + QLatin1String(suffix);
        if (!QFileInfo::exists(from))
            continue;
        QFile::remove(to);
        if (!QDir().rename(from, to)) {
            qCWarning(lcDb).noquote() << "could not move" << from << "aside";
            return false;
        }
    }
    return true;
}

sqlite3_stmt *SqliteFile::prepared(const char *statement)
{
    if (!m_db)
        return nullptr;
    if (sqlite3_stmt *cached = m_statements.value(statement))
        return cached;
    sqlite3_stmt *made = nullptr;
    if (sqlite3_prepare_v3(m_db, statement, -1, SQLITE_PREPARE_PERSISTENT, &made, nullptr) != SQLITE_OK) {
        sqlite3_finalize(made);
        return nullptr;
    }
    m_statements.insert(statement, made);
    return made;
}

bool SqliteFile::bind(sqlite3_stmt *statement, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        int result = SQLITE_OK;
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            result = sqlite3_bind_int64(statement, i + 1, value.toLongLong());
            break;
        default: {
            const QByteArray text = value.toString().toUtf8();
            result = sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (result != SQLITE_OK)
            return false;
    }
    return true;
}

void SqliteFile::logFailure() const
{
    qCWarning(lcDb).noquote() << kStatementFailed << (m_db ? sqlite3_errmsg(m_db) : kOpenFailed.toUtf8().constData());
}

bool SqliteFile::execute(const char *statement, const QVariantList &values)
{
    sqlite3_stmt *made = prepared(statement);
    if (!made) {
        logFailure();
        return false;
    }
    StatementUse use(made);
    if (!bind(made, values)) {
        logFailure();
        return false;
    }
    int result = sqlite3_step(made);
    while (result == SQLITE_ROW)
        result = sqlite3_step(made);
    if (result != SQLITE_DONE) {
        logFailure();
        return false;
    }
    return true;
}

bool SqliteFile::executeText(const QString &statement)
{
    if (!m_db) {
        logFailure();
        return false;
    }
    char *error = nullptr;
    if (sqlite3_exec(m_db, statement.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        qCWarning(lcDb).noquote() << kStatementFailed << error;
        sqlite3_free(error);
        return false;
    }
    return true;
}

const SqliteFile::RowShape &SqliteFile::rowShape(const char *statement, const QStringList &columns, int count)
{
    RowShape &shape = m_rowShapes[statement];
    if (shape.columns == columns && shape.places.size() == count)
        return shape;
    // Each row starts as a copy of one that has every key: setting a value in place costs half of
    // inserting its key anew, and a conversation list reads twelve thousand of them.
    shape.columns = columns;
    shape.blank = QJsonObject();
    for (int column = 0; column < count; ++column)
        shape.blank.insert(columns.at(column), QString());
    // Where each column's value sits among the object's keys, which it keeps sorted.
    shape.places.resize(count);
    for (int column = 0; column < count; ++column)
        shape.places[column] = shape.blank.constFind(columns.at(column)) - shape.blank.constBegin();
    return shape;
}

QList<Record> SqliteFile::query(const char *statement, const QVariantList &values, const QStringList &columns)
{
    QList<Record> rows;
    sqlite3_stmt *made = prepared(statement);
    if (!made)
        return rows;
    StatementUse use(made);
    if (!bind(made, values))
        return rows;
    const int count = std::min<int>(sqlite3_column_count(made), int(columns.size()));
    const RowShape &shape = rowShape(statement, columns, count);
    while (sqlite3_step(made) == SQLITE_ROW) {
        QJsonObject row = shape.blank;
        const QJsonObject::iterator first = row.begin();
        for (int column = 0; column < count; ++column)
            (first + shape.places.at(column)).value() = columnText(made, column);
        rows.append(Record(row));
    }
    return rows;
}

SqliteFile::Transaction::Transaction(SqliteFile &file) : m_file(file), m_began(false)
{
    // Nested uses join the outer transaction.
    if (m_file.m_transactionDepth++ == 0)
        m_began = m_file.execute("BEGIN");
}

SqliteFile::Transaction::~Transaction()
{
    if (--m_file.m_transactionDepth == 0 && m_began)
        m_file.execute("COMMIT");
}
