/*
 * Turns each reply of the shared message poll into badge numbers and flags in the user defaults,
 * plus a banner for ordinary messages. attach makes the one instance and connects it to the poll's
 * arrived signal.
 */
#include "app/MessageArrivals.h"

#include "core/Session.h"
#include "data/messages/MessageRequest.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "widgets/MessageStatusBar.h"

MessageArrivals *MessageArrivals::attach()
{
    // A function-local static is initialised once, so repeated attach calls never add a second
    // connection.
    static MessageArrivals *instance = [] {
        auto *arrivals = new MessageArrivals();
        connect(MessageRequest::sharedInstance(), &MessageRequest::arrived, arrivals, &MessageArrivals::answer);
        return arrivals;
    }();
    return instance;
}

void MessageArrivals::answer(const QList<InboxMessage> &messages)
{
    // Scheduled before any message is read, so even an empty reply hides the banner later.
    Clock::callLater(kHideDelayMs, this, [this] { hideBanner(); });
    UserDefaults &defaults = UserDefaults::instance();
    // Last to first, as the poll files the conversations: of two numbers for one tab, the first listed
    // is the one that stays.
    for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
        switch (it->msgType()) {
        case 5:
            // Because the loop runs backwards, a later write here comes from an earlier message
            // and overwrites the number.
            defaults.setText(SessionKeys::publicBadgeNum, it->content());
            defaults.setFlag(SessionKeys::publicBadge, true);
            break;
        case 6:
            defaults.setText(SessionKeys::messageBadgeNum, it->content());
            defaults.setFlag(SessionKeys::messageBadge, true);
            break;
        default:
            defaults.setFlag(SessionKeys::friendBadge, true);
            // The banner is shown again for each such message in the reply.
            if (MessageStatusBar *banner = MessageStatusBar::sharedInstance())
                banner->showStatusMessage(kNewMessageText);
            break;
        }
    }
}

void MessageArrivals::hideBanner()
{
    // Never shown, there is nothing to hide.
    if (MessageStatusBar *banner = MessageStatusBar::existing())
        banner->hide();
}
