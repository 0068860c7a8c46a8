#pragma once

#include "data/messages/MessageRecords.h"

#include <QList>

// The local conversation store. Until the message stores exist it holds no conversations.
class MessageDB
{
public:
    static MessageDB *sharedInstance();

    // The signed-in user's conversations, newest first.
    QList<ConversationRow> queryFriendMessage() const;

private:
    MessageDB() = default;
};
