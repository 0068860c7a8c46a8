/*
 * Tests the role chooser, then the whole way from an empty profile through the identity check and
 * signup to the main screen, all against the fake server. openChooser pushes a ChooseRulerBoard
 * and waits for the VerifyBoard that it opens right above itself. initTestCase points the central
 * URL at the server's "central/" prefix and serves a single school whose service URL is the
 * "school/" prefix, so every later request for that school is answered by the same server. cleanup
 * clears the bench between tests.
 */
#include "views/account/ChooseRulerBoard.h"

#include "AccountBench.h"
#include "app/MainBoard.h"
#include "data/messages/MessageRequest.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "support/TestHome.h"
#include "views/account/SignupBoard.h"
#include "views/account/SmsCode.h"
#include "views/account/VerifyBoard.h"
#include "widgets/BaseButton.h"

#include <QJsonArray>
#include <QLineEdit>

namespace {
// Matches the "central/" prefix that initTestCase puts into KELVARO_CENTRAL_URL.
const QString kSchoolList = QStringLiteral("central/") + VerifyBoard::kSchoolListPath;
} // namespace

// The role chooser, and the whole way in from an empty profile to the main screen.
class TestChooseRulerBoard : public QObject
{
    Q_OBJECT

private:
    // The identity check that the role chooser opens by itself, right above it; nullptr when not.
    VerifyBoard *openChooser()
    {
        auto *chooser = m_bench.push(new ChooseRulerBoard);
        // qWaitFor polls until the lambda returns true or its timeout runs out; false here means
        // no VerifyBoard ever reached the top.
        if (!QTest::qWaitFor([this] { return qobject_cast<VerifyBoard *>(m_bench.root->top()) != nullptr; }))
            return nullptr;
        const QList<Screen *> screens = m_bench.root->screens();
        // The check board must sit directly above the chooser, that is second from last in the
        // stack.
        if (screens.size() < 2 || screens.at(screens.size() - 2) != chooser)
            return nullptr;
        return qobject_cast<VerifyBoard *>(screens.last());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_bench.isReady());
        // Set before any board is pushed, so the school list request goes to the fake server.
        qputenv("KELVARO_CENTRAL_URL", m_bench.server.url("central/").toUtf8());
        // One school, so the picker holds exactly one entry; its service URL routes the later
        // academy, validation, SMS and register requests to "school/".
        m_bench.server.setReply(kSchoolList, FakeReply::envelope(QJsonArray{QJsonObject{
                                                 {"schoolId", "1001"},
                                                 {"schoolName", "演示大学"},
                                                 {"schoolServiceURL", m_bench.server.url("school/")},
                                                 {"verificationType", "0"},
                                                 {"verificationUrl", "https://id.example.edu/check"}}}));
    }

    void cleanup() { m_bench.clear(); }

    void aFirstStartShowsTheIdentityCheck()
    {
        // The teacher flag is stored first, so the check below shows that a stored flag does not
        // hold once the chooser has opened.
        UserDefaults::instance().setFlag(SessionKeys::teacher, true);
        VerifyBoard *verify = openChooser();
        QVERIFY(verify);
        QVERIFY(!Session::isTeacher());
        QVERIFY(!m_bench.root->isNavBarHidden());
        QCOMPARE(verify->navItems().leftImage, QString());
    }

    void theTeacherButtonRecordsTheRole()
    {
        QVERIFY(openChooser());
        // The chooser is one below the top, at depth minus two.
        auto *chooser = qobject_cast<ChooseRulerBoard *>(m_bench.root->screens().at(m_bench.root->depth() - 2));
        QVERIFY(chooser);
        SignalButton *teacher = nullptr;
        for (SignalButton *button : chooser->findChildren<SignalButton *>()) {
            // The button is found by its accessible name, not its title.
            if (button->accessibleName() == QStringLiteral("我是老师"))
                teacher = button;
        }
        QVERIFY(teacher);
        teacher->click();
        QVERIFY(Session::isTeacher());
        QVERIFY(qobject_cast<VerifyBoard *>(m_bench.root->top()));
        QCOMPARE(m_bench.root->depth(), 4);
    }

    // Last: the main screen stays on the stack once it is there.
    void fromAnEmptyProfileToTheMainScreen()
    {
        UserDefaults &defaults = UserDefaults::instance();
        // Removing these three keys gives the empty profile the journey starts from.
        for (const QString &key : {SessionKeys::school, SessionKeys::userInfo, SessionKeys::hasLogin})
            defaults.remove(key);
        qputenv("KELVARO_SMS_SIGN_KEY", "BA182B1072A821EF8F78017E80B80FFB");
        FakeHttpServer &server = m_bench.server;
        server.setReply("school/" + VerifyBoard::kAcademyListPath,
                        FakeReply::envelope(QJsonArray{QJsonObject{{"id", "11"}, {"name", "计算机学院"}}}));
        // With validStatus false, the returned phone reaches the signup board, where it prefills
        // the first field.
        server.setReply("school/" + VerifyBoard::kValidUserPath,
                        FakeReply::envelope(QJsonObject{{"validStatus", false}, {"id", "31"}, {"phone", "13800000000"},
                                                        {"validStr", "v-31"}, {"userName", "李雷"}}));
        server.setReply("school/" + SmsCode::kPath, FakeReply::envelope(QJsonValue()));
        server.setReply("school/" + SignupBoard::kRegisterPath,
                        FakeReply::envelope(QJsonObject{{"id", "31"}, {"sessionId", "s-31"}, {"nickName", "李雷"}}));

        VerifyBoard *verify = openChooser();
        QVERIFY(verify);
        // Waits for the school list before the school field is tapped.
        AccountBench::waitForReplies(verify);
        QTest::mouseClick(verify->field(VerifyBoard::School), Qt::LeftButton);
        QVERIFY(m_bench.pickInChooser("演示大学"));
        // Picking the school stores it in the session straight away.
        QCOMPARE(Session::school().schoolId(), QStringLiteral("1001"));
        // Waits for the academy list requested for the picked school.
        AccountBench::waitForReplies(verify);
        QTRY_VERIFY(!m_bench.chooser());
        QTest::mouseClick(verify->field(VerifyBoard::Academy), Qt::LeftButton);
        QVERIFY(m_bench.pickInChooser("计算机学院"));
        QTRY_VERIFY(!m_bench.chooser());
        verify->field(VerifyBoard::Name)->setText("李雷");
        verify->field(VerifyBoard::StudentNumber)->setText("2023001");
        AccountBench::button(verify, "身份验证")->click();
        QTRY_VERIFY(qobject_cast<SignupBoard *>(m_bench.root->top()));

        auto *signup = static_cast<SignupBoard *>(m_bench.root->top());
        QCOMPARE(signup->fields().first()->text(), QStringLiteral("13800000000"));
        signup->codeButton()->click();
        AccountBench::waitForReplies(signup);
        // 90 seconds is more than enough for the code button's countdown to run out, so the button
        // is enabled again.
        Clock::advance(90000);
        QVERIFY(signup->codeButton()->isEnabled());
        signup->fields().at(1)->setText("246810");
        signup->fields().at(2)->setText("pw");
        signup->fields().at(3)->setText("pw");
        AccountBench::button(signup, "完 成")->click();
        // Registration succeeds, and the stack ends with the shared main board on top.
        QTRY_COMPARE(m_bench.root->top(), MainBoard::sharedInstance());

        QVERIFY(Session::hasLogin());
        QCOMPARE(Session::userInfo().nickName(), QStringLiteral("李雷"));
        QCOMPARE(Session::school().schoolName(), QStringLiteral("演示大学"));
        // The academy id comes from the academy picked above.
        QCOMPARE(server.requests("school/" + VerifyBoard::kValidUserPath).first().field("academyId"),
                 QStringLiteral("11"));
        // Reaching the main screen starts message polling, which sends the sessionId returned by
        // registration.
        QVERIFY(MessageRequest::sharedInstance()->isRunning());
        QTRY_VERIFY(server.requestCount("school/" + MessageRequest::kPath) >= 1);
        QCOMPARE(server.requests("school/" + MessageRequest::kPath).first().header("sessionId"), QByteArray("s-31"));
    }

private:
    // Declared before m_bench, so it is built first and destroyed last.
    TestHome m_home;
    AccountBench m_bench;
};

QTEST_MAIN(TestChooseRulerBoard)
#include "tst_chooserulerboard.moc"
