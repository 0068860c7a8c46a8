#pragma once

#include "core/RecordKind.h"

// One conversation of the local conversation store.
class ConversationRow : public Record
{
public:
    KELVARO_RECORD_KIND(ConversationRow)
    KELVARO_INT_FIELD(unReadCount)
};
