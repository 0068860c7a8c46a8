#include "data/messages/MessageDB.h"

MessageDB *MessageDB::sharedInstance()
{
    static MessageDB instance;
    return &instance;
}

QList<ConversationRow> MessageDB::queryFriendMessage() const
{
    return {};
}
