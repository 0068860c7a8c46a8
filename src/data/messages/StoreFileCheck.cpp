#include "data/messages/StoreFileCheck.h"

#include "platform/LocalFile.h"
#include "platform/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

using StoreFileCheck::kOpenFailed;
using StoreFileCheck::kStatementFailed;

QString textAt(sqlite3_stmt *statement, int column)
{
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(statement, column)) : QString();
}

} // namespace

StoreFileCheck::Health StoreFileCheck::healthAfter(int result)
{
    // A file renamed or deleted under the connection refuses every write as read-only for good.
    if (result == SQLITE_READONLY_DBMOVED)
        return Health::Moved;
    switch (result & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
    case SQLITE_PROTOCOL:
    case SQLITE_CANTOPEN:
        return Health::Passing;
    default:
        return Health::Unusable;
    }
}

bool StoreFileCheck::isRowRefusal(int result)
{
    switch (result & 0xFF) {
    case SQLITE_CONSTRAINT:
    case SQLITE_TOOBIG:
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
        return true;
    default:
        return false;
    }
}

StoreFileCheck::Health StoreFileCheck::lookOver(sqlite3 *db, const StoreSchema &schema, const QString &path, bool full)
{
    const auto failed = [&path](int result, const QString &why) {
        const Health health = healthAfter(result);
        qCWarning(lcDb).noquote() << (health == Health::Unusable ? kOpenFailed : kStatementFailed) << why << path;
        return health;
    };
    // The creation statement reads the file's first page: a file that is not a database fails here.
    if (sqlite3_exec(db, schema.create, nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));

    // A table of the same name with other columns (another program's, or a later version's) would
    // refuse every row.
    QStringList present;
    sqlite3_stmt *statement = nullptr;
    int result = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?)", -1, &statement, nullptr);
    if (result == SQLITE_OK) {
        const QByteArray table = schema.table.toUtf8();
        sqlite3_bind_text(statement, 1, table.constData(), int(table.size()), SQLITE_TRANSIENT);
        while ((result = sqlite3_step(statement)) == SQLITE_ROW)
            present.append(textAt(statement, 0));
    }
    sqlite3_finalize(statement);
    if (result != SQLITE_DONE)
        return failed(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
    for (const QString &column : schema.columns) {
        if (!present.contains(column))
            return failed(SQLITE_CORRUPT, QStringLiteral("the table %1 has no column %2:").arg(schema.table, column));
    }

    // A damaged page takes every later write with it. Reading every page of a large store costs seconds
    // at each start: there, damage is found by the statement that meets it, and checked for then.
    if (!full)
        return Health::Sound;
    statement = nullptr;
    QString verdict;
    result = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &statement, nullptr);
    if (result == SQLITE_OK && (result = sqlite3_step(statement)) == SQLITE_ROW)
        verdict = textAt(statement, 0);
    const int code = sqlite3_extended_errcode(db);
    sqlite3_finalize(statement);
    if (result != SQLITE_ROW)
        return failed(code, QString::fromUtf8(sqlite3_errstr(code)));
    if (verdict != QLatin1String("ok"))
        return failed(SQLITE_CORRUPT, QStringLiteral("damaged: %1").arg(verdict.simplified()));
    return Health::Sound;
}

QString StoreFileCheck::moveAside(const QString &path)
{
    const QList<const char *> suffixes{"", "-journal", "-wal", "-shm"};
    const auto taken = [&suffixes](const QString &name) {
        for (const char *suffix : suffixes) {
            const QString file = name + QLatin1String(suffix);
            if (LocalFile::kind(file) != LocalFile::Kind::Missing || QFileInfo(file).isSymLink())
                return true;
        }
        return false;
    };
    QString aside = path + QStringLiteral(".bad");
    for (int number = 2; taken(aside); ++number)
        aside = path + QStringLiteral(".bad.%1").arg(number);
    for (const char *suffix : suffixes) {
        const QString from = path + QLatin1String(suffix);
        if (LocalFile::kind(from) == LocalFile::Kind::Missing && !QFileInfo(from).isSymLink())
            continue;
        if (!QDir().rename(from, aside + QLatin1String(suffix))) {
            qCWarning(lcDb).noquote() << "could not move" << from << "aside";
            return QString();
        }
    }
    return aside;
}
