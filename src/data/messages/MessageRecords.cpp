#include "data/messages/MessageRecords.h"

ConversationRow ConversationRow::fromMessage(const InboxMessage &message, const QString &partnerId,
                                             const QString &partnerName)
{
    // Made from its texts under keys made once, as a store's row is, instead of inserting each key: a
    // poll reply makes a hundred of these. The message type alone is a number, set in its place.
    static const std::shared_ptr<const RecordRowKeys> keys = Record::rowKeys(
            {QStringLiteral("id"), QStringLiteral("sendId"), QStringLiteral("sendName"), QStringLiteral("sendPic"),
             QStringLiteral("unReadCount"), QStringLiteral("newMessage"), QStringLiteral("sendDate"),
             QStringLiteral("msgType"), QStringLiteral("contentType"), QStringLiteral("friendId"),
             QStringLiteral("friendName")});
    ConversationRow row = Record::fromTexts(
            keys, {message.id(), message.sendUserId(), message.sendUserName(), message.sendUserPic(),
                   QStringLiteral("0"), message.content(), message.sendDate(), QString(),
                   message.text(QStringLiteral("contentType")), partnerId, partnerName});
    row.set(QStringLiteral("msgType"), message.msgType());
    return row;
}
