/*
 * Checks BaseBoard's navigation bar and popup menu inside a 320×568 window on a root ScreenStack
 * that starts with MainBoard. Each test pushes a fresh TabRoot and pops back to MainBoard
 * afterwards. The tests open the menu from the bar's right button and check its labels, the text
 * contrast against the panel, tap handling, the screens its rows push, keyboard focus, and the
 * back button of a pushed screen. The user info in Session is shared state, so a test that changes
 * it puts it back.
 */
#include "app/AppScenes.h"
#include "app/MainBoard.h"
#include "core/Session.h"
#include "platform/AlertPopup.h"
#include "platform/Clock.h"
#include "platform/NavBar.h"
#include "platform/RemoteImageView.h"
#include "platform/ScreenStack.h"
#include "platform/SignalButton.h"
#include "platform/TipsCenter.h"
#include "support/UserPause.h"
#include "support/TestHome.h"
#include "views/messages/StudentHomePageBoard.h"
#include "widgets/BaseBoard.h"

#include <QApplication>
#include <QLabel>
#include <QImage>
#include <cmath>
#include <QTest>
#include <QToolButton>

namespace {

// A tab root as the tab screens are: the menu button, and its own will-disappear removing the menu.
class TabRoot : public BaseBoard
{
public:
    // The tab root sets up its bar when CREATE_VIEWS arrives, and it drops its menu on
    // WILL_DISAPPEAR, which rowsPushOntoTheMainStack relies on.
    TabRoot()
    {
        onEvent(CREATE_VIEWS, [this](const UiSignal &) {
            showNaviBar();
            setTitle(QStringLiteral("课堂"));
            showMenuBtn();
        });
        onEvent(WILL_DISAPPEAR, [this](const UiSignal &) { removePopupView(); });
    }
};

// A second-level screen with only a back button, pushed over the tab root by backButtonPops.
class Pushed : public BaseBoard
{
public:
    Pushed()
    {
        onEvent(CREATE_VIEWS, [this](const UiSignal &) {
            showNaviBar();
            showBackBtn();
        });
    }
};

// Relative luminance: each sRGB channel is linearised and then weighted, so white gives 1.0 and
// black gives 0.
double luminance(const QColor &color)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// The contrast ratio of two colours as the accessibility guidelines define it (1 to 21).
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Adding 0.05 keeps black from dividing by zero: white against black gives 1.05 / 0.05 = 21,
    // and two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The panel is itself a SignalButton lying directly under the popup, so keeping only the deeper
// SignalButtons leaves the menu rows.
QList<SignalButton *> rowButtons(QWidget *popup)
{
    QList<SignalButton *> rows;
    for (SignalButton *button : popup->findChildren<SignalButton *>()) {
        if (button->parentWidget() != popup)
            rows.append(button);
    }
    return rows;
}

} // namespace

class TestBaseBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        AppScenes::registerAll();
        // A fixed manual clock keeps the date-driven screens the same from run to run.
        Clock::useManualClock(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        Record user;
        user.set("id", "1024");
        user.set("nickName", QStringLiteral("小明"));
        Session::setUserInfo(user);
        // The panel geometry checked in tapsOnThePanelKeepItAndOutsideClosesIt depends on this
        // 320-wide window.
        m_window.resize(320, 568);
        m_root = new ScreenStack(QStringLiteral("root"), nullptr, &m_window);
        m_root->setGeometry(m_window.rect());
        // MainBoard sits at the bottom of the stack, so popToFirst in cleanup always returns to
        // it.
        m_root->push(MainBoard::createSharedInstance(), false);
        m_window.show();
        // The day strip turns to today as the main screen comes.
        pauseForInput(&m_window);
    }

    void init()
    {
        // A new tab root for each test keeps one test's menu state from reaching the next.
        m_tab = new TabRoot;
        m_root->push(m_tab, false);
    }

    void cleanup()
    {
        m_root->popToFirst(false);
    }

    void menuButtonOpensOneMenu()
    {
        QCOMPARE(m_tab->navItems().rightImage, QStringLiteral("navi_list1"));
        m_root->navBar()->rightButton()->click();
        m_root->navBar()->rightButton()->click();
        // Two clicks must still leave exactly one direct SignalButton child, the popup, so a
        // second click never stacks another menu.
        QTRY_COMPARE(m_tab->findChildren<SignalButton *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
        QWidget *popup = m_tab->popupView();
        QVERIFY(popup && popup->isVisible());
        // The popup covers the whole tab, so a tap outside the panel still lands on it.
        QCOMPARE(popup->geometry(), m_tab->rect());
        const QStringList texts = [&] {
            QStringList out;
            for (QLabel *label : popup->findChildren<QLabel *>())
                out << label->text();
            return out;
        }();
        // The user's name comes first, followed by the four row titles in the order the rows are
        // laid out.
        QCOMPARE(texts, (QStringList{QStringLiteral("小明"), QStringLiteral("我的签到"), QStringLiteral("我的笔记"),
                                     QStringLiteral("设置"), QStringLiteral("个人中心")}));
    }

    void menuTextsStandOutFromThePanel()
    {
        m_root->navBar()->rightButton()->click();
        QWidget *popup = m_tab->popupView();
        auto *panel = popup->findChild<SignalButton *>(QString(), Qt::FindDirectChildrenOnly);
        const QImage shot = popup->grab().toImage();
        for (QLabel *label : popup->findChildren<QLabel *>()) {
            const QRect area(label->mapTo(popup, QPoint(0, 0)), label->size());
            // The panel behind the label, just right of its text, against the text's strongest pixel.
            const QColor ground = shot.pixelColor(area.right() - 2, area.center().y());
            // The search starts at 1, the lowest ratio possible.
            double best = 1;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                // The scan stops 10 px short of the right edge so that the background column
                // sampled at right − 2 is never counted as text.
                for (int x = area.left(); x < area.right() - 10; ++x)
                    best = std::max(best, contrast(shot.pixelColor(x, y), ground));
            }
            // 4.5 is the guideline minimum for normal-sized text.
            QVERIFY2(best >= 4.5, qPrintable(label->text() + ": " + QString::number(best)));
        }
        // The screen below does not show through the panel.
        QCOMPARE(shot.pixelColor(panel->geometry().center()).alpha(), 255);
    }

    void tapsOnThePanelKeepItAndOutsideClosesIt()
    {
        m_root->navBar()->rightButton()->click();
        QWidget *popup = m_tab->popupView();
        auto *panel = popup->findChild<SignalButton *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(panel);
        // The panel spans x 175 to 305, leaving 15 px before the window's right edge.
        QCOMPARE(panel->geometry(), QRect(175, 0, 130, 259));
        QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(65, 2)); // above row 0
        QVERIFY(popup->isVisible());
        aimAnew();
        // (40, 300) lies left of the panel and below it, so this tap hits only the popup's
        // background.
        QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(40, 300));
        QVERIFY(!popup->isVisible());
    }

    void rowsPushOntoTheMainStack_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("screen");
        QTest::newRow("profile") << 0 << "UserInfoBoard";
        QTest::newRow("check-ins") << 1 << "MyCheckinBoard";
        QTest::newRow("notes") << 2 << "StudentHomePageBoard";
        QTest::newRow("settings") << 3 << "SettingBoard";
        QTest::newRow("personal centre") << 4 << "PersonalCenterViewController";
    }

    void rowsPushOntoTheMainStack()
    {
        QFETCH(int, row);
        QFETCH(QString, screen);
        m_root->navBar()->rightButton()->click();
        const QList<SignalButton *> rows = rowButtons(m_tab->popupView());
        QCOMPARE(rows.size(), 5);
        rows.at(row)->click();
        // QTRY polls until the pushed screen is on top.
        QTRY_COMPARE(QString::fromLatin1(m_root->top()->metaObject()->className()), screen);
        // The tab root's will-disappear took the menu away.
        QVERIFY(!m_tab->popupView()->isVisible());
        // The notes row opens the user's own home page, so it must carry the nickname set in
        // initTestCase.
        if (auto *home = qobject_cast<StudentHomePageBoard *>(m_root->top()))
            QCOMPARE(home->dictUser().text("nickName"), QStringLiteral("小明"));
    }

    void menuShowsTheCurrentName()
    {
        m_root->navBar()->rightButton()->click();
        Session::setUserInfoField("nickName", QStringLiteral("小红"));
        // The second click has to show the name set just before it, so the menu reads Session
        // rather than holding on to the name from when it was built.
        m_root->navBar()->rightButton()->click();
        QVERIFY(m_tab->popupView()->findChildren<QLabel *>().first()->text() == QStringLiteral("小红"));
        // The name is restored because Session is shared with the tests that follow.
        Session::setUserInfoField("nickName", QStringLiteral("小明"));
    }

    // From the keyboard: Enter on the bar's menu button opens the menu, which holds Tab among its rows
    // as a modal does; Escape closes it and the focus is back on the menu button.
    void theMenuHoldsTheKeyboard()
    {
        // The schedule's requests find no server here, and the check-ins screen was loading: their
        // alerts and tips would hold the keyboard.
        while (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        TipsCenter::instance().dismissTips();
        m_window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_window));
        pauseForInput(&m_window);
        QToolButton *menu = m_root->navBar()->rightButton();
        menu->setFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window.windowHandle(), Qt::Key_Return);
        QWidget *popup = m_tab->popupView();
        QVERIFY(popup && popup->isVisible());
        const QList<SignalButton *> rows = rowButtons(popup);
        // Opening the menu from the keyboard puts the focus on its first row.
        QCOMPARE(QApplication::focusWidget(), rows.first());
        QSet<QWidget *> visited;
        // Ten presses are twice the row count, so the focus wraps at least once; any widget
        // outside the rows would push the set past 5.
        for (int press = 0; press < 10; ++press) {
            QTest::keyClick(m_window.windowHandle(), Qt::Key_Tab);
            visited.insert(QApplication::focusWidget());
        }
        QCOMPARE(visited.size(), 5);
        for (SignalButton *row : rows)
            QVERIFY(visited.contains(row));
        pauseForInput(&m_window);
        QTest::keyClick(m_window.windowHandle(), Qt::Key_Escape);
        QVERIFY(!popup->isVisible());
        // Closing the menu hands the focus back to the button that opened it, and no screen was
        // pushed on the way.
        QCOMPARE(QApplication::focusWidget(), menu);
        QCOMPARE(m_root->top(), m_tab);
    }

    void backButtonPops()
    {
        auto *pushed = new Pushed;
        m_root->push(pushed, false);
        // The pushed screen shows the back image, and its bar button carries the accessible name
        // 返回.
        QCOMPARE(pushed->navItems().leftImage, QStringLiteral("navi_back"));
        QCOMPARE(m_root->navBar()->leftButton()->accessibleName(), QStringLiteral("返回"));
        m_root->navBar()->leftButton()->click();
        QTRY_COMPARE(m_root->top(), m_tab);
    }

private:
    TestHome m_home;
    QWidget m_window;
    ScreenStack *m_root = nullptr;
    TabRoot *m_tab = nullptr;
};

QTEST_MAIN(TestBaseBoard)
#include "tst_baseboard.moc"
