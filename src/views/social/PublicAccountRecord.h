#pragma once

#include "core/RecordKind.h"

// A public account (a campus club) as the campus list hands it to the profile and the publisher.
// Missing createUserId and publicOrgType read as 0, a missing inPublicOrgStatus as not followed.
class PublicAccountRecord : public Record
{
public:
    KELVARO_RECORD_KIND(PublicAccountRecord)
    KELVARO_TEXT_FIELD(id)
    KELVARO_TEXT_FIELD(name)
    KELVARO_TEXT_FIELD(description)
    KELVARO_TEXT_FIELD(picUrl)
    KELVARO_INT_FIELD(createUserId)
    KELVARO_FLAG_FIELD(inPublicOrgStatus)
    KELVARO_INT_FIELD(publicOrgType)

    // Accounts of this type offer no follow button to anyone but their owner.
    static constexpr int kUnfollowableType = 2;

    // Both ids positive and equal: an account or a user without an id is never taken as one's own.
    bool isOwnedBy(const QString &userId) const
    {
        const std::optional<int> user = RecordText::leadingInteger(userId);
        return createUserId() > 0 && user && *user == createUserId();
    }
};
