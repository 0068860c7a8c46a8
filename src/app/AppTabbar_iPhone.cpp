/*
 * Draws the tab bar's state from its template elements, found by a prefix and a tab number.
 * Selecting a tab shows that tab's picture and clears its badge flag in the user defaults, then
 * posts "badge". Every tab bar observing "badge" then redraws its badges from the flags and from
 * the message store's unread count. After each layout, direct children from the 40-point line down
 * move up by 50.
 */
#include "app/AppTabbar_iPhone.h"

#include "core/PublicNotifications.h"
#include "core/Session.h"
#include "data/messages/MessageDB.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include "platform/SignalButton.h"
#include <QLabel>

namespace {
// For example ("img_tab", 2) gives "img_tab2"; every element id looked up below is built this way.
QString elementId(const char *prefix, int n)
{
    return QString::fromLatin1(prefix) + QString::number(n);
}
} // namespace

AppTabbar_iPhone::AppTabbar_iPhone(QWidget *parent) : TemplateView(QStringLiteral("AppTabbar_iPhone"), parent)
{
    load();
}

void AppTabbar_iPhone::load()
{
    // Runs before the observer below is added, so the "badge" post of this first selection does
    // not reach this tab bar; deselectAll has already drawn its badges.
    selectTab(0);
    NotificationCenter::instance().addObserver(this, QStringLiteral("badge"),
                                               [this](const Notification &) { setBadgeStatus(); });
}

void AppTabbar_iPhone::deselectAll()
{
    for (int n = 0; n < kTabCount; ++n) {
        if (QWidget *image = element(elementId("img_tab", n)))
            image->hide();
        if (SignalButton *button = buttonElement(elementId("btn_tab", n)))
            button->setSelected(false);
    }
    setBadgeStatus();
}

void AppTabbar_iPhone::selectTab(int index)
{
    if (index < 0 || index >= kTabCount)
        return;
    deselectAll();
    m_selected = index;
    if (QWidget *image = element(elementId("img_tab", index)))
        image->show();
    if (SignalButton *button = buttonElement(elementId("btn_tab", index)))
        button->setSelected(true);

    UserDefaults &defaults = UserDefaults::instance();
    NotificationCenter &center = NotificationCenter::instance();
    // These notices go out while the flag is still set, before the flag is cleared below.
    if (index == 2 && defaults.flag(SessionKeys::publicBadge))
        center.post(PublicNotifications::newPublicInfo);
    if ((index == 3 || index == 4) && defaults.flag(SessionKeys::friendBadge))
        center.post(QStringLiteral("newMessage"));

    // Indexed by tab, so tabs 3 and 4 share the friend flag and selecting either clears it. The
    // index has already been checked to be 0 to 4, within the five entries.
    static const QString *const flags[] = {&SessionKeys::roadBadge, &SessionKeys::messageBadge,
                                           &SessionKeys::publicBadge, &SessionKeys::friendBadge,
                                           &SessionKeys::friendBadge};
    if (defaults.flag(*flags[index]))
        defaults.setFlag(*flags[index], false);

    if (QWidget *badge = element(elementId("badge-bg", index)))
        badge->hide();
    relayoutAndShift();
    // Observers, this tab bar included, redraw their badges from the flags as they now stand.
    center.post(QStringLiteral("badge"));
}

void AppTabbar_iPhone::setBadgeStatus()
{
    // Every badge is hidden first, so only the conditions below decide what shows; only tabs 0 to
    // 3 can show one.
    for (int n = 0; n < kTabCount; ++n) {
        if (QWidget *background = element(elementId("badge-bg", n)))
            background->hide();
        if (QWidget *text = element(elementId("badge", n)))
            text->hide();
    }
    const auto show = [this](int n, const QString &text, bool withText) {
        if (QWidget *background = element(elementId("badge-bg", n)))
            background->show();
        if (!withText)
            return;
        if (QLabel *label = labelElement(elementId("badge", n))) {
            label->setText(text);
            label->show();
        }
    };
    const UserDefaults &defaults = UserDefaults::instance();
    if (defaults.flag(SessionKeys::roadBadge))
        show(0, QString(), false);
    if (defaults.flag(SessionKeys::messageBadge))
        show(1, defaults.text(SessionKeys::messageBadgeNum), true);
    if (defaults.flag(SessionKeys::publicBadge))
        show(2, defaults.text(SessionKeys::publicBadgeNum), true);
    // Tab 3 goes by the store's unread count, not by a flag.
    const int unread = getMessageUnReadCount();
    if (unread >= 1)
        show(3, unreadBadgeText(unread), true);
    relayoutAndShift();
}

int AppTabbar_iPhone::getMessageUnReadCount()
{
    return unreadSum(MessageDB::sharedInstance()->queryFriendMessage());
}

QString AppTabbar_iPhone::unreadBadgeText(int sum)
{
    // 99 shows as "99"; 100 and above show as "...".
    return sum >= 100 ? QStringLiteral("...") : QString::number(sum);
}

int AppTabbar_iPhone::unreadSum(const QList<ConversationRow> &rows)
{
    int sum = 0;
    for (const ConversationRow &row : rows) {
        const int count = row.unReadCount();
        // Negative counts are skipped: rows of 3, -1 and 5 give 8.
        if (count > 0)
            sum += count;
    }
    return sum;
}

void AppTabbar_iPhone::relayoutAndShift()
{
    relayout();
    applyShiftRule();
}

void AppTabbar_iPhone::applyShiftRule()
{
    const auto children = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        // A child at y 45 ends at -5; one at y 39 stays where it is.
        if (child->y() >= 40)
            child->move(child->x(), child->y() - 50);
    }
}
