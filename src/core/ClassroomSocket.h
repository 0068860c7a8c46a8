#pragma once

#include "platform/Record.h"

#include <functional>

// The classroom socket client as the classroom tab sees it. The client itself lives with the live
// class, which the tab may not include; the shell tells this seam where to find it at launch.
class ClassroomSocket
{
public:
    using Provider = std::function<ClassroomSocket *()>;

    virtual ~ClassroomSocket() = default;

    // Keeps the running class's socket information, replacing the earlier one; nothing else.
    virtual void setDictSocket(const Record &socketInfo) = 0;
    // The running class's socket information; the snapshot note files its note under its lecture.
    virtual Record dictSocket() const = 0;
    // Starts the client; from then on it keeps the classroom socket open by itself.
    virtual void connect() = 0;

    // The client, made on first use by the provider; nullptr (and a log line) while none is set.
    static ClassroomSocket *shared();
    // A later provider replaces the earlier one; an empty one clears it.
    static void setProvider(Provider provider);
};
