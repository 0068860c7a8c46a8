#pragma once

#include "core/RecordKind.h"

// The chosen entry of the central school list, stored as an object under "school".
class SchoolRecord : public Record
{
public:
    KELVARO_RECORD_KIND(SchoolRecord)
    KELVARO_TEXT_FIELD(schoolName)
    KELVARO_TEXT_FIELD(schoolId)
    KELVARO_TEXT_FIELD(schoolServiceURL)
    KELVARO_TEXT_FIELD(verificationType)
    KELVARO_TEXT_FIELD(verificationUrl)
    KELVARO_TEXT_FIELD(veURL)
};

// The signed-in user: the login or registration reply's result, stored as JSON text under "userInfo".
class UserInfoRecord : public Record
{
public:
    KELVARO_RECORD_KIND(UserInfoRecord)
    KELVARO_TEXT_FIELD(id)
    KELVARO_TEXT_FIELD(sessionId)
    KELVARO_TEXT_FIELD(nickName)
    KELVARO_TEXT_FIELD(picUrl)
    KELVARO_TEXT_FIELD(phone)
    KELVARO_TEXT_FIELD(studentNo)
    KELVARO_TEXT_FIELD(academyName)
    KELVARO_TEXT_FIELD(friendAuth)
    KELVARO_TEXT_FIELD(searchAuth)
    KELVARO_TEXT_FIELD(noteAuth)
};
