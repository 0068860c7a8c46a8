/*
 * Tests a launch with a stored session. The test functions run in order in one process and share
 * the app's state, so each relies on the ones before it. They cover the splash hold on the manual
 * clock, the main screen and tab bar, the version check, the first message poll and its repeat,
 * the stored position fix, and the window becoming active after a restore. Every request goes to a
 * fake server with fixed replies for the central and school paths.
 */
#include "app/AppDelegate.h"
#include "app/AppTabbar_iPhone.h"
#include "app/AppWindow.h"
#include "app/CheckinEngine.h"
#include "app/MainBoard.h"
#include "core/Session.h"
#include "data/messages/MessageRequest.h"
#include "platform/AlertPopup.h"
#include "platform/Clock.h"
#include "platform/NavBar.h"
#include "platform/ScreenRouter.h"
#include "platform/ScreenStack.h"
#include "platform/UserDefaults.h"
#include "support/FakeHttpServer.h"
#include "support/TestHome.h"
#include "support/TestSession.h"
#include "views/classroom/ClassRoomBoard.h"

#include <QSignalSpy>
#include <QTest>

// A start with a stored session, on the test clock, against the fake central and school servers.
class TestAppDelegate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_server.start());
        // The version reply is served as plain text, so reading it must not depend on a JSON
        // content type.
        m_server.setReply("central/" + AppDelegate::kVersionPath,
                          FakeReply::json(QByteArray(R"({"INFO":{"version":"1.0"}})")).withContentType("text/plain"));
        m_server.setReply("school/" + MessageRequest::kPath, FakeReply::envelope(QJsonArray()));
        // The classroom tab asks for the day's timetable and the socket information as it opens.
        m_server.setReply("school/" + ClassRoomBoard::kTimetablePath, FakeReply::envelope(QJsonArray()));
        m_server.setReply("school/" + ClassRoomBoard::kSocketInfoPath, FakeReply::envelope(QJsonObject()));
        m_server.setReply("school/" + CheckinEngine::kWindowsPath, FakeReply::envelope(QJsonArray()));
        qputenv("KELVARO_CENTRAL_URL", m_server.url("central/").toUtf8());
        qputenv("KELVARO_NMEA_FILE", QFINDTESTDATA("fixtures/beijing.nmea").toUtf8());
        // The manual clock moves only through Clock::advance, so the timers below step by exact
        // milliseconds.
        Clock::useManualClock(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));

        // The session is stored before the launch, so the start takes the signed-in path.
        TestSession::signIn(m_server.url("school/"));
    }

    void splashHoldsForTwoSecondsWithoutBlocking()
    {
        AppDelegate *app = AppDelegate::instance();
        app->launch();
        QVERIFY(app->window()->isVisible());
        QVERIFY(!app->isLaunched());
        // The window is already visible while the splash holds, so launch does not block. At 1999
        // ms nothing has been sent; one more millisecond completes the hold.
        Clock::advance(1999);
        QVERIFY(!app->isLaunched());
        QCOMPARE(m_server.requests().size(), 0);
        Clock::advance(1);
        QVERIFY(app->isLaunched());
    }

    void signedInStartShowsTheMainScreen()
    {
        ScreenStack *root = ScreenStack::named("root");
        QVERIFY(root);
        QCOMPARE(root->first(), MainBoard::sharedInstance());
        QVERIFY(root->isNavBarHidden());
        MainBoard *main = MainBoard::sharedInstance();
        QCOMPARE(main->tabbar()->selectedTab(), 0);
        QCOMPARE(main->router()->currentKey(), MainBoard::tabKey(0));
        QVERIFY(qobject_cast<ClassRoomBoard *>(main->router()->screen(MainBoard::tabKey(0))));
        for (int n = 0; n < 5; ++n)
            QVERIFY(main->tabbar()->buttonElement(QStringLiteral("btn_tab%1").arg(n)));
        // The tab bar is 50 high along the bottom of a 320 by 568 window, one point lower than
        // flush: 568 - 50 + 1 = 519.
        QCOMPARE(main->tabbar()->geometry(), QRect(0, 568 - 50 + 1, 320, 50));
        QCOMPARE(NavBar::titleColor(), QColor(Qt::white));
    }

    void versionCheckAndOnePollAreSent()
    {
        QTRY_COMPARE(m_server.requestCount("central/" + AppDelegate::kVersionPath), 1);
        QTRY_COMPARE(m_server.requestCount("school/" + MessageRequest::kPath), 1);
        const RecordedRequest poll = m_server.requests("school/" + MessageRequest::kPath).first();
        // The poll carries only the id field, taken from the signed-in session.
        QCOMPARE(poll.fieldNames(), QStringList{"id"});
        QCOMPARE(poll.field("id"), QStringLiteral("1024"));
        QCOMPARE(poll.header("sessionId"), QByteArray("SESSION-1"));
        // After the first poll's reply is handled the count is still 1, so a reply does not
        // trigger an immediate second poll.
        QTRY_VERIFY(!MessageRequest::sharedInstance()->isPollInFlight());
        QCOMPARE(m_server.requestCount("school/" + MessageRequest::kPath), 1);
        // The main screen's creation and becoming active both ask for the day's check-in windows.
        QTRY_VERIFY(!MainBoard::sharedInstance()->checkinEngine()->isBusy());
        QCOMPARE(m_server.requestCount("school/" + CheckinEngine::kWindowsPath), 1);

        // The poll repeats 20000 ms later: at 19999 ms there is still one poll, and the extra
        // millisecond brings the second.
        Clock::advance(19999);
        QCOMPARE(m_server.requestCount("school/" + MessageRequest::kPath), 1);
        Clock::advance(1);
        QTRY_COMPARE(m_server.requestCount("school/" + MessageRequest::kPath), 2);
        // Same version as installed: no update offer.
        QCOMPARE(AlertPopup::current(), nullptr);
    }

    void firstFixIsStoredConverted()
    {
        QTRY_VERIFY(UserDefaults::instance().contains(SessionKeys::latitude));
        const double latitude = UserDefaults::instance().text(SessionKeys::latitude).toDouble();
        const double longitude = UserDefaults::instance().text(SessionKeys::longitude).toDouble();
        // The fix in the log is 39.9 N 116.3 E; converted it moves by a few hundred metres.
        QVERIFY(qAbs(latitude - 39.9) > 0.0005 && qAbs(latitude - 39.9) < 0.01);
        QVERIFY(qAbs(longitude - 116.3) > 0.0005 && qAbs(longitude - 116.3) < 0.01);
        // The stored text keeps exactly six decimal places.
        QCOMPARE(UserDefaults::instance().text(SessionKeys::latitude).split(u'.').value(1).size(), 6);
    }

    void returningFromMinimisedBecomesActive()
    {
        AppWindow *window = AppDelegate::instance()->window();
        QSignalSpy spy(window, &AppWindow::becameActive);
        window->setWindowState(Qt::WindowMinimized);
        window->setWindowState(Qt::WindowNoState);
        // A restore from minimised emits becameActive once, and activating an already active
        // window does not emit it again.
        QCOMPARE(spy.count(), 1);
        window->activateWindow();
        QCOMPARE(spy.count(), 1);
    }

private:
    TestHome m_home;
    FakeHttpServer m_server;
};

QTEST_MAIN(TestAppDelegate)
#include "tst_appdelegate.moc"
