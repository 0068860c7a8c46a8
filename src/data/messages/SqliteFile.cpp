#include "data/messages/SqliteFile.h"

#include "platform/LocalFile.h"
#include "platform/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

using StoreFileCheck::kOpenFailed;
using StoreFileCheck::kStatementFailed;
using Health = StoreFileCheck::Health;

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

SqliteFile::Notice toldNotice = SqliteFile::Notice::None;

} // namespace

SqliteFile::~SqliteFile()
{
    closeDatabase();
}

SqliteFile::Notice SqliteFile::takeNotice()
{
    return std::exchange(toldNotice, Notice::None);
}

void SqliteFile::tell(OpenResult result)
{
    if (result == OpenResult::InMemory)
        toldNotice = Notice::InMemory;
    else if (result == OpenResult::Remade && toldNotice == Notice::None)
        toldNotice = Notice::Remade;
}

SqliteFile::OpenResult SqliteFile::open(const QString &path, const Schema &schema)
{
    closeDatabase();
    m_path = path;
    m_schema = schema;
    m_inMemory = false;
    waitWhenBusy(kReadBusyTimeoutMs);
    const OpenResult result = openAt();
    tell(result);
    return result;
}

bool SqliteFile::openScratch(const Schema &schema)
{
    closeDatabase();
    m_path = QStringLiteral(":memory:");
    m_schema = schema;
    m_inMemory = true;
    return tryOpen(QByteArrayLiteral(":memory:")) == Health::Sound;
}

SqliteFile::OpenResult SqliteFile::openAt()
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    LocalFile::Kind kind = LocalFile::kind(m_path);
    // Private messages: the file is made readable by its owner alone before SQLite writes anything to
    // it, and SQLite gives its journal the same permissions.
    if (kind == LocalFile::Kind::Missing) {
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly))
            file.close();
        kind = LocalFile::kind(m_path);
    }
    if (kind == LocalFile::Kind::RegularFile)
        QFile::setPermissions(m_path, kOwnerOnly);

    // A folder, a FIFO or a device in the file's place is never a store: SQLite would wait on a FIFO
    // for ever.
    if (kind == LocalFile::Kind::Folder || kind == LocalFile::Kind::Other) {
        qCWarning(lcDb).noquote() << kOpenFailed << "not a regular file:" << m_path;
        return setAsideAndRemake();
    }
    switch (tryOpen(QFile::encodeName(m_path))) {
    case Health::Sound:
        // Read where it lies, however large: its writes fail and are kept by its owner, who shows them
        // over what is read and saves them for the next start.
        if (!isWritable())
            qCWarning(lcDb).noquote() << "the store cannot be written here; it is read where it lies:" << m_path;
        return OpenResult::Opened;
    case Health::Passing:
    case Health::Moved:
        // A busy store is still the user's, and a full disk is no fault of the file: it is looked over
        // again before its next write, which waits until then.
        return OpenResult::Opened;
    case Health::Unusable:
        break;
    }
    return setAsideAndRemake();
}

bool SqliteFile::wasMoved() const
{
    if (m_inMemory || !m_db)
        return false;
    struct stat info {};
    if (::stat(QFile::encodeName(m_path).constData(), &info) != 0)
        return true;
    return quint64(info.st_dev) != m_device || quint64(info.st_ino) != m_inode;
}

bool SqliteFile::reopen()
{
    qCWarning(lcDb).noquote() << "the store was moved or deleted while open; it is opened again at" << m_path;
    closeDatabase();
    m_moved = false;
    tell(openAt());
    return m_db && m_lookedOver;
}

SqliteFile::OpenResult SqliteFile::setAsideAndRemake()
{
    closeDatabase();
    if (const QString aside = StoreFileCheck::moveAside(m_path); !aside.isEmpty()) {
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly)) {
            file.close();
            QFile::setPermissions(m_path, kOwnerOnly);
        }
        if (LocalFile::kind(m_path) == LocalFile::Kind::RegularFile
            && tryOpen(QFile::encodeName(m_path)) == Health::Sound) {
            qCWarning(lcDb).noquote() << "a new store made in its place; the old one kept as" << aside;
            return OpenResult::Remade;
        }
        closeDatabase();
    }
    return openEmptyInMemory();
}

SqliteFile::OpenResult SqliteFile::openEmptyInMemory()
{
    if (tryOpen(QByteArrayLiteral(":memory:")) == Health::Sound) {
        m_inMemory = true;
        qCWarning(lcDb).noquote() << "no store can be made at" << m_path << "; this run's messages are kept in memory";
        return OpenResult::InMemory;
    }
    closeDatabase();
    return OpenResult::Failed;
}

