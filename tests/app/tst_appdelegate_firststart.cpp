/*
 * Tests a first start in its own process, with no stored session and a position file that does not
 * exist. The launch must show the role chooser, pass on to the identity check and ask for
 * location. It must then offer an update and send no message polls. Table cases pin how
 * versionOfFile reads a version file, how versions compare, and how parseFaceTable reads face
 * lines.
 */
#include "app/AppDelegate.h"
#include "app/MainBoard.h"
#include "data/messages/MessageRequest.h"
#include "platform/AlertPopup.h"
#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "platform/ScreenStack.h"
#include "support/FakeHttpServer.h"
#include "support/TestHome.h"
#include "views/account/ChooseRulerBoard.h"
#include "views/account/VerifyBoard.h"

#include <QJsonArray>
#include <QTest>

// A first start with an empty profile and no position source, and the version file's reading.
class TestAppDelegateFirstStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_server.start());
        // The version file is percent-encoded, ends in a line break and has a non-JSON content
        // type. The launch must read it through all three for the update offer below.
        m_server.setReply("central/" + AppDelegate::kVersionPath,
                          FakeReply::json(QByteArray("%7B%22INFO%22%3A%7B%22version%22%3A%222.4%22%7D%7D\r\n"))
                              .withContentType("application/octet-stream"));
        m_server.setReply("central/" + VerifyBoard::kSchoolListPath, FakeReply::envelope(QJsonArray()));
        qputenv("KELVARO_CENTRAL_URL", m_server.url("central/").toUtf8());
        // A path that does not exist leaves the app without a position source.
        qputenv("KELVARO_NMEA_FILE", QByteArray("/nonexistent/position.nmea"));
        Clock::useManualClock(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    }

    void versionOfFile_data()
    {
        QTest::addColumn<QByteArray>("body");
        // -1 stands for a file with no version, matching value_or below.
        QTest::addColumn<float>("version");
        QTest::newRow("text") << QByteArray(R"({"INFO":{"version":"2.4"}})") << 2.4f;
        QTest::newRow("number") << QByteArray(R"({"INFO":{"version":2.3}})") << 2.3f;
        // Read as one decimal number, so 1.10 equals 1.1.
        QTest::newRow("1.10 reads as 1.1") << QByteArray(R"({"INFO":{"version":"1.10"}})") << 1.1f;
        // Only the leading number is kept; the part after the second dot is dropped.
        QTest::newRow("three parts") << QByteArray(R"({"INFO":{"version":"1.2.0"}})") << 1.2f;
        QTest::newRow("line breaks") << QByteArray("\r\n{\"INFO\":\r\n{\"version\":\"3.0\"}}\n") << 3.0f;
        QTest::newRow("percent-encoded") << QByteArray("%7B%22INFO%22%3A%7B%22version%22%3A%225.1%22%7D%7D") << 5.1f;
        QTest::newRow("no version") << QByteArray(R"({"INFO":{}})") << -1.0f;
        // The version counts only under INFO.
        QTest::newRow("no INFO") << QByteArray(R"({"version":"9"})") << -1.0f;
        QTest::newRow("not JSON") << QByteArray("<html>404</html>") << -1.0f;
        QTest::newRow("empty") << QByteArray("\r\n") << -1.0f;
        // Valid JSON that is not an object gives no version.
        QTest::newRow("bare value") << QByteArray("42") << -1.0f;
        QTest::newRow("version text without a number") << QByteArray(R"({"INFO":{"version":"beta"}})") << -1.0f;
    }

    void versionOfFile()
    {
        QFETCH(QByteArray, body);
        QFETCH(float, version);
        const std::optional<float> read = AppDelegate::versionOfFile(body);
        // QCOMPARE compares floats fuzzily, so a version read from text matches the float literal.
        QCOMPARE(read.value_or(-1.0f), version);
    }

    void olderInstalledReleaseIsNotNewer()
    {
        // Compared as single decimal numbers: 1.9 installed against a file of 1.10 offers nothing.
        QVERIFY(!(*AppDelegate::versionOfFile(R"({"INFO":{"version":"1.10"}})") > *AppDelegate::leadingNumber("1.9")));
        // Newer by one tenth is newer, and equal versions are not.
        QVERIFY(*AppDelegate::versionOfFile(R"({"INFO":{"version":"2.4"}})") > *AppDelegate::leadingNumber("2.3"));
        QVERIFY(!(*AppDelegate::versionOfFile(R"({"INFO":{"version":"2.3"}})") > *AppDelegate::leadingNumber("2.3")));
    }

    void faceTableLines()
    {
        // The blank line and the line without a comma are skipped. A third field is ignored. The
        // repeated first key maps to the later image, which leaves two entries.
        const FaceTable table =
            AppDelegate::parseFaceTable(QStringLiteral("face_1.png,[微笑]\r\nface_2.png,[大笑],extra\r\n\r\nbroken\r\n"
                                                       "face_3.png,[微笑]"));
        QCOMPARE(table.size(), 2);
        QCOMPARE(table.image(QStringLiteral("[微笑]")), QStringLiteral("face_3.png"));
        QCOMPARE(table.image(QStringLiteral("[大笑]")), QStringLiteral("face_2.png"));
    }

    void firstStartShowsTheRoleChooserAndAsksForLocation()
    {
        AppDelegate::instance()->launch();
        // Advancing by exactly the hold ends the splash.
        Clock::advance(AppDelegate::kLaunchHoldMs);
        ScreenStack *root = ScreenStack::named("root");
        QVERIFY(root);
        // The role chooser passes a first start through to the identity check at once.
        QVERIFY(qobject_cast<ChooseRulerBoard *>(root->first()));
        QTRY_VERIFY(qobject_cast<VerifyBoard *>(root->top()));
        // Signed out, message polling has not started.
        QVERIFY(!MessageRequest::sharedInstance()->isRunning());

        AlertPopup *alert = AlertPopup::current();
        QVERIFY(alert);
        QCOMPARE(alert->title(), AppDelegate::kLocationAlertTitle);
        QCOMPARE(alert->message(), AppDelegate::kLocationAlertMessage);
        QCOMPARE(alert->buttonTitles(), QStringList{QStringLiteral("确定")});
        // Answering the location alert makes way for the update alert that the next test waits
        // for.
        alert->answer(0);
    }

    void newerReleaseIsOffered()
    {
        QTRY_VERIFY(AlertPopup::current());
        AlertPopup *alert = AlertPopup::current();
        QCOMPARE(alert->title(), QString());
        QCOMPARE(alert->message(), AppDelegate::kUpdateMessage);
        QCOMPARE(alert->buttonTitles(), (QStringList{QStringLiteral("取消"), QStringLiteral("更新")}));
        // Button 0 is the cancel button; the popup closes and still no poll has been sent.
        alert->answer(0);
        QCOMPARE(AlertPopup::current(), nullptr);
        QCOMPARE(m_server.requestCount("school/" + MessageRequest::kPath), 0);
    }

    void becomingActiveWhileSignedOutSendsNothing()
    {
        // The count taken now is the baseline for the request check below.
        const int before = m_server.requests().size();
        AppDelegate::instance()->applicationDidBecomeActive();
        // Signed out, there is no main screen, and asking for it does not make one.
        QCOMPARE(MainBoard::sharedInstance(), nullptr);
        // A request the app made just now would go out on the same network ahead of this one: once the
        // server has this one, it has all that came before.
        QObject marker;
        HttpClient::getRaw(&marker, m_server.url("marker"), [](const QByteArray &) {});
        QTRY_COMPARE(m_server.requestCount("marker"), 1);
        // Exactly one more request, the marker, shows that becoming active sent nothing.
        QCOMPARE(m_server.requests().size(), before + 1);
    }

private:
    TestHome m_home;
    FakeHttpServer m_server;
};

QTEST_MAIN(TestAppDelegateFirstStart)
#include "tst_appdelegate_firststart.moc"
