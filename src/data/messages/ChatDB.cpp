#include "data/messages/ChatDB.h"

#include "platform/Logging.h"
#include "platform/Settings.h"

namespace {

// The table as the stored files have it: no key, no index, the columns in this order.
const char kCreateChat[] = "CREATE TABLE IF NOT EXISTS chat (id TEXT, sendDate TEXT, msgType INTEGER, "
                       "contentType INTEGER, content TEXT, sendUserId TEXT, sendUserName TEXT, sendUserPic TEXT, "
                       "userId TEXT, marking INTEGER, groupId TEXT, groupName TEXT, groupPicUrl TEXT, "
                       "isIssueGroup TEXT)";
const char kInsertChat[] = "INSERT INTO chat (id, sendDate, msgType, contentType, content, sendUserId, sendUserName, "
                       "sendUserPic, userId, marking, groupId, groupName, groupPicUrl, isIssueGroup) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, '')";
// For equal times, the order the lines were filed in.
const char kChatConversation[] = "SELECT id, sendDate, msgType, contentType, content, sendUserId, sendUserName, "
                             "sendUserPic, userId, marking, groupId, groupName, groupPicUrl FROM chat "
                             "WHERE msgType = 1 AND ((sendUserId = ? AND userId = ?) OR (sendUserId = ? AND userId = ?)) "
                             "ORDER BY sendDate, rowid";
const char kDeleteChat[] = "DELETE FROM chat WHERE (sendUserId = ? AND userId = ?) OR (sendUserId = ? AND userId = ?)";

} // namespace

const QStringList &ChatDB::columns()
{
    static const QStringList names{
        QStringLiteral("id"),           QStringLiteral("sendDate"),    QStringLiteral("msgType"),
        QStringLiteral("contentType"),  QStringLiteral("content"),     QStringLiteral("sendUserId"),
        QStringLiteral("sendUserName"), QStringLiteral("sendUserPic"), QStringLiteral("userId"),
        QStringLiteral("marking"),      QStringLiteral("groupId"),     QStringLiteral("groupName"),
        QStringLiteral("groupPicUrl")};
    return names;
}

ChatDB *ChatDB::sharedInstance()
{
    static ChatDB *instance = new ChatDB(Settings::documentsFolder() + u'/' + kFileName);
    return instance;
}

ChatDB::ChatDB(const QString &path) : LocalStore(path)
{
    load();
}

void ChatDB::load()
{
    static const QStringList written = QStringList(columns()) << QStringLiteral("isIssueGroup");
    open({kCreateChat, QStringLiteral("chat"), written});
}

void ChatDB::insert(const InboxMessage &message)
{
    const QString receiver = message.receiveId();
    m_file.execute(kInsertChat, {message.id(), message.sendDate(), qint64(message.msgType()),
                             qint64(message.contentType()), message.content(), message.sendUserId(),
                             message.sendUserName(), message.sendUserPic(), receiver.isEmpty() ? myId() : receiver,
                             message.groupId(), message.groupName(), message.groupPic()});
}

QList<ChatLine> ChatDB::queryFriendMessage(const QString &partnerId)
{
    const QString me = myId();
    const QList<Record> found = m_file.query(kChatConversation, {partnerId, me, me, partnerId}, columns());
    QList<ChatLine> lines;
    lines.reserve(found.size());
    for (const Record &line : found) {
        qCDebug(lcDb).noquote() << "chat line" << line.toJsonText();
        lines.append(line);
    }
    return lines;
}

void ChatDB::deleteFriendMessage(const ConversationRow &row)
{
    write([this, partner = row.friendId()] {
        const QString me = myId();
        m_file.execute(kDeleteChat, {partner, me, me, partner});
    });
}
