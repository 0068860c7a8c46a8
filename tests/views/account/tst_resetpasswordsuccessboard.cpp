/*
 * Tests the "direct login" button on the reset-success screen. Each test scripts the login reply,
 * pushes a board given a phone and password, clicks, and waits for the reply. It then checks the
 * tip, the alert, the Session state and the stack. Failures must leave no login and no user info
 * behind. A success must replace every recovery screen with the shared MainBoard. The success test
 * comes last, because MainBoard stays on the stack after it has been pushed.
 */
#include "views/account/ResetPasswordSuccessBoard.h"

#include "AccountBench.h"
#include "app/MainBoard.h"
#include "data/messages/MessageRequest.h"
#include "support/TestHome.h"
#include "views/account/FindPasswordBoard.h"
#include "views/account/LoginBoard.h"

#include <QJsonArray>

namespace {
const QString kLogin = AccountBench::path(ResetPasswordSuccessBoard::kPath);
} // namespace

class TestResetPasswordSuccessBoard : public QObject
{
    Q_OBJECT

private:
    // Here the board is pushed first and then given its phone and password, which the login sends.
    ResetPasswordSuccessBoard *open()
    {
        auto *board = new ResetPasswordSuccessBoard;
        m_bench.push(board);
        board->setStrPhone("13800000000");
        board->setStrPassword("abc");
        return board;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_bench.isReady());
    }

    void cleanup() { m_bench.clear(); }

    // The 100 ms delay keeps the reply away long enough to see the "正在登录" tip and the loading
    // state between the click and the reply; once the reply arrives, loading must end.
    void loginShowsItIsBusy()
    {
        m_bench.server.setReply(kLogin, FakeReply::failure(1, "x").delayed(100));
        ResetPasswordSuccessBoard *board = open();
        AccountBench::button(board, "直接登录")->click();
        QCOMPARE(AccountBench::tip(), QStringLiteral("正在登录"));
        QVERIFY(TipsCenter::instance().isLoading());
        AccountBench::waitForReplies(board);
        QVERIFY(!TipsCenter::instance().isLoading());
    }

    // A transport failure raises the network alert; status 1 shows the server's message; ERRCODE
    // 110, STATUS 110 and STATUS 2 stay silent; an envelope whose sessionId is empty counts as
    // failure and raises the network alert.
    void failuresLeaveTheProfileAlone_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("tip");
        QTest::newRow("transport") << FakeReply::httpStatus(500) << kNetworkAlertText << "";
        QTest::newRow("refused") << FakeReply::failure(1, "密码错误") << "" << "密码错误";
        QTest::newRow("ERRCODE 110") << FakeReply::failure(1, "x", 110) << "" << "";
        QTest::newRow("STATUS 110") << FakeReply::failure(110, "x") << "" << "";
        QTest::newRow("STATUS 2") << FakeReply::failure(2, "x") << "" << "";
        QTest::newRow("no session") << FakeReply::envelope(QJsonObject{{"id", "42"}, {"sessionId", ""}})
                                    << kNetworkAlertText << "";
    }

    void failuresLeaveTheProfileAlone()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, alert);
        QFETCH(QString, tip);
        m_bench.server.setReply(kLogin, reply);
        ResetPasswordSuccessBoard *board = open();
        AccountBench::button(board, "直接登录")->click();
        AccountBench::waitForReplies(board);
        QCOMPARE(AccountBench::alert(), alert);
        QCOMPARE(AccountBench::tip(), tip);
        // Neither the login flag nor the stored user may change, and the board stays on top.
        QVERIFY(!Session::hasLogin());
        QVERIFY(Session::userInfo().isEmpty());
        QCOMPARE(m_bench.root->top(), board);
    }

    // Last: the main screen stays on the stack once it is there.
    void loginReplacesTheRecoveryScreens()
    {
        m_bench.server.setReply(kLogin, FakeReply::envelope(QJsonObject{{"id", "42"}, {"sessionId", "s-42"}}));
        // The bottom screen survives; LoginBoard, FindPasswordBoard and the success board above it
        // must all give way, leaving exactly first then MainBoard.
        Screen *first = m_bench.root->first();
        m_bench.push(new LoginBoard);
        m_bench.push(new FindPasswordBoard);
        ResetPasswordSuccessBoard *board = open();
        AccountBench::button(board, "直接登录")->click();
        // QTRY_VERIFY polls until the asynchronous login reply has set the session.
        QTRY_VERIFY(Session::hasLogin());
        QCOMPARE(m_bench.root->screens(), (QList<Screen *>{first, MainBoard::sharedInstance()}));
        QCOMPARE(Session::userInfo().id(), QStringLiteral("42"));
        // A successful login also starts the shared MessageRequest and clears the loading state.
        QVERIFY(MessageRequest::sharedInstance()->isRunning());
        QVERIFY(!TipsCenter::instance().isLoading());
    }

private:
    TestHome m_home;
    AccountBench m_bench;
};

QTEST_MAIN(TestResetPasswordSuccessBoard)
#include "tst_resetpasswordsuccessboard.moc"
