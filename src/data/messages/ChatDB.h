#pragma once

#include "data/messages/LocalStore.h"
#include "data/messages/MessageRecords.h"

#include <QList>

// The local chat-line store: "chat.sqlite" in the documents folder, one row per message this device
// received through the poll or sent itself. A line belongs to the conversation with a partner when the
// partner sent it to the signed-in user or the user sent it to the partner.
class ChatDB : public LocalStore
{
public:
    static inline const QString kFileName = QStringLiteral("chat.sqlite");
    // The thirteen columns read back (not isIssueGroup).
    static const QStringList &columns();

    static ChatDB *sharedInstance();
    explicit ChatDB(const QString &path);

    void load();

    // Appends the message; the receiver is its receiveId, else the signed-in user. Duplicates stay.
    // Filing goes through write(), so that a line the store cannot take now is kept, not lost.
    void insert(const InboxMessage &message);
    // The chat lines (kind 1) of the conversation with the partner, oldest first.
    QList<ChatLine> queryFriendMessage(const QString &partnerId);
    // Every line of the conversation with the row's partner, both directions and every kind; one
    // write(), kept when the store cannot take it now.
    void deleteFriendMessage(const ConversationRow &row);
};
