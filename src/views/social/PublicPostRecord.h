#pragma once

#include "core/CourseRecords.h"
#include "core/RecordKind.h"

#include <QStringList>

// One post of a public account as the timeline keeps it: its own copy of the reply's entry, with the
// row's measured heights ("%f" text). The comment screen is handed this record and writes the new
// comment count into it, so the timeline shows it when it next draws the row.
class PublicPostRecord : public Record
{
public:
    KELVARO_RECORD_KIND(PublicPostRecord)
    KELVARO_TEXT_FIELD(id)
    KELVARO_TEXT_FIELD(publicOrgId)
    KELVARO_TEXT_FIELD(publicOrgName)
    KELVARO_TEXT_FIELD(publicOrgPic)
    KELVARO_TEXT_FIELD(createUserId)
    KELVARO_TEXT_FIELD(content)
    KELVARO_TEXT_FIELD(createDate)
    KELVARO_TEXT_FIELD(picNum)
    KELVARO_TEXT_FIELD(commentNum)
    KELVARO_TEXT_FIELD(height)
    KELVARO_TEXT_FIELD(contentHeight)
    // Each a record whose url is the full picture's address.
    RecordList pics() const { return list(QStringLiteral("pics")); }
    // CommentRecord entries, post variant (userId, userNickName, userPicUrl).
    RecordList comments() const { return list(QStringLiteral("comments")); }

    // The reply's keys the copy takes over as text; pics and comments are copied as lists.
    static QStringList textKeys()
    {
        return {QStringLiteral("id"), QStringLiteral("publicOrgId"), QStringLiteral("publicOrgName"),
                QStringLiteral("publicOrgPic"), QStringLiteral("createUserId"), QStringLiteral("content"),
                QStringLiteral("createDate"), QStringLiteral("picNum"), QStringLiteral("commentNum")};
    }
    // The keys a comment's copy takes over as text (it adds commentHeight).
    static QStringList commentKeys()
    {
        return {QStringLiteral("content"), QStringLiteral("createDate"), QStringLiteral("userId"),
                QStringLiteral("userPicUrl"), QStringLiteral("publicOrgId"), QStringLiteral("userNickName"),
                QStringLiteral("publicOrgMsgId"), QStringLiteral("id")};
    }
};
