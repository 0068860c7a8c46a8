#pragma once

#include "core/RecordKind.h"

// One entry of a school's academy list.
class AcademyRecord : public Record
{
public:
    KELVARO_RECORD_KIND(AcademyRecord)
    KELVARO_TEXT_FIELD(id)
    KELVARO_TEXT_FIELD(name)
};

// The identity check's answer about one person, handed to the login or registration screen and never
// stored.
class VerifiedUserRecord : public Record
{
public:
    KELVARO_RECORD_KIND(VerifiedUserRecord)
    KELVARO_FLAG_FIELD(validStatus)
    KELVARO_TEXT_FIELD(id)
    KELVARO_TEXT_FIELD(validStr)
    KELVARO_TEXT_FIELD(userLevel)
    KELVARO_TEXT_FIELD(userName)
    KELVARO_TEXT_FIELD(stuNum)
    // The number on record only when the server sends it as text; a number or nothing pre-fills nothing.
    QString phoneText() const
    {
        const QJsonValue phone = value(QStringLiteral("phone"));
        return phone.isString() ? phone.toString() : QString();
    }
};
