/*
 * Files chat lines into a fourteen-column table and reads one conversation back through the
 * LocalStore base, whose kept writes are replayed here by apply() for the Lines and Delete kinds.
 * queryFriendMessage returns a plain file read when nothing is kept and that read succeeds.
 * Otherwise it hands overlaid() a seed that is read at most once. The last good read of one user's
 * conversation stays in m_shown, so a failed read can still show those lines.
 */
#include "data/messages/ChatDB.h"

#include "platform/Logging.h"
#include "platform/Settings.h"

#include <QJsonArray>

namespace {

// The table as the stored files have it: no key, no index, the columns in this order.
const char kCreateChat[] = "CREATE TABLE IF NOT EXISTS chat (id TEXT, sendDate TEXT, msgType INTEGER, "
                       "contentType INTEGER, content TEXT, sendUserId TEXT, sendUserName TEXT, sendUserPic TEXT, "
                       "userId TEXT, marking INTEGER, groupId TEXT, groupName TEXT, groupPicUrl TEXT, "
                       "isIssueGroup TEXT)";
// Twelve parameters: marking is always stored as 1 and isIssueGroup as an empty string, whatever
// the message carried.
const char kInsertChat[] = "INSERT INTO chat (id, sendDate, msgType, contentType, content, sendUserId, sendUserName, "
                       "sendUserPic, userId, marking, groupId, groupName, groupPicUrl, isIssueGroup) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, '')";
// For equal times, the order the lines were filed in.
const char kChatConversation[] = "SELECT id, sendDate, msgType, contentType, content, sendUserId, sendUserName, "
                             "sendUserPic, userId, marking, groupId, groupName, groupPicUrl FROM chat "
                             "WHERE msgType = 1 AND ((sendUserId = ? AND userId = ?) OR (sendUserId = ? AND userId = ?)) "
                             "ORDER BY sendDate, rowid";
// A line read back, as it was: what a conversation shown over kept lines is worked out from.
const char kSeedChat[] = "INSERT INTO chat (id, sendDate, msgType, contentType, content, sendUserId, sendUserName, "
                         "sendUserPic, userId, marking, groupId, groupName, groupPicUrl, isIssueGroup) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')";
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

namespace {

// Null until sharedInstance() first runs; from then on, that one store lives for the rest of the
// process.
ChatDB *shared = nullptr;

} // namespace

ChatDB *ChatDB::sharedInstance()
{
    if (!shared)
        shared = new ChatDB(sharedPath());
    return shared;
}

bool ChatDB::isShared()
{
    return shared != nullptr;
}

QString ChatDB::sharedPath()
{
    return Settings::documentsFolder() + u'/' + kFileName;
}

ChatDB::ChatDB(const QString &path) : LocalStore(path)
{
    load();
}

void ChatDB::load()
{
    // Fourteen names: the thirteen read back, plus isIssueGroup, in the order the create statement
    // gives them. The list is built once for all instances.
    static const QStringList written = QStringList(columns()) << QStringLiteral("isIssueGroup");
    open({kCreateChat, QStringLiteral("chat"), written});
}

void ChatDB::insert(const InboxMessage &message)
{
    insertOn(m_file, myId(), message);
}

void ChatDB::insertOn(SqliteFile &file, const QString &owner, const InboxMessage &message)
{
    const QString receiver = message.receiveId();
    // An empty receiveId is filed under the owner's id, which puts the line within reach of that
    // owner's conversation query.
    file.execute(kInsertChat, {message.id(), message.sendDate(), qint64(message.msgType()),
                               qint64(message.contentType()), message.content(), message.sendUserId(),
                               message.sendUserName(), message.sendUserPic(), receiver.isEmpty() ? owner : receiver,
                               message.groupId(), message.groupName(), message.groupPic()});
}

KeptWrite ChatDB::lines(const QList<InboxMessage> &messages)
{
    QJsonArray list;
    for (const InboxMessage &message : messages)
        list.append(message.toJson());
    // All the messages travel as one entry under "lines", so apply() files them together, in list
    // order.
    return KeptWrite::of(KeptWrite::Kind::Lines, {{"lines", list}});
}

void ChatDB::apply(SqliteFile &file, const KeptWrite &write)
{
    switch (write.kind) {
    case KeptWrite::Kind::Lines:
        // Each line is rebuilt from its stored JSON and filed under write.owner, not under whoever
        // is signed in when the entry is applied.
        for (const QJsonValue &line : write.payload.value(QStringLiteral("lines")).toArray())
            insertOn(file, write.owner, InboxMessage(Record(line.toObject())));
        break;
    case KeptWrite::Kind::Delete: {
        const QString partner = write.partner();
        // Bound as (partner, owner, owner, partner): this matches lines from the partner to the
        // owner and from the owner to the partner, of every msgType.
        file.execute(kDeleteChat, {partner, write.owner, write.owner, partner});
        break;
    }
    default:
        // The conversation store's.
        break;
    }
}

// Unlike kInsertChat, the seed binds marking from the line itself, so a line read back keeps its
// stored value.
const char *ChatDB::seedStatement() const
{
    return kSeedChat;
}

void ChatDB::forgetShown()
{
    m_shown.clear();
    m_shownKey.clear();
}

QList<ChatLine> ChatDB::queryFriendMessage(const QString &partnerId)
{
    const QString me = myId();
    // The newline keeps keys distinct: user "1" with partner "23" gives "1\n23", while user "12"
    // with partner "3" gives "12\n3".
    const QString key = me + u'\n' + partnerId;
    const auto read = [&] {
        const QList<Record> found = m_file.query(kChatConversation, {partnerId, me, me, partnerId}, columns());
        if (m_file.lastQueryFailed()) {
            qCWarning(lcDb).noquote() << "the chat lines cannot be read now; those read last are shown";
            QList<Record> shown;
            // The fallback applies only to the same user and partner; a failed read of another
            // conversation gives no lines rather than the wrong ones.
            if (m_shownKey == key) {
                for (const ChatLine &line : std::as_const(m_shown))
                    shown.append(line);
            }
            return Seed{shown, false};
        }
        m_shown.clear();
        m_shown.reserve(found.size());
        for (const Record &line : found) {
            qCDebug(lcDb).noquote() << "chat line" << line.toJsonText();
            m_shown.append(line);
        }
        m_shownKey = key;
        return Seed{found, true};
    };
    std::optional<Seed> readFirst;
    // With nothing kept, one plain read is enough; on success its lines are already in m_shown,
    // which is returned.
    if (!hasKept()) {
        readFirst = read();
        if (readFirst->fromFile)
            return m_shown;
    }
    QList<ChatLine> shown;
    // Reuses the read made above when there was one, so the file is not queried twice for the
    // seed.
    const auto seed = [&] { return readFirst ? *readFirst : read(); };
    const auto select = [&](SqliteFile &file) {
        return file.query(kChatConversation, {partnerId, me, me, partnerId}, columns());
    };
    for (const Record &line : overlaid(key, seed, select))
        shown.append(line);
    return shown;
}

void ChatDB::deleteFriendMessage(const ConversationRow &row)
{
    write(KeptWrite::of(KeptWrite::Kind::Delete, {{"partner", row.friendId()}}));
}
