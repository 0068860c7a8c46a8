/*
 * Tests the main screen's tab bar. initTestCase builds one shared MainBoard on a root ScreenStack
 * inside a window, freezes the clock, and records the names of the badge, newMessage and
 * newPublicInfo notifications in m_posted. init clears m_posted and the four badge flags but not
 * the selected tab or the routed screens, so each test starts where the previous one left off.
 * QtTest runs the slots in declaration order. The checks cover badge text from unread counts,
 * selection and routing, badges driven by UserDefaults flags, notifications posted on selection,
 * and the navigation bar when a screen is pushed over the board.
 */
#include "app/AppScenes.h"
#include "app/AppTabbar_iPhone.h"
#include "app/MainBoard.h"
#include "app/MeBoard.h"
#include "core/Session.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenRouter.h"
#include "platform/ScreenStack.h"
#include "platform/SignalButton.h"
#include "platform/UserDefaults.h"
#include "support/TestHome.h"
#include "views/classroom/ClassRoomBoard.h"
#include "views/messages/CommunicationBoard.h"

#include <QLabel>
#include <QTest>

class TestMainBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        AppScenes::registerAll();
        // The manual clock is never advanced here, so time stays fixed at this moment for the
        // whole case.
        Clock::useManualClock(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        m_window.resize(320, 568);
        // The stack is a child of m_window, so it is destroyed with the window when the test
        // object goes.
        m_root = new ScreenStack(QStringLiteral("root"), nullptr, &m_window);
        m_root->setGeometry(m_window.rect());
        m_root->push(MainBoard::createSharedInstance(), false);
        m_window.show();
        m_main = MainBoard::sharedInstance();
        m_bar = m_main->tabbar();
        const QStringList names{"badge", "newMessage", "newPublicInfo"};
        // Every observed notification appends its name, so tests can count posts per name.
        for (const QString &name : names)
            NotificationCenter::instance().addObserver(this, name, [this](const Notification &n) { m_posted << n.name; });
    }

    void init()
    {
        m_posted.clear();
        // Only these flags are reset. The tab bar keeps whichever tab the previous test selected.
        for (const QString *key : {&SessionKeys::roadBadge, &SessionKeys::messageBadge, &SessionKeys::publicBadge,
                                   &SessionKeys::friendBadge})
            UserDefaults::instance().setFlag(*key, false);
    }

    void unreadSum_data()
    {
        QTest::addColumn<QStringList>("counts");
        QTest::addColumn<QString>("badge");
        // 90 + 9 = 99 is shown as is, and a sum of 100 is shown as "...". In the last row only 3 +
        // 2 count, giving 5.
        QTest::newRow("99") << QStringList{"90", "9"} << "99";
        QTest::newRow("100") << QStringList{"100"} << "...";
        QTest::newRow("negative and text add nothing") << QStringList{"3", "-5", "abc", "", "2"} << "5";
    }

    void unreadSum()
    {
        QFETCH(QStringList, counts);
        QFETCH(QString, badge);
        QList<ConversationRow> rows;
        for (const QString &count : counts) {
            Record row;
            row.set("unReadCount", count);
            rows.append(row);
        }
        // unreadSum totals the rows' unReadCount values, and unreadBadgeText turns that total into
        // the label.
        QCOMPARE(AppTabbar_iPhone::unreadBadgeText(AppTabbar_iPhone::unreadSum(rows)), badge);
    }

    void startsOnTheClassroomTab()
    {
        // This passes only because it runs before any test that clicks a tab, since the board is
        // shared.
        QCOMPARE(m_bar->selectedTab(), 0);
        QVERIFY(m_bar->element("img_tab0")->isVisible());
        QVERIFY(!m_bar->element("img_tab1")->isVisible());
        QVERIFY(m_bar->buttonElement("btn_tab0")->isSelected());
        QVERIFY(qobject_cast<ClassRoomBoard *>(m_main->router()->screen(MainBoard::tabKey(0))));
        QVERIFY(m_root->isNavBarHidden());
        // Every element sits above the 40-point line, so the shift rule moves nothing.
        for (const QString &id : m_bar->elementIds())
            QCOMPARE(m_bar->element(id)->y(), m_bar->templateFrame(id).y());
    }

    void touchingATabSelectsAndRoutes()
    {
        m_bar->buttonElement("btn_tab4")->click();
        QCOMPARE(m_bar->selectedTab(), 4);
        QVERIFY(qobject_cast<MeBoard *>(m_main->router()->screen(MainBoard::tabKey(4))));
        QCOMPARE(m_main->router()->currentKey(), MainBoard::tabKey(4));
        // The classroom screen is kept from before switching away. Reselecting tab 0 must return
        // that same object, not a new one.
        Screen *classroom = m_main->router()->screen(MainBoard::tabKey(0));
        m_bar->buttonElement("btn_tab0")->click();
        QCOMPARE(m_main->router()->screen(MainBoard::tabKey(0)), classroom);
        QVERIFY(m_bar->element("img_tab0")->isVisible());
        QVERIFY(!m_bar->element("img_tab4")->isVisible());
    }

    void badgesFollowTheFlags()
    {
        UserDefaults &defaults = UserDefaults::instance();
        // Two flags with counts are set, then posting "badge" makes the bar refresh from
        // UserDefaults.
        defaults.setFlag(SessionKeys::messageBadge, true);
        defaults.setText(SessionKeys::messageBadgeNum, "7");
        defaults.setFlag(SessionKeys::publicBadge, true);
        defaults.setText(SessionKeys::publicBadgeNum, "12");
        NotificationCenter::instance().post("badge");
        QVERIFY(m_bar->element("badge-bg1")->isVisible());
        QCOMPARE(m_bar->labelElement("badge1")->text(), QStringLiteral("7"));
        QCOMPARE(m_bar->labelElement("badge2")->text(), QStringLiteral("12"));
        QVERIFY(!m_bar->element("badge-bg0")->isVisible());
        QVERIFY(!m_bar->element("badge-bg3")->isVisible());
        QVERIFY(!m_bar->element("badge-bg4")->isVisible());

        // Selecting tab 1 clears its flag and its badge; tab 2's stays.
        m_bar->buttonElement("btn_tab1")->click();
        QVERIFY(!defaults.flag(SessionKeys::messageBadge));
        QVERIFY(!m_bar->element("badge-bg1")->isVisible());
        QVERIFY(m_bar->element("badge-bg2")->isVisible());

        // The road flag has no count, so tab 0 shows its badge background while its number label
        // stays hidden.
        defaults.setFlag(SessionKeys::roadBadge, true);
        NotificationCenter::instance().post("badge");
        QVERIFY(m_bar->element("badge-bg0")->isVisible());
        QVERIFY(!m_bar->element("badge0")->isVisible());
    }

    void selectionPostsAndClearsOnce_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("posted");
        QTest::newRow("public tab") << 2 << SessionKeys::publicBadge << "newPublicInfo";
        QTest::newRow("messages tab") << 3 << SessionKeys::friendBadge << "newMessage";
        // The me tab clears the same friendBadge flag and posts the same newMessage as the
        // messages tab.
        QTest::newRow("me tab") << 4 << SessionKeys::friendBadge << "newMessage";
    }

    void selectionPostsAndClearsOnce()
    {
        QFETCH(int, tab);
        QFETCH(QString, flag);
        QFETCH(QString, posted);
        UserDefaults::instance().setFlag(flag, true);
        m_bar->buttonElement(QStringLiteral("btn_tab%1").arg(tab))->click();
        // One selection posts the tab's notification exactly once, clears its flag and also posts
        // "badge".
        QCOMPARE(m_posted.count(posted), 1);
        QVERIFY(!UserDefaults::instance().flag(flag));
        QVERIFY(m_posted.contains("badge"));
        // The same tab again runs the whole selection, but the flag is clear now.
        m_posted.clear();
        m_bar->buttonElement(QStringLiteral("btn_tab%1").arg(tab))->click();
        QCOMPARE(m_posted.count(posted), 0);
        QVERIFY(m_posted.contains("badge"));
    }

    void pushingOverTheMainScreenShowsTheBar()
    {
        // Tab 3 is selected first so that after the pop the router still shows the communication
        // board.
        m_bar->buttonElement("btn_tab3")->click();
        auto *pushed = new ClassRoomBoard;
        m_root->push(pushed, false);
        // Any screen pushed over the main board brings the navigation bar back, and popping back
        // to it hides the bar again.
        QVERIFY(!m_root->isNavBarHidden());
        m_root->pop(false);
        QVERIFY(m_root->isNavBarHidden());
        QVERIFY(qobject_cast<CommunicationBoard *>(m_main->router()->screen(MainBoard::tabKey(3))));
    }

private:
    TestHome m_home;
    QWidget m_window;
    ScreenStack *m_root = nullptr;
    MainBoard *m_main = nullptr;
    AppTabbar_iPhone *m_bar = nullptr;
    QStringList m_posted;
};

QTEST_MAIN(TestMainBoard)
#include "tst_mainboard.moc"