Health SqliteFile::tryOpen(const QByteArray &target)
{
    sqlite3 *db = nullptr;
    const int result = sqlite3_open_v2(target.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result != SQLITE_OK) {
        sqlite3_close(db);
        qCWarning(lcDb).noquote() << kOpenFailed << sqlite3_errstr(result) << m_path;
        return Health::Unusable;
    }
    m_db = db;
    m_moved = false;
    struct stat info {};
    if (::stat(target.constData(), &info) == 0) {
        m_device = quint64(info.st_dev);
        m_inode = quint64(info.st_ino);
    }
    // The start is not held by a busy store (a look waits as a read does, or as the write that opens
    // the store again may): it is looked over again before its next write.
    sqlite3_busy_handler(db, &SqliteFile::onBusy, this);
    const bool full = m_damageSeen || QFileInfo(QFile::decodeName(target)).size() < StoreFileCheck::kFullCheckBelowBytes;
    const Health health = StoreFileCheck::lookOver(db, m_schema, m_path, full);
    m_lookedOver = health == Health::Sound;
    if (m_lookedOver && full)
        m_damageSeen = false;
    if (health == Health::Unusable)
        closeDatabase();
    return health;
}

void SqliteFile::storeFailed(int result)
{
    if (m_writing)
        m_writeFailed = true;
    switch (StoreFileCheck::healthAfter(result)) {
    case Health::Unusable:
        // Damage, a table gone or changed: the store is looked over again, every page of it, before
        // the next write.
        m_lookedOver = false;
        m_damageSeen = true;
        break;
    case Health::Moved:
        m_moved = true;
        break;
    case Health::Passing:
        // A file put at the store's path in place of the one open: SQLite does not always say so.
        if ((result & 0xFF) == SQLITE_READONLY && wasMoved())
            m_moved = true;
        break;
    case Health::Sound:
        break;
    }
}

bool SqliteFile::ensureLookedOver()
{
    if (m_moved)
        return reopen();
    if (!m_db)
        return false;
    if (m_lookedOver)
        return true;
    const bool full = m_damageSeen || m_inMemory || QFileInfo(m_path).size() < StoreFileCheck::kFullCheckBelowBytes;
    const Health health = StoreFileCheck::lookOver(m_db, m_schema, m_path, full);
    m_lookedOver = health == Health::Sound;
    if (m_lookedOver && full)
        m_damageSeen = false;
    switch (health) {
    case Health::Sound:
        return true;
    case Health::Passing:
        return false;
    case Health::Moved:
        return reopen();
    case Health::Unusable:
        break;
    }
    tell(setAsideAndRemake());
    return m_db && m_lookedOver;
}

bool SqliteFile::isWritable() const
{
    if (sqlite3_db_readonly(m_db, "main") == 1)
        return false;
    // The journal is made beside the file at every write.
    return LocalFile::isWritableFolder(QFileInfo(m_path).absolutePath());
}

void SqliteFile::closeDatabase()
{
    for (sqlite3_stmt *statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    m_statements.clear();
    sqlite3_close(m_db);
    m_db = nullptr;
    m_lookedOver = false;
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
    // Undone anyway: nothing more is asked of the store.
    if (m_writing && m_writeFailed)
        return false;
    sqlite3_stmt *made = prepared(statement);
    if (!made) {
        logFailure();
        storeFailed(m_db ? sqlite3_extended_errcode(m_db) : SQLITE_CANTOPEN);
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
        const int code = sqlite3_extended_errcode(m_db);
        logFailure();
        if (!StoreFileCheck::isRowRefusal(code))
            storeFailed(code);
        return false;
    }
    return true;
}

bool SqliteFile::write(const std::function<void()> &work, int busyWaitMs)
{
    // Inside a write under way, or a caller's transaction (a bulk filing): joined, with nothing of its
    // own to undo.
    if (m_writing || m_transactionDepth > 0) {
        const bool outer = !m_writing;
        if (outer) {
            m_writing = true;
            m_writeFailed = false;
        }
        work();
        const bool landed = !m_writeFailed;
        if (outer)
            m_writing = false;
        return landed;
    }
    m_lastWriteBusyWaitMs = busyWaitMs;
    // Looking the store over is part of the write: it waits no longer than the write may.
    waitWhenBusy(busyWaitMs);
    bool landed = ensureLookedOver();
    if (landed) {
        waitWhenBusy(busyWaitMs);
        landed = writeLocked(work);
    }
    // Moved away half-way: the same work goes to the store now at the path.
    if (!landed && m_moved && reopen()) {
        waitWhenBusy(busyWaitMs);
        landed = writeLocked(work);
    }
    waitWhenBusy(kReadBusyTimeoutMs);
    return landed;
}

void SqliteFile::waitWhenBusy(int ms)
{
    m_busyWaitMs = ms;
}

int SqliteFile::onBusy(void *file, int count)
{
    // As SQLite's own time-out pauses: briefly at first, longer as the lock stays.
    static constexpr int kPausesMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    auto *self = static_cast<SqliteFile *>(file);
    if (count == 0)
        self->m_busyWaitedMs = 0;
    const int left = self->m_busyWaitMs - self->m_busyWaitedMs;
    if (left <= 0)
        return 0;
    const int pause = std::min(left, kPausesMs[std::min<int>(count, int(std::size(kPausesMs)) - 1)]);
    sqlite3_sleep(pause);
    self->m_busyWaitedMs += pause;
    ++self->m_busyPauses;
    return 1;
}

bool SqliteFile::writeLocked(const std::function<void()> &work)
{
    // The write lock is taken first, so that the wait for another program's lock happens once, before
    // anything is written, and the lock cannot be lost half-way.
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const int code = sqlite3_extended_errcode(m_db);
        logFailure();
        storeFailed(code);
        return false;
    }
    m_writing = true;
    m_writeFailed = false;
    work();
    m_writing = false;
    if (!m_writeFailed) {
        if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
            return true;
        const int code = sqlite3_extended_errcode(m_db);
        logFailure();
        storeFailed(code);
    }
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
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
    if (shape.keys && shape.count == count && shape.columns == columns)
        return shape;
    shape.columns = columns;
    shape.count = count;
    shape.keys = Record::rowKeys(columns.mid(0, count));
    return shape;
}

