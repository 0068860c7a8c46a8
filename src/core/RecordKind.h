#pragma once

#include "platform/Record.h"

// Typed views of the records that the servers send and the screens hand each other. Each is the same
// shared Record underneath: wrapping one is free and a write through it shows in every holder.
#define KELVARO_TEXT_FIELD(name) \
    QString name() const { return text(QLatin1StringView(#name)); }
#define KELVARO_INT_FIELD(name) \
    int name() const { return integer(QStringLiteral(#name)); }
#define KELVARO_FLAG_FIELD(name) \
    bool name() const { return flag(QStringLiteral(#name)); }

#define KELVARO_RECORD_KIND(Kind) \
    Kind() = default; \
    Kind(const Record &record) : Record(record) {} /* NOLINT: a view, not a conversion */
