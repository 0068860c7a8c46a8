#pragma once

#include "data/messages/LocalStore.h"
#include "data/messages/MessageRecords.h"

#include <QList>

#include <functional>
#include <optional>

// The local conversation store: "message.sqlite" in the documents folder, one row per conversation
// partner of each user who signed in on this device. Each user sees and changes only their own rows.
//
// Kinds (msgType): 1 chat, 2 friend request, -2 request ignored here, 3 and 4 listed as chats, -3 and
// 9 kept but never listed. 5 and 6 never reach the store (they are tab badges).
class MessageDB : public LocalStore
{
public:
    static inline const QString kFileName = QStringLiteral("message.sqlite");
    static inline const QString kAcceptedText = QStringLiteral("我们成为好友了，开始对话吧!");
    static const QStringList &columns();

    // The store of the documents folder, opened on first use.
    static MessageDB *sharedInstance();
    // A store on a file of the caller's choosing (tests, benchmarks).
    explicit MessageDB(const QString &path);

    // Opens or creates the file and its table, and looks it over (see SqliteFile::open). Loading again
    // opens the file anew; writes kept for the store stay kept and go to what is open now.
    void load();

    // The statements of one conversation's upsert: run them inside write() so that they land together
    // or are kept together.
    // The first row of the partner whose kind is the given row's kind, -2, 3, 2 or -3.
    std::optional<ConversationRow> hasMessage(const ConversationRow &row);
    void insert(const ConversationRow &row);
    // Rewrites every row of the partner, whatever its kind, when the given kind is 1, 2, 3, 4 or 9.
    void update(const ConversationRow &row);

    // The writes below are each one write(): kept when the store cannot take them now.
    void deleteFriendMessage(const ConversationRow &row);
    // The rows of kinds 1, 2, 3, 4 and -2, the newest conversation first. While writes are kept, they
    // are listed as they will land; a store that cannot be read now answers with the rows it read last
    // for the user, so that the list and the badge stay as they were shown.
    QList<ConversationRow> queryFriendMessage();
    // Unread 0 in the partner's rows of kinds 1, 3, 4 and 2.
    void updateFriendCountClear(const QString &partnerId);
    void acceptFriendRequest(const QString &partnerId);
    void ignoreFriendRequest(const QString &partnerId);

    // Now, as the messages write their times: "yyyyMMdd HH:mm:ss" in local time.
    static QString getCurrentTime();

    // The conversations a poll's messages make, walked last to first so that each partner ends with
    // the earliest of the list; unread counts are left at 0 while a chat is open.
    static KeptWrite arrived(const QList<InboxMessage> &messages, bool chatOpen);
    // The conversation of the user's own sent line.
    static KeptWrite sent(const ConversationRow &row);

protected:
    void apply(SqliteFile &file, const KeptWrite &write) override;
    const char *seedStatement() const override;
    const QStringList &seedColumns() const override { return columns(); }
    const char *scratchIndex() const override;
    void forgetShown() override;

private:
    static std::optional<ConversationRow> find(SqliteFile &file, const QString &owner, const ConversationRow &row);
    static void insertOn(SqliteFile &file, const QString &owner, const ConversationRow &row);
    static void updateOn(SqliteFile &file, const QString &owner, const ConversationRow &row);
    QList<ConversationRow> shownWithKept();
    QList<ConversationRow> shownAfterRead(const QList<ConversationRow> &rows);
    // The rows read last for the owner, none when they were another user's.
    QList<Record> shownRows(const QString &owner) const;
    QList<ConversationRow> listOver(const QString &owner, const std::function<Seed()> &seed);

    // The rows last read from the file for m_shownOwner: listed ones, or every kind of them.
    QList<ConversationRow> m_shown;
    QString m_shownOwner;
};
