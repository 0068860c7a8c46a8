/*
 * Implements the conversation store on SqliteFile by turning each change into a KeptWrite (delete,
 * clear count, accept, ignore, arrived, sent) handed to write(). apply() turns each kind into
 * statements bound to the write's owner and runs them on whichever file it is given, the store's
 * own or a scratch store in memory. Reads go straight to the file while nothing is kept. Otherwise
 * they go through overlaid(), which applies the kept writes over seed rows. m_shown and
 * m_shownOwner hold the rows read last, so that a read that fails can answer with them for the
 * same user.
 */
#include "data/messages/MessageDB.h"

#include "platform/Clock.h"
#include "platform/Logging.h"
#include "platform/Settings.h"

#include <QJsonArray>

namespace {

// The table as the stored files have it: no key, no index, the columns in this order.
const char kCreate[] = "CREATE TABLE IF NOT EXISTS message (id TEXT, sendId TEXT, sendName TEXT, sendPic TEXT, "
                       "unReadCount TEXT, newMessage TEXT, sendDate TEXT, userId TEXT, friendId TEXT, "
                       "msgContentType TEXT, friendName TEXT, msgType INTEGER)";

// Shared by every SELECT and the INSERT so that their values follow the order of kCreate and of
// columns(); undefined again once the statements are built.
#define KELVARO_MESSAGE_COLUMNS "id, sendId, sendName, sendPic, unReadCount, newMessage, sendDate, userId, " \
                                "friendId, msgContentType, friendName, msgType"

// Storage order for the first match, and for equal times the order the rows were written in.
const char kFind[] = "SELECT " KELVARO_MESSAGE_COLUMNS " FROM message WHERE msgType IN (?, -2, 3, 2, -3) "
                     "AND userId = ? AND friendId = ? ORDER BY rowid LIMIT 1";
// Also the seed statement, so rows read back are put into a scratch store in the order of
// seedColumns(), which is columns().
const char kInsert[] = "INSERT INTO message (" KELVARO_MESSAGE_COLUMNS ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// Rewrites every row of the partner and owner whatever its kind; updateOn alone chooses which
// kinds may run it.
const char kUpdate[] = "UPDATE message SET msgType = ?, unReadCount = ?, newMessage = ?, sendDate = ?, sendId = ?, "
                       "sendName = ?, sendPic = ?, msgContentType = ?, friendName = ? "
                       "WHERE friendId = ? AND userId = ?";
const char kDelete[] = "DELETE FROM message WHERE friendId = ? AND userId = ?";
// sendDate is text in "yyyyMMdd HH:mm:ss", so sorting it as text sorts by time; rowid breaks ties
// in the order rows were written.
const char kList[] = "SELECT " KELVARO_MESSAGE_COLUMNS " FROM message WHERE msgType IN (1, 2, 3, 4, -2) "
                     "AND userId = ? ORDER BY sendDate DESC, rowid";
const char kClearCount[] = "UPDATE message SET unReadCount = '0' WHERE friendId = ? AND userId = ? "
                           "AND msgType IN (1, 3, 4, 2)";
// Only a pending (2) or ignored (-2) request becomes a chat (1); other rows of the partner are
// left as they are.
const char kAccept[] = "UPDATE message SET unReadCount = '0', newMessage = ?, msgType = 1, sendDate = ? "
                       "WHERE friendId = ? AND userId = ? AND msgType IN (2, -2)";
// Every row of the owner, whatever its kind, in storage order: what a list shown over kept writes is
// worked out from.
const char kOwnerRows[] = "SELECT " KELVARO_MESSAGE_COLUMNS " FROM message WHERE userId = ? ORDER BY rowid";
// Only a pending request (2) becomes ignored (-2), so an accepted conversation (1) stays accepted.
const char kIgnore[] = "UPDATE message SET unReadCount = '0', msgType = -2, sendDate = ? "
                       "WHERE friendId = ? AND userId = ? AND msgType = 2";

// Every statement of a write names its partner and owner: over thousands of kept messages a scratch
// store finds them by this index instead of reading every row for each.
const char kPartnerIndex[] = "CREATE INDEX partner ON message (friendId, userId)";

#undef KELVARO_MESSAGE_COLUMNS

// Reads the column or key as text, the name given as a Latin-1 literal.
QString text(const Record &row, const char *key)
{
    return row.text(QString::fromLatin1(key));
}

// The row's kind as an integer, bound as the first value of kFind and switched on in updateOn.
qint64 kind(const Record &row)
{
    return row.integer(QStringLiteral("msgType"));
}

} // namespace

