/*
 * Tests the board that asks for an SMS code as soon as it opens, counts down before allowing a
 * resend, and checks a typed code before moving on to password reset. open() sets the phone number
 * before pushing the board, since the code request goes out on opening. init gives every test a
 * sign key and a successful code reply; individual tests and rows override either one.
 */
#include "views/account/EnterCodeBoard.h"

#include "AccountBench.h"
#include "platform/Clock.h"
#include "support/TestHome.h"
#include "views/account/ResetPasswordBoard.h"
#include "views/account/SmsCode.h"
#include "widgets/BaseButton.h"

#include <QLineEdit>

namespace {
const QString kSendSms = AccountBench::path(SmsCode::kPath);
const QString kValid = AccountBench::path(EnterCodeBoard::kValidPath);
} // namespace

class TestEnterCodeBoard : public QObject
{
    Q_OBJECT

private:
    EnterCodeBoard *open()
    {
        auto *board = new EnterCodeBoard;
        board->setStrPhone("13800000000");
        // The number has to be set before the push, because the request for it is sent when the
        // board opens.
        return m_bench.push(board);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_bench.isReady());
    }

    void init()
    {
        qputenv("KELVARO_SMS_SIGN_KEY", "BA182B1072A821EF8F78017E80B80FFB");
        m_bench.server.setReply(kSendSms, FakeReply::envelope(QJsonValue()));
    }

    void cleanup() { m_bench.clear(); }

    void opensByAskingForACode()
    {
        EnterCodeBoard *board = open();
        QTRY_COMPARE(m_bench.server.requestCount(kSendSms), 1);
        const RecordedRequest request = m_bench.server.requests(kSendSms).first();
        QCOMPARE(request.fieldNames(), (QStringList{"phone", "smsType", "sign"}));
        QCOMPARE(request.field("phone"), QStringLiteral("13800000000"));
        // This board asks with smsType "2".
        QCOMPARE(request.field("smsType"), QStringLiteral("2"));
        // The expected sign for this phone under the key set in init; it changes if either one
        // changes.
        QCOMPARE(request.field("sign"), QStringLiteral("70A72047D7FF483FA3CBBC40524B6597"));
        AccountBench::waitForReplies(board);
        // A successful code request shows no tip.
        QCOMPARE(AccountBench::tip(), QString());
    }

    void resendWaitsSixtySeconds()
    {
        EnterCodeBoard *board = open();
        BaseButton *send = board->sendButton();
        // The title reads 59 right after opening: 58 seconds later it reads 1, and one more second
        // enables the button.
        QCOMPARE(send->title(), QStringLiteral("59秒后点击重新发送验证码"));
        QVERIFY(!send->isEnabled());
        Clock::advance(58000);
        QCOMPARE(send->title(), QStringLiteral("1秒后点击重新发送验证码"));
        QVERIFY(!send->isEnabled());
        Clock::advance(1000);
        QCOMPARE(send->title(), QStringLiteral("点击重新发送验证码"));
        QVERIFY(send->isEnabled());
        // Once enabled, the title stays the same as time passes.
        Clock::advance(3000);
        QCOMPARE(send->title(), QStringLiteral("点击重新发送验证码"));

        send->click();
        // A click restarts the count at 59 at once, before the reply arrives.
        QCOMPARE(send->title(), QStringLiteral("59秒后点击重新发送验证码"));
        QVERIFY(!send->isEnabled());
        QTRY_COMPARE(m_bench.server.requestCount(kSendSms), 2);
        Clock::advance(1000);
        QCOMPARE(send->title(), QStringLiteral("58秒后点击重新发送验证码"));
    }

    void withoutSignKeyNothingIsAsked()
    {
        qunsetenv("KELVARO_SMS_SIGN_KEY");
        EnterCodeBoard *board = open();
        QCOMPARE(AccountBench::tip(), SmsCode::kNoKeyTip);
        QVERIFY(board->findChildren<HttpRequest *>().isEmpty());
        // Without a key no request is sent, yet the countdown still starts.
        QCOMPARE(board->sendButton()->title(), QStringLiteral("59秒后点击重新发送验证码"));
    }

    void codeRepliesShowEveryRefusal_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("tip");
        QTest::newRow("code not sent") << kSendSms << FakeReply::failure(1, "发送太频繁") << "发送太频繁";
        // An HTTP 500 shows no tip.
        QTest::newRow("code not sent, transport") << kSendSms << FakeReply::httpStatus(500) << "";
        QTest::newRow("check: wrong code") << kValid << FakeReply::failure(1, "验证码错误") << "验证码错误";
        QTest::newRow("check: STATUS 2") << kValid << FakeReply::failure(2, "验证码过期") << "验证码过期";
        // Even with 110 as the third argument, the message is shown.
        QTest::newRow("check: STATUS 110") << kValid << FakeReply::failure(110, "请稍后", 110) << "请稍后";
        QTest::newRow("check: transport") << kValid << FakeReply::httpStatus(500) << "";
    }

    void codeRepliesShowEveryRefusal()
    {
        QFETCH(QString, path);
        QFETCH(FakeReply, reply);
        QFETCH(QString, tip);
        m_bench.server.setReply(path, reply);
        EnterCodeBoard *board = open();
        AccountBench::waitForReplies(board);
        // The check rows first let the code request finish, then submit a code so that the
        // validation request runs.
        if (path == kValid) {
            board->codeField()->setText("1234");
            AccountBench::button(board, "下一步")->click();
            AccountBench::waitForReplies(board);
        }
        QCOMPARE(AccountBench::tip(), tip);
        // No row raises an alert, and the board stays on top.
        QCOMPARE(AccountBench::alert(), QString());
        QCOMPARE(m_bench.root->top(), board);
    }

    void checkedCodeGoesOnTrimmed()
    {
        // The 100 ms delay lets the field be edited while the check is in flight.
        m_bench.server.setReply(kValid, FakeReply::envelope(QJsonValue()).delayed(100));
        EnterCodeBoard *board = open();
        // Blanks only count as empty after trimming, so nothing is sent.
        board->codeField()->setText("   ");
        AccountBench::button(board, "下一步")->click();
        QCOMPARE(AccountBench::tip(), QStringLiteral("请输入验证码"));
        QCOMPARE(m_bench.server.requestCount(kValid), 0);

        board->codeField()->setText(" 1234\t");
        AccountBench::button(board, "下一步")->click();
        // Typing on while the check runs changes nothing of what goes on.
        board->codeField()->setText("9999");
        AccountBench::waitForReplies(board);
        // The check sends exactly these fields, in this order.
        QCOMPARE(m_bench.server.requests(kValid).first().fieldNames(), (QStringList{"phone", "smsType", "validCode"}));
        QCOMPARE(m_bench.server.requests(kValid).first().field("validCode"), QStringLiteral("1234"));
        auto *reset = qobject_cast<ResetPasswordBoard *>(m_bench.root->top());
        QVERIFY(reset);
        // The reset board receives the phone number and the trimmed code that was checked.
        QCOMPARE(reset->strPhone(), QStringLiteral("13800000000"));
        QCOMPARE(reset->strCode(), QStringLiteral("1234"));
    }

private:
    TestHome m_home;
    AccountBench m_bench;
};

QTEST_MAIN(TestEnterCodeBoard)
#include "tst_entercodeboard.moc"
