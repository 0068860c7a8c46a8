/*
 * Checks LoginBoard against a fake server on AccountBench. open() pushes a board filled from a
 * user record and the current school, and the login button sends the two input fields to the login
 * path. Each reply is judged by what it leaves behind: the alert and tip texts, the stored
 * session, the login flag and the stack of screens. The forget-password and appeal buttons are
 * checked for the phone and user id they pass on, and the success test runs last because the main
 * screen it pushes stays on the stack.
 */
#include "views/account/LoginBoard.h"

#include "AccountBench.h"
#include "app/MainBoard.h"
#include "data/messages/MessageRequest.h"
#include "platform/UserDefaults.h"
#include "support/TestHome.h"
#include "views/account/AppealBoard.h"
#include "views/account/FindPasswordBoard.h"

#include <QJsonArray>
#include <QLineEdit>

class TestLoginBoard : public QObject
{
    Q_OBJECT

private:
    // The default record gives the id "31", the phone and a userLevel of "2", which later show up
    // in the login request and on the appeal board.
    LoginBoard *open(const QJsonObject &user = {{"id", "31"}, {"phone", "13800000000"}, {"userLevel", "2"}})
    {
        auto *board = new LoginBoard;
        board->setDictUser(Record(user));
        board->setDictSchool(Session::school());
        return m_bench.push(board);
    }