// The order must match kCreate: it names the columns of every query and is what seedColumns()
// returns.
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
    // Made once, on first call, and never deleted; later calls return the same store.
    static MessageDB *instance = new MessageDB(Settings::documentsFolder() + u'/' + kFileName);
    return instance;
}

MessageDB::MessageDB(const QString &path) : LocalStore(path)
{
    load();
}

void MessageDB::load()
{
    // The schema: the create statement, the table's name and its columns.
    open({kCreate, QStringLiteral("message"), columns()});
}

std::optional<ConversationRow> MessageDB::hasMessage(const ConversationRow &row)
{
    return find(m_file, myId(), row);
}

void MessageDB::insert(const ConversationRow &row)
{
    insertOn(m_file, myId(), row);
}

void MessageDB::update(const ConversationRow &row)
{
    updateOn(m_file, myId(), row);
}

std::optional<ConversationRow> MessageDB::find(SqliteFile &file, const QString &owner, const ConversationRow &row)
{
    // The row's own kind is the first value in the IN list. A row of kind 4 matches stored kinds
    // 4, -2, 3, 2 and -3; a row of kind 1 matches only the last four, since its own kind adds
    // nothing new.
    const QList<Record> found = file.query(kFind, {kind(row), owner, text(row, "friendId")}, columns());
    if (found.isEmpty())
        return std::nullopt;
    return ConversationRow(found.first());
}

void MessageDB::insertOn(SqliteFile &file, const QString &owner, const ConversationRow &row)
{
    // The owner is bound for userId in place of any userId the row carries, and its contentType
    // key fills the msgContentType column.
    file.execute(kInsert, {text(row, "id"), text(row, "sendId"), text(row, "sendName"), text(row, "sendPic"),
                           text(row, "unReadCount"), text(row, "newMessage"), text(row, "sendDate"), owner,
                           text(row, "friendId"), text(row, "contentType"), text(row, "friendName"), kind(row)});
}

void MessageDB::updateOn(SqliteFile &file, const QString &owner, const ConversationRow &row)
{
    // Kinds other than 1, 2, 3, 4 and 9 change nothing: a row of kind -2 passed here is not
    // written.
    switch (kind(row)) {
    case 1: case 2: case 3: case 4: case 9:
        break;
    default:
        return;
    }
    file.execute(kUpdate, {kind(row), text(row, "unReadCount"), text(row, "newMessage"), text(row, "sendDate"),
                           text(row, "sendId"), text(row, "sendName"), text(row, "sendPic"),
                           text(row, "contentType"), text(row, "friendName"), text(row, "friendId"), owner});
}

KeptWrite MessageDB::arrived(const QList<InboxMessage> &messages, bool chatOpen)
{
    QJsonArray list;
    for (const InboxMessage &message : messages)
        list.append(message.toJson());
    return KeptWrite::of(KeptWrite::Kind::Arrived, {{"messages", list}, {"chatOpen", chatOpen}});
}

KeptWrite MessageDB::sent(const ConversationRow &row)
{
    return KeptWrite::of(KeptWrite::Kind::Sent, {{"row", row.toJson()}});
}

void MessageDB::apply(SqliteFile &file, const KeptWrite &write)
{
    const QString &owner = write.owner;
    const QString partner = write.partner();
    // Only Accept and Ignore read the time; it is the time the write was made, not the time it
    // lands.
    const QString time = write.payload.value(QStringLiteral("time")).toString();
    switch (write.kind) {
    case KeptWrite::Kind::Arrived: {
        const QJsonArray messages = write.payload.value(QStringLiteral("messages")).toArray();
        const bool chatOpen = write.payload.value(QStringLiteral("chatOpen")).toBool();
        // Three messages from a partner with no row and no open chat: the last inserts with unread
        // 1, then the next finds it and writes 2, then 3. Each update sets every row of the
        // partner.
        for (qsizetype i = messages.size() - 1; i >= 0; --i) {
            const InboxMessage message(Record(messages.at(i).toObject()));
            // The partner is the sender, so the conversation is filed under the sender's id and
            // name.
            ConversationRow row = ConversationRow::fromMessage(message, message.sendUserId(), message.sendUserName());
            if (const std::optional<ConversationRow> found = find(file, owner, row)) {
                if (!chatOpen)
                    row.set(QStringLiteral("unReadCount"), QString::number(found->unReadCount() + 1));
                updateOn(file, owner, row);
            } else {
                if (!chatOpen)
                    row.set(QStringLiteral("unReadCount"), QStringLiteral("1"));
                insertOn(file, owner, row);
            }
        }
        break;
    }
    case KeptWrite::Kind::Sent: {
        // A sent line leaves its unread count as the row gives it; only its presence picks update
        // or insert.
        const ConversationRow row(Record(write.payload.value(QStringLiteral("row")).toObject()));
        if (find(file, owner, row))
            updateOn(file, owner, row);
        else
            insertOn(file, owner, row);
        break;
    }
    case KeptWrite::Kind::Delete:
        file.execute(kDelete, {partner, owner});
        break;
    case KeptWrite::Kind::ClearCount:
        file.execute(kClearCount, {partner, owner});
        break;
    case KeptWrite::Kind::Accept:
        file.execute(kAccept, {kAcceptedText, time, partner, owner});
        break;
    case KeptWrite::Kind::Ignore:
        file.execute(kIgnore, {time, partner, owner});
        break;
    // Rows of this kind belong to the chat-line store and change nothing here.
    case KeptWrite::Kind::Lines:
        // The line store's.
        break;
    }
}