QList<Record> SqliteFile::query(const char *statement, const QVariantList &values, const QStringList &columns)
{
    QList<Record> rows;
    m_lastQueryFailed = true;
    if (m_writing && m_writeFailed)
        return rows;
    sqlite3_stmt *made = prepared(statement);
    if (!made) {
        // What a write decides from a query it could not make would be wrong: the write is undone.
        if (m_writing)
            storeFailed(m_db ? sqlite3_extended_errcode(m_db) : SQLITE_CANTOPEN);
        return rows;
    }
    StatementUse use(made);
    if (!bind(made, values))
        return rows;
    const int count = std::min<int>(sqlite3_column_count(made), int(columns.size()));
    const RowShape &shape = rowShape(statement, columns, count);
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(made)) == SQLITE_ROW) {
        // The texts as they are: a list reads a few fields of each row, and making every row's JSON
        // object cost four times what SQLite took to find it.
        QList<QString> texts;
        texts.reserve(count);
        for (int column = 0; column < count; ++column)
            texts.append(columnText(made, column));
        rows.append(Record::fromTexts(shape.keys, std::move(texts)));
    }
    m_lastQueryFailed = result != SQLITE_DONE;
    if (result != SQLITE_DONE && m_writing) {
        logFailure();
        storeFailed(sqlite3_extended_errcode(m_db));
    } else if (result != SQLITE_DONE) {
        // Damage met by a read is checked for before the next write.
        const int code = sqlite3_extended_errcode(m_db);
        if (StoreFileCheck::healthAfter(code) != Health::Passing)
            storeFailed(code);
    }
    return rows;
}

std::optional<SqliteFile::Version> SqliteFile::version()
{
    // Asked without waiting: under another program's lock the read that follows waits, once.
    waitWhenBusy(0);
    const QList<Record> read = query("PRAGMA data_version", {}, {QStringLiteral("version")});
    waitWhenBusy(kReadBusyTimeoutMs);
    if (m_lastQueryFailed || read.isEmpty())
        return std::nullopt;
    return Version{read.first().integer(QStringLiteral("version")), sqlite3_total_changes64(m_db)};
}

SqliteFile::Transaction::Transaction(SqliteFile &file) : m_file(file), m_began(false)
{
    // Nested uses join the outer transaction.
    if (m_file.m_transactionDepth++ == 0)
        m_began = m_file.execute("BEGIN");
}

SqliteFile::Transaction::~Transaction()
{
    commit();
}

bool SqliteFile::Transaction::commit()
{
    if (std::exchange(m_ended, true))
        return false;
    // A nested use joins the outer transaction, which commits.
    if (--m_file.m_transactionDepth > 0)
        return true;
    if (!m_began)
        return false;
    if (m_file.execute("COMMIT"))
        return true;
    // Left open, the transaction would refuse every later BEGIN: what it held is lost, and said so.
    if (m_file.m_db && !sqlite3_get_autocommit(m_file.m_db)) {
        sqlite3_exec(m_file.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        qCWarning(lcDb).noquote() << "the store refused to commit; what the transaction held is undone:" << m_file.m_path;
    }
    return false;
}
