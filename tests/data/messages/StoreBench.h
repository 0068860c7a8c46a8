#pragma once

#include "core/Session.h"
#include "data/messages/ChatDB.h"
#include "data/messages/MessageDB.h"
#include "support/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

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

// A test's own folder of stores under the home (whose cache folder takes a journal the stores' folder
// cannot), with the stores' folder "kelvaro" in it made and the user's own, as at home.
inline std::unique_ptr<QTemporaryDir> storeFolder(const QString &home)
{
    auto made = std::make_unique<QTemporaryDir>(home + QStringLiteral("/data-XXXXXX"));
    const QString folder = made->filePath(QStringLiteral("kelvaro"));
    QDir().mkpath(folder);
    ReadOnlyFolder::handOver(folder);
    return made;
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

// A chat line from a partner to the signed-in user, as the poll hands it out.
inline InboxMessage message(const QString &from, const QString &content, const QString &date = "20261213 09:00:00")
{
    InboxMessage made;
    made.set("id", "m-" + content);
    made.set("sendDate", date);
    made.set("msgType", 1);
    made.set("contentType", 1);
    made.set("content", content);
    made.set("sendUserId", from);
    made.set("sendUserName", "user " + from);
    made.set("sendUserPic", "http://pics/" + from + ".png");
    return made;
}

// partner → "unread|latest content", in the order listed.
inline QStringList listed(MessageDB &store)
{
    QStringList found;
    for (const ConversationRow &row : store.queryFriendMessage())
        found.append(row.friendId() + u'|' + row.text("unReadCount") + u'|' + row.newMessage());
    return found;
}

inline QStringList contents(ChatDB &store, const QString &partner)
{
    QStringList found;
    for (const ChatLine &line : store.queryFriendMessage(partner))
        found.append(line.content());
    return found;
}

// Another program's lock on a store file, for as long as it lives: exclusive, or with
// "BEGIN IMMEDIATE" only the write lock, which readers pass as they pass a read-only folder.
class OtherProgramLock
{
public:
    explicit OtherProgramLock(const QString &path, const char *begin = "BEGIN EXCLUSIVE")
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        m_held = sqlite3_exec(m_db, begin, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~OtherProgramLock() { release(); }
    OtherProgramLock(const OtherProgramLock &) = delete;
    OtherProgramLock &operator=(const OtherProgramLock &) = delete;

    bool isHeld() const { return m_held; }
    // Runs statements inside the lock, as the other program's own writes.
    bool run(const char *statements) { return m_held && sqlite3_exec(m_db, statements, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // Commits what it wrote and lets go.
    bool commit()
    {
        const bool committed = m_held && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        release();
        return committed;
    }
    void release()
    {
        if (m_db && m_held)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
        m_db = nullptr;
        m_held = false;
    }

private:
    sqlite3 *m_db = nullptr;
    bool m_held = false;
};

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