    static const inline QString kLogin = AccountBench::path(LoginBoard::kPath);

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_bench.isReady());
    }

    void cleanup() { m_bench.clear(); }

    void phoneStartsFromTheRecord_data()
    {
        QTest::addColumn<QJsonObject>("user");
        QTest::addColumn<QString>("phone");
        QTest::newRow("text") << QJsonObject{{"phone", "13800000000"}} << "13800000000";
        // Only a phone stored as text reaches the field; a number leaves it empty.
        QTest::newRow("a number") << QJsonObject{{"phone", 13800000000.0}} << "";
        QTest::newRow("absent") << QJsonObject{} << "";
    }

    void phoneStartsFromTheRecord()
    {
        QFETCH(QJsonObject, user);
        QFETCH(QString, phone);
        QCOMPARE(open(user)->phoneField()->text(), phone);
    }

    void loginSendsTheInputsAsTheyStand_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("password");
        // The spaces around the password are kept, because the inputs are sent without trimming.
        QTest::newRow("typed") << "13800000000" << " secret ";
        QTest::newRow("empty inputs") << "" << "";
    }

    void loginSendsTheInputsAsTheyStand()
    {
        QFETCH(QString, phone);
        QFETCH(QString, password);
        m_bench.server.setReply(kLogin, FakeReply::failure(1, "密码错误"));
        LoginBoard *board = open();
        board->phoneField()->setText(phone);
        board->passwordField()->setText(password);
        AccountBench::button(board, "登录")->click();
        QTRY_COMPARE(m_bench.server.requestCount(kLogin), 1);
        const RecordedRequest request = m_bench.server.requests(kLogin).first();
        // The field order is checked too, and the userLevel comes from the record, not from any
        // input.
        QCOMPARE(request.fieldNames(),
                 (QStringList{"phone", "password", "verificationType", "verificationUrl", "userLevel"}));
        QCOMPARE(request.field("phone"), phone);
        QCOMPARE(request.field("password"), password);
        QCOMPARE(request.field("verificationType"), QStringLiteral("0"));
        QCOMPARE(request.field("verificationUrl"), QStringLiteral("https://id.example.edu/check"));
        QCOMPARE(request.field("userLevel"), QStringLiteral("2"));
        // The login request has no sessionId header value.
        QVERIFY(request.header("sessionId").isEmpty());
    }

    void failuresLeaveTheProfileAlone_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("tip");
        QTest::newRow("transport") << FakeReply::httpStatus(500) << kNetworkAlertText << "";
        QTest::newRow("refused") << FakeReply::failure(1, "密码错误") << "" << "密码错误";
        // A reply with status or error code 110, or with status 2, shows neither an alert nor a
        // tip.
        QTest::newRow("refused, ERRCODE 110") << FakeReply::failure(1, "密码错误", 110) << "" << "";
        QTest::newRow("STATUS 110") << FakeReply::failure(110, "x") << "" << "";
        QTest::newRow("STATUS 2") << FakeReply::failure(2, "x") << "" << "";
        QTest::newRow("not JSON") << FakeReply::json(QByteArray("<html>")) << "" << kMalformedReplyText;
        // A success envelope still fails when its result lacks a sessionId, has a blank id or is
        // no object, and each of these shows the network alert.
        QTest::newRow("no session in the result") << FakeReply::envelope(QJsonObject{{"id", "42"}}) << kNetworkAlertText
                                                 << "";
        QTest::newRow("blank user id") << FakeReply::envelope(QJsonObject{{"id", " "}, {"sessionId", "s"}})
                                       << kNetworkAlertText << "";
        QTest::newRow("result is a list") << FakeReply::envelope(QJsonArray{}) << kNetworkAlertText << "";
    }

    void failuresLeaveTheProfileAlone()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, alert);
        QFETCH(QString, tip);
        // An older session is stored first, so that any write on failure shows up in the
        // comparison below.
        Record before;
        before.set("id", "7");
        before.set("sessionId", "old-session");
        Session::setUserInfo(before);
        Session::setHasLogin(false);
        m_bench.server.setReply(kLogin, reply);

        LoginBoard *board = open();
        AccountBench::button(board, "登录")->click();
        AccountBench::waitForReplies(board);
        QCOMPARE(AccountBench::alert(), alert);
        QCOMPARE(AccountBench::tip(), tip);
        QVERIFY(!Session::hasLogin());
        QCOMPARE(Session::userInfo().toJsonText(), before.toJsonText());
        // The board stays on top with its phone as it was.
        QCOMPARE(m_bench.root->top(), board);
        QCOMPARE(board->phoneField()->text(), QStringLiteral("13800000000"));
    }

    void forgetAndAppealTakeTheEditedPhone()
    {
        LoginBoard *board = open();
        board->phoneField()->setText("13912345678");
        AccountBench::button(board, "忘记密码")->click();
        auto *find = qobject_cast<FindPasswordBoard *>(m_bench.root->top());
        QVERIFY(find);
        QCOMPARE(find->strPhone(), QStringLiteral("13912345678"));

        m_bench.root->pop(false);
        // The cleared phone is passed on as an empty string, while the user id still comes from
        // the record.
        board->phoneField()->clear();
        AccountBench::button(board, "手机号占用")->click();
        auto *appeal = qobject_cast<AppealBoard *>(m_bench.root->top());
        QVERIFY(appeal);
        QCOMPARE(appeal->strPhone(), QString());
        QCOMPARE(appeal->strUid(), QStringLiteral("31"));
    }

    // Last: the main screen stays on the stack once it is there. A double click signs in once: a
    // second login could leave the stored session one that the server has replaced.
    void successStartsTheSessionOnce()
    {
        // The first reply is held 100 ms so that the second tap lands while the first request
        // runs; had a second request gone out, its queued reply would have stored id 43.
        m_bench.server.enqueueReply(kLogin, FakeReply::envelope(QJsonObject{{"id", "42"}, {"sessionId", "s-42"}}).delayed(100));
        m_bench.server.enqueueReply(kLogin, FakeReply::envelope(QJsonObject{{"id", "43"}, {"sessionId", "s-43"}}));
        LoginBoard *board = open();
        SignalButton *login = AccountBench::button(board, "登录");
        m_bench.window->tap(login, 1);
        m_bench.window->tap(login, 1);
        AccountBench::waitForReplies(board);
        QCOMPARE(m_bench.server.requestCount(kLogin), 1);

        QVERIFY(Session::hasLogin());
        QCOMPARE(Session::userInfo().id(), QStringLiteral("42"));
        QCOMPARE(Session::userInfo().sessionId(), QStringLiteral("s-42"));
        QCOMPARE(m_bench.root->top(), MainBoard::sharedInstance());
        // The login board stays just beneath the main screen.
        QCOMPARE(m_bench.root->screens().indexOf(board), m_bench.root->depth() - 2);
        // Message polling starts at its normal interval once the session is stored.
        QVERIFY(MessageRequest::sharedInstance()->isRunning());
        QCOMPARE(MessageRequest::sharedInstance()->interval(), MessageRequest::kNormalIntervalMs);
        QCOMPARE(AccountBench::alert(), QString());
    }

private:
    TestHome m_home;
    AccountBench m_bench;
};

QTEST_MAIN(TestLoginBoard)
#include "tst_loginboard.moc"
