/*
 * Tests the sign-up screen for a user record and a school from the bench. The school's
 * verificationType decides the rows: "1" gives three fields with no confirmation, "0" gives four.
 * The code button checks the number and the SMS sign key before it sends, and then starts a
 * 90-second countdown driven by the test Clock. The finish button checks its inputs in order and
 * sends them untrimmed. A success starts the session, pushes MainBoard and sends one binding
 * request, but only to a web endpoint taken from KELVARO_BINDING_URL. Tests that set that variable
 * rely on cleanup to unset it.
 */
#include "views/account/SignupBoard.h"

#include "AccountBench.h"
#include "app/MainBoard.h"
#include "platform/Clock.h"
#include "platform/TextLabel.h"
#include "support/TestHome.h"
#include "views/account/SmsCode.h"
#include "widgets/BaseButton.h"

#include <QApplication>
#include <QLineEdit>

namespace {
// init puts this value in the environment as the SMS sign key before every test;
// codeRequestNeedsTheSignKey removes it to see the request refused.
const char kSignKey[] = "BA32877B5EACB6DF77FC596D73042297";
const QString kSendSms = AccountBench::path(SmsCode::kPath);
const QString kRegister = AccountBench::path(SignupBoard::kRegisterPath);
const QString kWrongPhone = QStringLiteral("请输入正确的手机号码");
} // namespace

class TestSignupBoard : public QObject
{
    Q_OBJECT

private:
    // The default user supplies the id, validStr, userLevel and userName that registration sends,
    // and the stuNum that the binding request sends as stuNo.
    SignupBoard *open(const QString &verificationType = QStringLiteral("0"),
                      const QJsonObject &user = {{"id", "31"},
                                                 {"phone", "13800000000"},
                                                 {"validStr", "v-31"},
                                                 {"userLevel", "2"},
                                                 {"userName", "李雷"},
                                                 {"stuNum", "2023001"}})
    {
        auto *board = new SignupBoard;
        board->setDictUser(Record(user));
        board->setDictSchool(m_bench.setSchool(verificationType));
        return m_bench.push(board);
    }