const char *MessageDB::seedStatement() const
{
    return kInsert;
}

const char *MessageDB::scratchIndex() const
{
    return kPartnerIndex;
}

void MessageDB::forgetShown()
{
    // Without this a store pointed at another file could answer with the rows of the one before.
    m_shown.clear();
    m_shownOwner.clear();
}

void MessageDB::deleteFriendMessage(const ConversationRow &row)
{
    write(KeptWrite::of(KeptWrite::Kind::Delete, {{"partner", text(row, "friendId")}}));
}

QList<ConversationRow> MessageDB::queryFriendMessage()
{
    // While writes are kept, the list shows them as they will land, not as the file holds them
    // now.
    if (hasKept())
        return shownWithKept();
    const QList<Record> found = m_file.query(kList, {myId()}, columns());
    QList<ConversationRow> rows;
    rows.reserve(found.size());
    for (const Record &row : found) {
        qCDebug(lcDb).noquote() << "conversation" << row.toJsonText();
        rows.append(row);
    }
    return shownAfterRead(rows);
}

QList<ConversationRow> MessageDB::shownAfterRead(const QList<ConversationRow> &rows)
{
    const QString me = myId();
    // On a good read these rows become the ones a later failed read falls back on. On a failed
    // read there are no kept writes here, so the overlay only lists the rows read last.
    if (!m_file.lastQueryFailed()) {
        m_shown = rows;
        m_shownOwner = me;
        return rows;
    }
    qCWarning(lcDb).noquote() << "the conversations cannot be read now; those read last are shown";
    return listOver(me, [this, &me] { return Seed{shownRows(me), false}; });
}

QList<ConversationRow> MessageDB::shownWithKept()
{
    const QString me = myId();
    return listOver(me, [this, &me] {
        // Every kind is read, not just listed ones: a kept update of kind 1 rewrites a partner's
        // row of kind 9 into a listed one.
        const QList<Record> read = m_file.query(kOwnerRows, {me}, columns());
        if (m_file.lastQueryFailed())
            return Seed{shownRows(me), false};
        m_shown.clear();
        for (const Record &row : read)
            m_shown.append(ConversationRow(row));
        m_shownOwner = me;
        return Seed{read, true};
    });
}

QList<Record> MessageDB::shownRows(const QString &owner) const
{
    QList<Record> rows;
    // Rows read for another user are never shown; the answer is then empty.
    if (m_shownOwner == owner) {
        for (const ConversationRow &row : std::as_const(m_shown))
            rows.append(row);
    }
    return rows;
}

// The owner's listed conversations as seed holds them with the kept writes over them.
QList<ConversationRow> MessageDB::listOver(const QString &owner, const std::function<Seed()> &seed)
{
    QList<ConversationRow> listed;
    // The scratch store is listed with the same statement as the file, so order and kinds match a
    // direct read.
    const auto select = [&owner](SqliteFile &file) { return file.query(kList, {owner}, columns()); };
    for (const Record &row : overlaid(owner, seed, select))
        listed.append(row);
    return listed;
}

void MessageDB::updateFriendCountClear(const QString &partnerId)
{
    write(KeptWrite::of(KeptWrite::Kind::ClearCount, {{"partner", partnerId}}));
}

void MessageDB::acceptFriendRequest(const QString &partnerId)
{
    // The time is taken now and carried in the write, so a write landed later keeps it.
    write(KeptWrite::of(KeptWrite::Kind::Accept, {{"partner", partnerId}, {"time", getCurrentTime()}}));
}

void MessageDB::ignoreFriendRequest(const QString &partnerId)
{
    write(KeptWrite::of(KeptWrite::Kind::Ignore, {{"partner", partnerId}, {"time", getCurrentTime()}}));
}

QString MessageDB::getCurrentTime()
{
    return Clock::now().toLocalTime().toString(QStringLiteral("yyyyMMdd HH:mm:ss"));
}
