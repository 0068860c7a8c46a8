#pragma once

#include "data/messages/MessageRecords.h"

#include <QObject>

// The shell's answer to what the message poll files: the badge-only kinds become their tab's flag and
// number, any other message sets the friend badge and is announced by the banner over the status strip,
// and every filed reply hides the banner 2 s later, so a banner goes about 2 s after the reply that
// showed it.
class MessageArrivals : public QObject
{
    Q_OBJECT
public:
    static constexpr int kHideDelayMs = 2000;
    static inline const QString kNewMessageText = QStringLiteral("您有新消息");

    // Answers the shared poll from now on. Made once, however often it is asked for, and never
    // released, like the poll.
    static MessageArrivals *attach();

    // What one filed reply brought, first to last.
    void answer(const QList<InboxMessage> &messages);

private:
    MessageArrivals() = default;
    void hideBanner();
};
