#include "data/messages/MessageDB.h"

#include "platform/Clock.h"
#include "platform/Logging.h"
#include "platform/Settings.h"

namespace {

// The table as the stored files have it: no key, no index, the columns in this order.
const char kCreate[] = "CREATE TABLE IF NOT EXISTS message (id TEXT, sendId TEXT, sendName TEXT, sendPic TEXT, "
                       "unReadCount TEXT, newMessage TEXT, sendDate TEXT, userId TEXT, friendId TEXT, "
                       "msgContentType TEXT, friendName TEXT, msgType INTEGER)";

#define KELVARO_MESSAGE_COLUMNS "id, sendId, sendName, sendPic, unReadCount, newMessage, sendDate, userId, " \
                                "friendId, msgContentType, friendName, msgType"

// Storage order for the first match, and for equal times the order the rows were written in.
const char kFind[] = "SELECT " KELVARO_MESSAGE_COLUMNS " FROM message WHERE msgType IN (?, -2, 3, 2, -3) "
                     "AND userId = ? AND friendId = ? ORDER BY rowid LIMIT 1";
const char kInsert[] = "INSERT INTO message (" KELVARO_MESSAGE_COLUMNS ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char kUpdate[] = "UPDATE message SET msgType = ?, unReadCount = ?, newMessage = ?, sendDate = ?, sendId = ?, "
                       "sendName = ?, sendPic = ?, msgContentType = ?, friendName = ? "
                       "WHERE friendId = ? AND userId = ?";
const char kDelete[] = "DELETE FROM message WHERE friendId = ? AND userId = ?";
const char kList[] = "SELECT " KELVARO_MESSAGE_COLUMNS " FROM message WHERE msgType IN (1, 2, 3, 4, -2) "
                     "AND userId = ? ORDER BY sendDate DESC, rowid";
const char kClearCount[] = "UPDATE message SET unReadCount = '0' WHERE friendId = ? AND userId = ? "
                           "AND msgType IN (1, 3, 4, 2)";
const char kAccept[] = "UPDATE message SET unReadCount = '0', newMessage = ?, msgType = 1, sendDate = ? "
                       "WHERE friendId = ? AND userId = ? AND msgType IN (2, -2)";
const char kIgnore[] = "UPDATE message SET unReadCount = '0', msgType = -2, sendDate = ? "
                       "WHERE friendId = ? AND userId = ? AND msgType = 2";

#undef KELVARO_MESSAGE_COLUMNS

QString text(const Record &row, const char *key)
{
    return row.text(QString::fromLatin1(key));
}

qint64 kind(const Record &row)
{
    return row.integer(QStringLiteral("msgType"));
}

} // namespace

const QStringList &MessageDB::columns()
{
    static const QStringList names{
        QStringLiteral("id"),       QStringLiteral("sendId"),         QStringLiteral("sendName"),
        QStringLiteral("sendPic"),  QStringLiteral("unReadCount"),    QStringLiteral("newMessage"),
        QStringLiteral("sendDate"), QStringLiteral("userId"),         QStringLiteral("friendId"),
        QStringLiteral("msgContentType"), QStringLiteral("friendName"), QStringLiteral("msgType")};
    return names;
}

MessageDB *MessageDB::sharedInstance()
{
    static MessageDB *instance = new MessageDB(Settings::documentsFolder() + u'/' + kFileName);
    return instance;
}

MessageDB::MessageDB(const QString &path) : LocalStore(path)
{
    load();
}

void MessageDB::load()
{
    open({kCreate, QStringLiteral("message"), columns()});
}

std::optional<ConversationRow> MessageDB::hasMessage(const ConversationRow &row)
{
    const QList<Record> found = m_file.query(kFind, {kind(row), myId(), text(row, "friendId")}, columns());
    if (found.isEmpty())
        return std::nullopt;
    return ConversationRow(found.first());
}

void MessageDB::insert(const ConversationRow &row)
{
    m_file.execute(kInsert, {text(row, "id"), text(row, "sendId"), text(row, "sendName"), text(row, "sendPic"),
                             text(row, "unReadCount"), text(row, "newMessage"), text(row, "sendDate"), myId(),
                             text(row, "friendId"), text(row, "contentType"), text(row, "friendName"), kind(row)});
}

void MessageDB::update(const ConversationRow &row)
{
    switch (kind(row)) {
    case 1: case 2: case 3: case 4: case 9:
        break;
    default:
        return;
    }
    m_file.execute(kUpdate, {kind(row), text(row, "unReadCount"), text(row, "newMessage"), text(row, "sendDate"),
                             text(row, "sendId"), text(row, "sendName"), text(row, "sendPic"),
                             text(row, "contentType"), text(row, "friendName"), text(row, "friendId"), myId()});
}

void MessageDB::deleteFriendMessage(const ConversationRow &row)
{
    write([this, partner = text(row, "friendId")] { m_file.execute(kDelete, {partner, myId()}); });
}

QList<ConversationRow> MessageDB::queryFriendMessage()
{
    const QList<Record> found = m_file.query(kList, {myId()}, columns());
    QList<ConversationRow> rows;
    rows.reserve(found.size());
    for (const Record &row : found) {
        qCDebug(lcDb).noquote() << "conversation" << row.toJsonText();
        rows.append(row);
    }
    return rows;
}

void MessageDB::updateFriendCountClear(const QString &partnerId)
{
    write([this, partnerId] { m_file.execute(kClearCount, {partnerId, myId()}); });
}

void MessageDB::acceptFriendRequest(const QString &partnerId)
{
    write([this, partnerId, now = getCurrentTime()] { m_file.execute(kAccept, {kAcceptedText, now, partnerId, myId()}); });
}

void MessageDB::ignoreFriendRequest(const QString &partnerId)
{
    write([this, partnerId, now = getCurrentTime()] { m_file.execute(kIgnore, {now, partnerId, myId()}); });
}

QString MessageDB::getCurrentTime()
{
    return Clock::now().toLocalTime().toString(QStringLiteral("yyyyMMdd HH:mm:ss"));
}
