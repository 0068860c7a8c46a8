/*
 * Tests the phone-change board against the fake HTTP server that AccountBench holds. It covers the
 * code request, the countdown that follows it, the input checks behind the finish button, and what
 * a success or a failure leaves in the stored session. Before each test, init stores a known user,
 * sets the sign key in the environment and pushes a fresh board; cleanup clears the bench so the
 * next test starts from an empty stack. Time moves only through Clock::advance, so each countdown
 * step can be checked exactly, while replies are awaited with QTRY macros or waitForReplies.
 */
#include "platform/Clock.h"
#include "platform/Md5.h"
#include "platform/TextLabel.h"
#include "platform/UserDefaults.h"
#include "support/TestHome.h"
#include "views/account/AccountBench.h"
#include "views/account/ChangePhoneBoard.h"
#include "views/account/SmsCode.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {
// Both paths go through AccountBench::path so they match the keys under which the fake server
// records requests and serves replies.
const QString kCodePath = AccountBench::path(SmsCode::kPath);
const QString kResetPath = AccountBench::path(ChangePhoneBoard::kResetPath);
// Set as the sign key before every test, and appended to the phone number when the test computes
// the expected MD5 sign.
const QByteArray kKey = "0123456789ABCDEF0123456789ABCDEF";
// Success may change only "phone" in this record. Failures must leave every field as it was,
// including the numeric studentNo and the nested "extra" object, because both are compared through
// toJson.
const QJsonObject kUser{{"id", "u1"}, {"sessionId", "S-1"}, {"phone", "13800000000"}, {"nickName", "小明"},
                        {"studentNo", 20240001}, {"friendAuth", "1"}, {"extra", QJsonObject{{"a", QJsonArray{1, true}}}}};
} // namespace

class TestChangePhoneBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_bench.isReady()); }

    // init runs before every test function and every data row, so a row that overwrites the sign
    // key cannot leak it into the next row.
    void init()
    {
        qputenv("KELVARO_SMS_SIGN_KEY", kKey);
        // Its sessionId "S-1" is what the reset request must carry as a header.
        Session::setUserInfo(Record(kUser));
        m_board = m_bench.push(new ChangePhoneBoard);
    }

    // Clearing the bench after each test keeps the board stack empty, so the next test's top and
    // depth checks start from nothing.
    void cleanup() { m_bench.clear(); }

    void codeRequestIsSignedAndUnauthenticated()
    {
        // The code path answers with a refusal, so the board shows the server's message and must
        // not start counting.
        m_bench.server.setReply(kCodePath, FakeReply::failure(1, "发送太频繁"));
        m_board->field(1)->setText("139 0000000");   // eleven characters, a blank among them
        clickCode();
        clickCode();   // no countdown before the reply: both go out
        // Both clicks land before any reply, so the server records exactly two requests.
        QTRY_COMPARE(m_bench.server.requestCount(kCodePath), 2);
        const RecordedRequest request = m_bench.server.requests(kCodePath).first();
        // The comparison is against an ordered list, so the form fields must also keep this order.
        QCOMPARE(request.fieldNames(), (QStringList{"phone", "smsType", "sign"}));
        // The blank reaches the server: the number is sent and signed exactly as typed, not
        // trimmed or stripped.
        QCOMPARE(request.field("phone"), QStringLiteral("139 0000000"));
        QCOMPARE(request.field("smsType"), QStringLiteral("3"));
        // The sign is the upper-case MD5 hex of the phone string as typed followed by the key.
        QCOMPARE(request.field("sign"), Md5::hexUpper("139 0000000" + QString::fromLatin1(kKey)));
        // A session is set in init, yet the code request carries no sessionId header.
        QVERIFY(request.header("sessionId").isEmpty());
        // A refused code starts no countdown.
        QTRY_COMPARE(AccountBench::tip(), QStringLiteral("发送太频繁"));
        // 60 is the starting value, so no tick has been taken.
        QCOMPARE(m_board->count(), 60);
    }

    void codeIsRefusedWithoutANumberOrAKey_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("tip");

        // The key is valid in this row, so only the ten-digit number can cause the refusal.
        QTest::newRow("ten digits") << "1390000000" << kKey << "请输入正确的手机号码";
        QTest::newRow("no sign key") << "13900000000" << QByteArray() << SmsCode::kNoKeyTip;
        // A key that is present but in the wrong form gets the same tip as a missing one.
        QTest::newRow("malformed sign key") << "13900000000" << QByteArray("secret") << SmsCode::kNoKeyTip;
    }

    void codeIsRefusedWithoutANumberOrAKey()
    {
        QFETCH(QString, phone);
        QFETCH(QByteArray, key);
        QFETCH(QString, tip);
        // This overrides init's key for this row only.
        qputenv("KELVARO_SMS_SIGN_KEY", key);
        m_board->field(1)->setText(phone);
        clickCode();
        QCOMPARE(AccountBench::tip(), tip);
        // No HttpRequest child on the board means no request was started.
        QVERIFY(m_board->findChildren<HttpRequest *>().isEmpty());
    }

    void countdownRunsOnceAndThenAllowsAnotherCode()
    {
        // An envelope with an empty value counts as success and starts the countdown.
        m_bench.server.setReply(kCodePath, FakeReply::envelope(QJsonValue()));
        m_board->field(1)->setText("13900000000");
        clickCode();
        QTRY_COMPARE(AccountBench::tip(), QStringLiteral("验证码发送成功"));
        // The label shows 60 as soon as the success arrives, before any tick.
        QCOMPARE(m_board->time()->text(), QStringLiteral("60"));
        Clock::advance(1000);
        QCOMPARE(m_board->time()->text(), QStringLiteral("59"));
        clickCode();   // while the count shows, nothing is sent
        Clock::advance(58'000);
        QCOMPARE(m_board->time()->text(), QStringLiteral("1"));
        Clock::advance(1000);
        // One second after 1 the label reads 0; one more second resets it to 60 instead of going
        // lower.
        QCOMPARE(m_board->time()->text(), QStringLiteral("0"));
        Clock::advance(1000);
        QCOMPARE(m_board->time()->text(), QStringLiteral("60"));
        QCOMPARE(m_board->count(), 60);
        // Five more seconds leave the label at 60, which shows the timer stopped after resetting.
        Clock::advance(5000);
        QCOMPARE(m_board->time()->text(), QStringLiteral("60"));
        // Only the first request went out: the click made while counting sent nothing.
        QCOMPARE(m_bench.server.requestCount(kCodePath), 1);
        clickCode();
        QTRY_COMPARE(m_bench.server.requestCount(kCodePath), 2);
    }

    void doneChecksTheInputsAsTyped_data()
    {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("tip");

        QTest::newRow("no password") << QStringList{"", "13900000000", "1234"} << "请输入原密码";
        // The password is a single blank and still passes its check, so this row reaches the
        // number check; inputs are checked without trimming.
        QTest::newRow("short number") << QStringList{" ", "1390000000", "1234"} << "请输入正确的手机号码";
        QTest::newRow("no code") << QStringList{"pw", "13900000000", ""} << "请输入验证码";
    }

    void doneChecksTheInputsAsTyped()
    {
        QFETCH(QStringList, inputs);
        QFETCH(QString, tip);
        fill(inputs);
        // The button is found by its title, which has a space between the two characters.
        m_bench.button(m_board, "完 成")->click();
        QCOMPARE(AccountBench::tip(), tip);
        QVERIFY(m_board->findChildren<HttpRequest *>().isEmpty());
    }

    void successStoresTheNumberThatWasSent()
    {
        // The 50 ms delay leaves time to edit the number field while the request is still running.
        m_bench.server.setReply(kResetPath, FakeReply::envelope(QJsonValue()).delayed(50));
        fill({" ", "13900000000", "1234"});
        // QPointer because the board leaves the stack on success; the checks on its position
        // compare against this pointer.
        QPointer<ChangePhoneBoard> board = m_board;
        m_bench.button(board, "完 成")->click();
        // Edited while the request runs: the server changed the number it was sent.
        board->field(1)->setText("13700000000");
        QTRY_COMPARE(AccountBench::alert(), QStringLiteral("更改手机号成功"));
        QVERIFY(m_bench.root->top() != board);

        const RecordedRequest request = m_bench.server.requests(kResetPath).first();
        QCOMPARE(request.fieldNames(), (QStringList{"phone", "id", "password", "validCode"}));
        // The one-blank password is sent untrimmed.
        QCOMPARE(request.field("password"), QStringLiteral(" "));
        QCOMPARE(request.header("sessionId"), QByteArray("S-1"));
        // The expected record is the starting user with only the phone replaced, and it is the
        // number that was sent, not the one typed afterwards.
        QJsonObject expected = kUser;
        expected.insert("phone", "13900000000");
        QCOMPARE(Session::userInfo().toJson(), expected);
    }

    void failuresShowTheServersMessage_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("tip");

        QTest::newRow("wrong code") << FakeReply::failure(1, "验证码错误") << "验证码错误";
        QTest::newRow("status 110") << FakeReply::failure(110, "会话过期") << "会话过期";
        QTest::newRow("status 2") << FakeReply::failure(2, "号码已被占用") << "号码已被占用";
        // With 110 as the third argument no tip is shown at all, while a status of 110 alone (row
        // above) shows the message.
        QTest::newRow("errcode 110") << FakeReply::failure(1, "会话过期", 110) << "";
        QTest::newRow("transport failure") << FakeReply::dropped() << "";
    }

    void failuresShowTheServersMessage()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, tip);
        m_bench.server.setReply(kResetPath, reply);
        fill({"pw", "13900000000", "1234"});
        m_bench.button(m_board, "完 成")->click();
        // Waits for the board's requests to finish, so the tip is checked after the reply has been
        // handled.
        AccountBench::waitForReplies(m_board);
        QCOMPARE(AccountBench::tip(), tip);
        // After any failure the board stays on top.
        QCOMPARE(m_bench.root->top(), m_board.data());
        QCOMPARE(Session::userInfo().toJson(), kUser);
    }

    // Tab goes along the rows: from the number to the button that asks for its code, then the code.
    void tabGoesAlongTheRows()
    {
        m_board->field(1)->setFocus();
        // The key goes to the window handle so Qt's focus chain moves it, as a real Tab press
        // would.
        QTest::keyClick(m_bench.window->windowHandle(), Qt::Key_Tab);
        // The code button sits between the number and code fields in the tab order.
        QCOMPARE(QApplication::focusWidget(), m_bench.button(m_board, QStringLiteral("获取验证码")));
        QTest::keyClick(m_bench.window->windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_board->field(2));
    }

    void touchOnTheBackgroundPutsTheKeyboardAway()
    {
        m_board->field(2)->setFocus();
        QTRY_VERIFY(m_board->field(2)->hasFocus());
        // A click on the board itself, not on a field, takes focus away from the code field.
        QTest::mouseClick(m_board, Qt::LeftButton, {}, QPoint(160, 400));
        QVERIFY(!m_board->field(2)->hasFocus());
    }

private:
    void clickCode() { m_bench.button(m_board, "获取验证码")->click(); }

    // Indexes 0, 1 and 2 are the password, number and code fields, in the same order as the data
    // rows' lists.
    void fill(const QStringList &inputs)
    {
        for (int i = 0; i < 3; ++i)
            m_board->field(i)->setText(inputs.at(i));
    }

    // Declared before m_bench, so it is built first and destroyed last.
    TestHome m_home;
    AccountBench m_bench;
    // Becomes null if the board is destroyed, for example when the bench is cleared.
    QPointer<ChangePhoneBoard> m_board;
};

QTEST_MAIN(TestChangePhoneBoard)
#include "tst_changephoneboard.moc"
