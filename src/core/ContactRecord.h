#pragma once

#include "core/RecordKind.h"

// Another user as the friend lists, the user search, the classmate lists and the user-info request
// return them. Screens keep the record they were given and hand the same one on.
class ContactRecord : public Record
{
public:
    // friendStatus read as a number: what the add/added marks show.
    enum FriendMark { NotFriend = 0, IsFriend = 1, NoMark = 2 };
    // The relation a person page is opened with.
    enum PageType { FriendPage = 1, StrangerPage = 3 };

    KELVARO_RECORD_KIND(ContactRecord)
    KELVARO_TEXT_FIELD(id)
    KELVARO_TEXT_FIELD(nickName)
    KELVARO_TEXT_FIELD(picUrl)
    // Any non-zero status counts as a friend when a page is opened, the mark-less 2 included.
    KELVARO_FLAG_FIELD(friendStatus)
    KELVARO_FLAG_FIELD(friendAuth)
    KELVARO_FLAG_FIELD(noteAuth)
    KELVARO_TEXT_FIELD(indexChar)

    int friendMark() const { return integer(QStringLiteral("friendStatus")); }
    int pageType() const { return friendStatus() ? FriendPage : StrangerPage; }
    QString thumbnailUrl() const { return picUrl() + QStringLiteral("_z100x100"); }
};
