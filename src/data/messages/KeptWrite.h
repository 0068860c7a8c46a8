#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One write of a message store as data: what it is, the user it was made for and what it carries. A
// store applies it the same way whether it is made now, tried again after a fault, shown over what was
// read while it waits, or read back from the journal at the next start.
struct KeptWrite
{
    enum class Kind {
        Lines,      // chat lines to file: "lines", the messages as they came
        Arrived,    // a poll's messages for the conversations: "messages", and "chatOpen" as it stood
        Sent,       // the conversation row of the user's own sent line: "row"
        Delete,     // a conversation gone: "partner"
        ClearCount, // a conversation read: "partner"
        Accept,     // a friend request accepted: "partner", "time"
        Ignore,     // a friend request ignored: "partner", "time"
    };

    Kind kind = Kind::Lines;
    // The signed-in user when the write was made: its rows are that user's whoever signs in later.
    QString owner;
    QJsonObject payload;
    // Unique across runs: a write in a journal lands once however often, and by whichever program of
    // the profile, it is read.
    QString id;
    // In a journal: its landing is recorded with its rows, and it leaves the journal once landed.
    bool journaled = false;
    // The file name of the store it is for, in the journal that the stores of a folder share (see
    // LocalStore::writeTogether); empty in a store's own journal.
    QString store;

    QString partner() const { return payload.value(QStringLiteral("partner")).toString(); }
    // How many received or sent messages it carries: what would be lost with it.
    int messageCount() const;

    // A new write for the signed-in user, its id given when it is filed.
    static KeptWrite of(Kind kind, QJsonObject payload);

    QJsonObject toJson() const;
    // Nothing unless the object names its id, owner and kind, and carries what that kind carries with
    // the types it is written with: a write read back from a file files nothing it was not made to. A
    // store it names is a text.
    static std::optional<KeptWrite> fromJson(const QJsonObject &object);
    static QString newId();
};
