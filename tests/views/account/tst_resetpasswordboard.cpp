/*
 * Tests the reset-password screen through AccountBench. Each test pushes a board already given a
 * phone and code, types into the two password fields and clicks the confirm button. It then reads
 * back the tip, the requests the fake server recorded and the screen stack. Input errors must stop
 * before any HttpRequest child exists. Server refusals leave the board on top. A success hands
 * over to ResetPasswordSuccessBoard, whose direct login must send the same trimmed password.
 * cleanup empties the bench, so every test starts from a fresh stack.
 */
#include "views/account/ResetPasswordBoard.h"

#include "AccountBench.h"
#include "support/TestHome.h"
#include "views/account/ResetPasswordSuccessBoard.h"

#include <QLineEdit>

namespace {
// The tests script the server replies on these paths and read back the requests sent to them;
// kLogin is the success board's path, since the direct login is sent from that screen.
const QString kReset = AccountBench::path(ResetPasswordBoard::kPath);
const QString kLogin = AccountBench::path(ResetPasswordSuccessBoard::kPath);
} // namespace

class TestResetPasswordBoard : public QObject
{
    Q_OBJECT

private:
    // The phone and code are set before the push; the reset request later carries them as its
    // phone and validCode fields.
    ResetPasswordBoard *open()
    {
        auto *board = new ResetPasswordBoard;
        board->setStrPhone("13800000000");
        board->setStrCode("1234");
        return m_bench.push(board);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_bench.isReady());
    }

    void cleanup() { m_bench.clear(); }

    // Rows follow the order of the checks: a missing new password (blanks alone count as missing),
    // then a missing confirmation, then a mismatch.
    void passwordsAreChecked_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("tip");
        QTest::newRow("no new password") << "" << "abc" << "请输入新密码";
        QTest::newRow("blanks only") << " \t " << "abc" << "请输入新密码";
        QTest::newRow("no confirmation") << "abc" << "  " << "请输入确认密码";
        QTest::newRow("they differ") << "abc" << "abd" << "两次密码输入不一致";
    }

    void passwordsAreChecked()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, tip);
        ResetPasswordBoard *board = open();
        board->passwordField()->setText(password);
        board->confirmField()->setText(confirm);
        AccountBench::button(board, "确 定")->click();
        QCOMPARE(AccountBench::tip(), tip);
        // An empty list of HttpRequest children shows that validation stopped the click before
        // anything was sent.
        QVERIFY(board->findChildren<HttpRequest *>().isEmpty());
    }

    // Transport failures and statuses 2 and 110, or ERRCODE 110, give no tip; status 1 shows the
    // server's message as the tip.
    void refusalsAsTheServerMeansThem_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("tip");
        QTest::newRow("transport") << FakeReply::httpStatus(500) << "";
        QTest::newRow("refused") << FakeReply::failure(1, "验证码已失效") << "验证码已失效";
        QTest::newRow("STATUS 2") << FakeReply::failure(2, "用户不存在") << "用户不存在";
        QTest::newRow("STATUS 110") << FakeReply::failure(110, "x") << "";
        QTest::newRow("ERRCODE 110") << FakeReply::failure(1, "x", 110) << "";
    }

    void refusalsAsTheServerMeansThem()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, tip);
        m_bench.server.setReply(kReset, reply);
        ResetPasswordBoard *board = open();
        board->passwordField()->setText("abc");
        board->confirmField()->setText("abc");
        AccountBench::button(board, "确 定")->click();
        AccountBench::waitForReplies(board);
        QCOMPARE(AccountBench::tip(), tip);
        // None of these replies raises an alert, not even the HTTP 500, and the board stays on top
        // of the stack.
        QCOMPARE(AccountBench::alert(), QString());
        QCOMPARE(m_bench.root->top(), board);
    }

    // The password that was set, trimmed, is the one the direct login sends.
    void oneTrimmedPasswordThroughout()
    {
        // The reset succeeds with an empty payload; the login is scripted to be refused, because
        // only the login request it sends is checked here.
        m_bench.server.setReply(kReset, FakeReply::envelope(QJsonValue()));
        m_bench.server.setReply(kLogin, FakeReply::failure(1, "稍后再试"));
        ResetPasswordBoard *board = open();
        // A leading blank and a trailing tab make the two texts unequal as typed, but both trim to
        // abc, so the equality check must work on trimmed values or the mismatch tip would appear.
        board->passwordField()->setText(" abc");
        board->confirmField()->setText("abc\t");
        AccountBench::button(board, "确 定")->click();
        AccountBench::waitForReplies(board);
        const RecordedRequest reset = m_bench.server.requests(kReset).first();
        // The field names are compared as a list, so their order is checked as well.
        QCOMPARE(reset.fieldNames(), (QStringList{"phone", "validCode", "newPassword", "confirmPwd"}));
        QCOMPARE(reset.field("phone"), QStringLiteral("13800000000"));
        QCOMPARE(reset.field("validCode"), QStringLiteral("1234"));
        QCOMPARE(reset.field("newPassword"), QStringLiteral("abc"));
        QCOMPARE(reset.field("confirmPwd"), QStringLiteral("abc"));
        QCOMPARE(AccountBench::tip(), QStringLiteral("修改密码成功"));

        // qobject_cast gives null when the top screen is not the success board, which QVERIFY then
        // reports.
        auto *success = qobject_cast<ResetPasswordSuccessBoard *>(m_bench.root->top());
        QVERIFY(success);
        AccountBench::button(success, "直接登录")->click();
        AccountBench::waitForReplies(success);
        const RecordedRequest login = m_bench.server.requests(kLogin).first();
        QCOMPARE(login.fieldNames(), (QStringList{"phone", "password"}));
        QCOMPARE(login.field("phone"), QStringLiteral("13800000000"));
        QCOMPARE(login.field("password"), QStringLiteral("abc"));
    }

private:
    TestHome m_home;
    AccountBench m_bench;
};

QTEST_MAIN(TestResetPasswordBoard)
#include "tst_resetpasswordboard.moc"
