#pragma once

#include "core/RecordKind.h"

// One message as the school service returns it, from the poll and as the reply to a sent message.
class InboxMessage : public Record
{
public:
    KELVARO_RECORD_KIND(InboxMessage)
    KELVARO_TEXT_FIELD(id)
    KELVARO_TEXT_FIELD(sendDate)
    KELVARO_INT_FIELD(msgType)
    KELVARO_INT_FIELD(contentType)
    KELVARO_TEXT_FIELD(content)
    KELVARO_TEXT_FIELD(sendUserId)
    KELVARO_TEXT_FIELD(sendUserName)
    KELVARO_TEXT_FIELD(sendUserPic)
    KELVARO_TEXT_FIELD(receiveId)
    KELVARO_TEXT_FIELD(groupId)
    KELVARO_TEXT_FIELD(groupName)
    KELVARO_TEXT_FIELD(groupPic)
};

// One conversation of the local conversation store. Written with the keys below and `contentType`;
// read back with all twelve columns as text, the content type under `msgContentType`.
class ConversationRow : public Record
{
public:
    KELVARO_RECORD_KIND(ConversationRow)
    KELVARO_TEXT_FIELD(id)
    KELVARO_TEXT_FIELD(sendId)
    KELVARO_TEXT_FIELD(sendName)
    KELVARO_TEXT_FIELD(sendPic)
    KELVARO_INT_FIELD(unReadCount)
    KELVARO_TEXT_FIELD(newMessage)
    KELVARO_TEXT_FIELD(sendDate)
    KELVARO_TEXT_FIELD(userId)
    KELVARO_TEXT_FIELD(friendId)
    KELVARO_TEXT_FIELD(msgContentType)
    KELVARO_TEXT_FIELD(friendName)
    KELVARO_INT_FIELD(msgType)

    // The row a message makes of the conversation with partnerId, unread "0".
    static ConversationRow fromMessage(const InboxMessage &message, const QString &partnerId,
                                       const QString &partnerName);
};

// One line of a conversation as the chat-line store reads it back: thirteen columns, all text.
class ChatLine : public Record
{
public:
    KELVARO_RECORD_KIND(ChatLine)
    KELVARO_TEXT_FIELD(id)
    KELVARO_TEXT_FIELD(sendDate)
    KELVARO_TEXT_FIELD(content)
    KELVARO_TEXT_FIELD(sendUserId)
    KELVARO_TEXT_FIELD(sendUserName)
    KELVARO_TEXT_FIELD(sendUserPic)
    KELVARO_TEXT_FIELD(userId)
};
