#pragma once

#include "core/RecordKind.h"

// Another user as the contact and search lists return them.
class ContactRecord : public Record
{
public:
    KELVARO_RECORD_KIND(ContactRecord)
    KELVARO_TEXT_FIELD(id)
    KELVARO_TEXT_FIELD(nickName)
    KELVARO_TEXT_FIELD(picUrl)
    KELVARO_FLAG_FIELD(friendStatus)
    KELVARO_FLAG_FIELD(friendAuth)
    KELVARO_TEXT_FIELD(noteAuth)
    KELVARO_TEXT_FIELD(indexChar)
};
