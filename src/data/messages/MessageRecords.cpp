#include "data/messages/MessageRecords.h"

ConversationRow ConversationRow::fromMessage(const InboxMessage &message, const QString &partnerId,
                                             const QString &partnerName)
{
    ConversationRow row;
    row.set(QStringLiteral("id"), message.id());
    row.set(QStringLiteral("sendId"), message.sendUserId());
    row.set(QStringLiteral("sendName"), message.sendUserName());
    row.set(QStringLiteral("sendPic"), message.sendUserPic());
    row.set(QStringLiteral("unReadCount"), QStringLiteral("0"));
    row.set(QStringLiteral("newMessage"), message.content());
    row.set(QStringLiteral("sendDate"), message.sendDate());
    row.set(QStringLiteral("msgType"), message.msgType());
    row.set(QStringLiteral("contentType"), message.text(QStringLiteral("contentType")));
    row.set(QStringLiteral("friendId"), partnerId);
    row.set(QStringLiteral("friendName"), partnerName);
    return row;
}