    // Filling stops at the shorter list, so a one-item list types only the phone and leaves the
    // other rows as built.
    static void fill(SignupBoard *board, const QStringList &texts)
    {
        const QList<QLineEdit *> fields = board->fields();
        for (int i = 0; i < texts.size() && i < fields.size(); ++i)
            fields[i]->setText(texts[i]);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_bench.isReady());
    }

    void init() { qputenv("KELVARO_SMS_SIGN_KEY", kSignKey); }

    // KELVARO_BINDING_URL is unset here because only some tests set it, and a stale value would
    // send a binding request where none is expected.
    void cleanup()
    {
        qunsetenv("KELVARO_BINDING_URL");
        m_bench.clear();
    }

    // Under "1" the recorded phone is prefilled only when it has eleven digits; under "0" even the
    // seven-digit number is prefilled. The countdown label starts at 90 in every row.
    void rowsFollowTheVerificationType_data()
    {
        QTest::addColumn<QString>("verificationType");
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("phone");
        QTest::newRow("own check, whole number") << "1" << "13800000000" << 3 << "13800000000";
        QTest::newRow("own check, short number") << "1" << "1380000" << 3 << "";
        QTest::newRow("confirm row, short number") << "0" << "1380000" << 4 << "1380000";
    }

    void rowsFollowTheVerificationType()
    {
        QFETCH(QString, verificationType);
        QFETCH(QString, recorded);
        QFETCH(int, rows);
        QFETCH(QString, phone);
        SignupBoard *board = open(verificationType, {{"phone", recorded}});
        QCOMPARE(board->fields().size(), rows);
        QCOMPARE(board->fields().first()->text(), phone);
        QCOMPARE(board->timeLabel()->text(), QStringLiteral("90"));
    }

    // Ten and twelve digits are refused with the wrong-phone tip; a number padded with blanks
    // passes the length check yet is sent with its blanks. Each accepted row has its own expected
    // sign.
    void codeRequestChecksTheNumber_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("sign");
        QTest::newRow("eleven digits") << "13800000000" << "70A72047D7FF483FA3CBBC40524B6597";
        QTest::newRow("blanks around, sent as typed") << "  13800000000\t" << "1F2E95497D0ABE08D672E5F47AFC4F9E";
        QTest::newRow("ten") << "1380000000" << "";
        QTest::newRow("twelve") << "138000000001" << "";
    }

    void codeRequestChecksTheNumber()
    {
        QFETCH(QString, phone);
        QFETCH(QString, sign);
        m_bench.server.setReply(kSendSms, FakeReply::failure(1, "发送太频繁"));
        SignupBoard *board = open();
        fill(board, {phone});
        board->codeButton()->click();
        // An empty sign marks the rows that must fail locally, with the button still enabled and
        // no request made.
        if (sign.isEmpty()) {
            QCOMPARE(AccountBench::tip(), kWrongPhone);
            QVERIFY(board->codeButton()->isEnabled());
            QVERIFY(board->findChildren<HttpRequest *>().isEmpty());
            return;
        }
        // The button is disabled at once on click, before any reply.
        QVERIFY(!board->codeButton()->isEnabled());
        QTRY_COMPARE(m_bench.server.requestCount(kSendSms), 1);
        const RecordedRequest request = m_bench.server.requests(kSendSms).first();
        QCOMPARE(request.fieldNames(), (QStringList{"phone", "smsType", "sign"}));
        QCOMPARE(request.field("phone"), phone);
        // The sign-up screen asks for smsType 1.
        QCOMPARE(request.field("smsType"), QStringLiteral("1"));
        QCOMPARE(request.field("sign"), sign);
    }

    // Tab goes along the rows: from the number to the button that asks for its code, then the code.
    void tabGoesAlongTheRows()
    {
        SignupBoard *board = open();
        board->fields()[0]->setFocus();
        // Keys go to the window handle, so focus moves as it would for a real Tab press.
        QTest::keyClick(m_bench.window->windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_bench.button(board, QStringLiteral("获取验证码")));
        QTest::keyClick(m_bench.window->windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), board->fields()[1]);
    }

    void codeRequestNeedsTheSignKey()
    {
        qunsetenv("KELVARO_SMS_SIGN_KEY");
        SignupBoard *board = open();
        board->codeButton()->click();
        QCOMPARE(AccountBench::tip(), SmsCode::kNoKeyTip);
        QVERIFY(board->codeButton()->isEnabled());
        QVERIFY(board->findChildren<HttpRequest *>().isEmpty());
    }

    // Transport failure raises the network alert; status 1 shows the server's message; ERRCODE 110
    // and STATUS 2 stay silent. In every row the button must come back enabled.
    void failedCodeRequestGivesTheButtonBack_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("tip");
        QTest::newRow("transport") << FakeReply::httpStatus(502) << kNetworkAlertText << "";
        QTest::newRow("refused") << FakeReply::failure(1, "发送太频繁") << "" << "发送太频繁";
        QTest::newRow("refused, ERRCODE 110") << FakeReply::failure(1, "x", 110) << "" << "";
        QTest::newRow("STATUS 2") << FakeReply::failure(2, "x") << "" << "";
    }

    void failedCodeRequestGivesTheButtonBack()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, alert);
        QFETCH(QString, tip);
        m_bench.server.setReply(kSendSms, reply);
        SignupBoard *board = open();
        board->codeButton()->click();
        AccountBench::waitForReplies(board);
        QCOMPARE(AccountBench::alert(), alert);
        QCOMPARE(AccountBench::tip(), tip);
        QVERIFY(board->codeButton()->isEnabled());
        // Five seconds on the test clock leave the label at 90, so a failed request never starts
        // the countdown.
        Clock::advance(5000);
        QCOMPARE(board->timeLabel()->text(), QStringLiteral("90"));

        // At once, a second try.
        board->codeButton()->click();
        // The second click sends at once, making two requests in all.
        QTRY_COMPARE(m_bench.server.requestCount(kSendSms), 2);
    }

    // Worked through: 1000 ms gives 89, 88000 more give 1 with the button still off, the last 1000
    // ms give 0 and enable it, and further time leaves 0.
    void codeCountsDownNinetySeconds()
    {
        m_bench.server.setReply(kSendSms, FakeReply::envelope(QJsonValue()));
        SignupBoard *board = open();
        board->codeButton()->click();
        AccountBench::waitForReplies(board);
        QCOMPARE(AccountBench::tip(), QStringLiteral("发送验证码成功"));
        QVERIFY(!board->codeButton()->isEnabled());

        Clock::advance(1000);
        QCOMPARE(board->timeLabel()->text(), QStringLiteral("89"));
        Clock::advance(88000);
        QCOMPARE(board->timeLabel()->text(), QStringLiteral("1"));
        QVERIFY(!board->codeButton()->isEnabled());
        Clock::advance(1000);
        QCOMPARE(board->timeLabel()->text(), QStringLiteral("0"));
        QVERIFY(board->codeButton()->isEnabled());
        Clock::advance(5000);
        QCOMPARE(board->timeLabel()->text(), QStringLiteral("0"));

        board->codeButton()->click();
        QTRY_COMPARE(m_bench.server.requestCount(kSendSms), 2);
    }

    // Rows follow the order of the checks. "pw " against "pw" counts as a mismatch, so this screen
    // compares the passwords untrimmed.
    void registrationChecksItsInputs_data()
    {
        QTest::addColumn<QString>("verificationType");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("tip");
        QTest::newRow("short number") << "0" << QStringList{"1380000000", "1234", "pw", "pw"} << kWrongPhone;
        QTest::newRow("no code") << "0" << QStringList{"13800000000", "", "pw", "pw"} << "请输入验证码";
        QTest::newRow("no password") << "0" << QStringList{"13800000000", "1234", "", "pw"} << "请输入密码";
        QTest::newRow("no confirmation") << "0" << QStringList{"13800000000", "1234", "pw", ""} << "请输入重复密码";
        QTest::newRow("confirmation differs") << "0" << QStringList{"13800000000", "1234", "pw", "pw "}
                                              << "两次密码输入不一致,请重新输入";
    }

    void registrationChecksItsInputs()
    {
        QFETCH(QString, verificationType);
        QFETCH(QStringList, inputs);
        QFETCH(QString, tip);
        SignupBoard *board = open(verificationType);
        fill(board, inputs);
        AccountBench::button(board, "完 成")->click();
        QCOMPARE(AccountBench::tip(), tip);
        QVERIFY(board->findChildren<HttpRequest *>().isEmpty());
    }

    // The full field list, in order, applies to "0"; under "1" the same list is expected without
    // confirmPassword.
    void registrationSendsTheInputsAsTyped_data()
    {
        QTest::addColumn<QString>("verificationType");
        QTest::addColumn<QStringList>("names");
        QStringList all{"phone", "id", "validStr", "validCode", "password", "confirmPassword",
                        "verificationType", "verificationUrl", "userLevel", "username"};
        QTest::newRow("with confirmation") << "0" << all;
        all.removeAll("confirmPassword");
        QTest::newRow("school's own check") << "1" << all;
    }

    void registrationSendsTheInputsAsTyped()
    {
        QFETCH(QString, verificationType);
        QFETCH(QStringList, names);
        m_bench.server.setReply(kRegister, FakeReply::failure(1, "验证码错误"));
        SignupBoard *board = open(verificationType);
        // The leading blanks in the phone and password must reach the server unchanged.
        fill(board, {" 13800000000", "1234", " pw", " pw"});
        AccountBench::button(board, "完 成")->click();
        AccountBench::waitForReplies(board);
        const RecordedRequest request = m_bench.server.requests(kRegister).first();
        QCOMPARE(request.fieldNames(), names);
        QCOMPARE(request.field("phone"), QStringLiteral(" 13800000000"));
        QCOMPARE(request.field("id"), QStringLiteral("31"));
        QCOMPARE(request.field("validStr"), QStringLiteral("v-31"));
        QCOMPARE(request.field("validCode"), QStringLiteral("1234"));
        QCOMPARE(request.field("password"), QStringLiteral(" pw"));
        QCOMPARE(request.field("verificationType"), verificationType);
        QCOMPARE(request.field("username"), QStringLiteral("李雷"));
        // Registration goes out without a sessionId header.
        QVERIFY(request.header("sessionId").isEmpty());

        // Refused: the server's word, and every input kept.
        QCOMPARE(AccountBench::tip(), QStringLiteral("验证码错误"));
        // The code field still holds 1234 after the refusal.
        QCOMPARE(board->fields().at(1)->text(), QStringLiteral("1234"));
        QVERIFY(!Session::hasLogin());
    }

    // An empty value and an ftp address send nothing; "binding" stands for the fake server's
    // binding URL, built without a final slash.
    void bindingGoesOnlyToAWebEndpoint_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<bool>("sent");
        QTest::newRow("unset") << "" << false;
        QTest::newRow("not a web address") << "ftp://127.0.0.1/" << false;
        QTest::newRow("without a final slash") << "binding" << true;
    }

    void bindingGoesOnlyToAWebEndpoint()
    {
        QFETCH(QString, endpoint);
        QFETCH(bool, sent);
        // For the "binding" row the real server address is built here; the other rows put their
        // text in the variable as given.
        qputenv("KELVARO_BINDING_URL", endpoint == "binding" ? m_bench.server.url("binding").toUtf8() : endpoint.toUtf8());
        SignupBoard *board = open();
        fill(board, {"13800000000"});
        board->creatPhoneNum();
        if (!sent) {
            QVERIFY(board->findChildren<HttpRequest *>().isEmpty());
            return;
        }
        // The request still lands on binding/ plus kBindingPath, so the path is joined with a
        // slash even when the URL ends without one.
        const QString binding = QStringLiteral("binding/") + SignupBoard::kBindingPath;
        QTRY_COMPARE(m_bench.server.requestCount(binding), 1);
        const RecordedRequest request = m_bench.server.requests(binding).first();
        QCOMPARE(request.fieldNames(), (QStringList{"method", "stuNo", "phone"}));
        QCOMPARE(request.field("method"), QStringLiteral("boundMobileStu"));
        QCOMPARE(request.field("stuNo"), QStringLiteral("2023001"));
        QCOMPARE(request.field("phone"), QStringLiteral("13800000000"));
    }

    // An envelope that has an id but no sessionId is treated as a failure: network alert, no
    // login, board kept on top.
    void resultWithoutSessionRegistersNothing()
    {
        m_bench.server.setReply(kRegister, FakeReply::envelope(QJsonObject{{"id", "31"}}));
        SignupBoard *board = open();
        fill(board, {"13800000000", "1234", "pw", "pw"});
        AccountBench::button(board, "完 成")->click();
        AccountBench::waitForReplies(board);
        QCOMPARE(AccountBench::alert(), kNetworkAlertText);
        QVERIFY(!Session::hasLogin());
        QCOMPARE(m_bench.root->top(), board);
    }

    // Last: the main screen stays on the stack once it is there.
    void successBindsTheNumberAndStartsTheSession()
    {
        // This time the binding URL ends with a slash; the path must still be binding/ plus
        // kBindingPath, not a doubled slash.
        qputenv("KELVARO_BINDING_URL", m_bench.server.url("binding/").toUtf8());
        // The 100 ms delay keeps the first registration pending while the second tap arrives.
        m_bench.server.setReply(kRegister,
                                FakeReply::envelope(QJsonObject{{"id", "31"}, {"sessionId", "s-31"}}).delayed(100));
        // The binding endpoint answers with a raw JSON body holding STATUS "0".
        m_bench.server.setReply("binding/" + SignupBoard::kBindingPath, FakeReply::json(QByteArray(R"({"STATUS":"0"})")));
        SignupBoard *board = open();
        fill(board, {"13800000000", "1234", "pw", "pw"});
        // A double click registers once.
        m_bench.window->tap(AccountBench::button(board, "完 成"), 1);
        m_bench.window->tap(AccountBench::button(board, "完 成"), 1);
        QTRY_VERIFY(Session::hasLogin());
        // Despite the two taps, exactly one registration reached the server.
        QCOMPARE(m_bench.server.requestCount(kRegister), 1);
        QCOMPARE(AccountBench::alert(), QStringLiteral("注册成功"));
        QCOMPARE(Session::userInfo().sessionId(), QStringLiteral("s-31"));
        QCOMPARE(m_bench.root->top(), MainBoard::sharedInstance());
        // The binding request belongs to the board, so the test waits for it after MainBoard is on
        // top; exactly one is sent.
        AccountBench::waitForReplies(board);
        QCOMPARE(m_bench.server.requestCount("binding/" + SignupBoard::kBindingPath), 1);
    }

private:
    TestHome m_home;
    AccountBench m_bench;
};

QTEST_MAIN(TestSignupBoard)
#include "tst_signupboard.moc"
