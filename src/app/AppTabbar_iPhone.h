#pragma once

#include "data/messages/MessageRecords.h"
#include "platform/TemplateView.h"

// The main screen's tab bar, built from its template: a selected picture, a button and a badge for
// each of the five tabs. It keeps no badge state of its own: the flags are read afresh each time.
class AppTabbar_iPhone : public TemplateView
{
    Q_OBJECT
public:
    static constexpr int kTabCount = 5;
    static constexpr int kHeight = 50;

    explicit AppTabbar_iPhone(QWidget *parent = nullptr);

    void selectTab(int index);
    void deselectAll();
    void setBadgeStatus();
    // The sum of the positive unread counts of the conversation store.
    static int getMessageUnReadCount();
    static int unreadSum(const QList<ConversationRow> &rows);
    // "%d" of the sum, "..." from 100 on.
    static QString unreadBadgeText(int sum);
    // Every direct child whose top edge is at 40 points or more moves up by 50.
    void applyShiftRule();

    int selectedTab() const { return m_selected; }

private:
    void load();
    void relayoutAndShift();

    int m_selected = -1;
};
