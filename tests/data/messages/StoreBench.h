#pragma once

#include "core/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

// What the message-store tests share: the signed-in owner, and a look at a store's file from outside
// the store, as another program (or a later version of this one) would open it.
namespace StoreBench {

inline void signInAs(const QVariant &id)
{
    Record user;
    user.setValue(QStringLiteral("id"), QJsonValue::fromVariant(id));
    user.set(QStringLiteral("sessionId"), QStringLiteral("SESSION-1"));
    Session::setUserInfo(user);
}

// A file of the caller's bytes, its folders made first.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The creation statement of the table as the file records it.
inline QString schemaOf(const QString &path, const QString &table)
{
    sqlite3 *db = nullptr;
    QString sql;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name = ?", -1, &statement, nullptr) == SQLITE_OK) {
            const QByteArray name = table.toUtf8();
            sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW)
                sql = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return sql;
}

// The first column of every row a query finds, read from outside the store.
inline QStringList column(const QString &path, const char *query)
{
    sqlite3 *db = nullptr;
    QStringList values;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, query, -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                values.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return values;
}

// Runs statements on the file as another program would, its own connection opened and closed around
// them; whether they all ran.
inline bool runSql(const QString &path, const char *statements)
{
    sqlite3 *db = nullptr;
    bool ran = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                               nullptr) == SQLITE_OK;
    ran = ran && sqlite3_exec(db, statements, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ran;
}

// Overwrites bytes of the file in place, as damage on the disk would.
inline void overwrite(const QString &path, qint64 at, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::ReadWrite) && file.seek(at))
        file.write(bytes);
}

// Texts that would break a statement built from them, and texts that are merely large or unusual.
inline QList<QPair<const char *, QString>> awkwardTexts()
{
    return {
        {"apostrophe", QStringLiteral("it's Xiaoming's")},
        {"quotes", QStringLiteral("\"double\" and 'single'")},
        {"statement", QStringLiteral("'); DROP TABLE chat;--")},
        {"chinese", QStringLiteral("你好，同学[微笑]")},
        {"emoji", QStringLiteral("😀👍🏽")},
        {"long", QString(10000, QChar(u'长'))},
        {"percent and question mark", QStringLiteral("100% ? %s %d ?1")},
    };
}

} // namespace StoreBench
