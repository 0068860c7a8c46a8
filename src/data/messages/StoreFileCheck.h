#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// What a message store's file must hold: the creation statement of its table, and the columns the
// store's statements name in it.
struct StoreSchema
{
    const char *create = nullptr;
    QString table;
    QStringList columns;
};

// How a store's file is judged, on a connection open on it, and what is done with one found wanting.
namespace StoreFileCheck {

// What the system log says when a store cannot be opened, and when a statement fails.
inline const QString kOpenFailed = QStringLiteral("数据库打开失败");
inline const QString kStatementFailed = QStringLiteral("数据库操作数据失败!");

enum class Health {
    Sound,
    Passing,    // busy in another program, read-only, a full disk, an I/O error: the file is still ours
    Unusable,   // not a database, damaged, a table of other columns, a format this SQLite does not know
    Moved,      // renamed or deleted while open: the path names another file, or none
};

// The health that a failure's SQLite result code tells of.
Health healthAfter(int result);
// Whether a statement was refused for its own values (a trigger, a constraint, a text past SQLite's
// limit), which costs only its row.
bool isRowRefusal(int result);

// Files up to this size are checked page by page at every open; a larger one only when a statement has
// found damage in it, so that a large store does not hold up the start.
inline constexpr qint64 kFullCheckBelowBytes = 4 * 1024 * 1024;

// Runs the creation statement, then checks that the table has the schema's columns and, when full is
// set, that a quick integrity check passes; what fails is logged with path.
Health lookOver(sqlite3 *db, const StoreSchema &schema, const QString &path, bool full);

// Moves the file aside as "<file>.bad", with its journals: left behind, SQLite would play them into
// a new file. A file set aside before keeps its place: the next goes to "<file>.bad.2", and so on.
// The name it was given, empty when something could not be moved.
QString moveAside(const QString &path);

} // namespace StoreFileCheck
