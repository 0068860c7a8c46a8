/*
 * Tests the appeal screen: which reasons it sends, how each reply decides whether the screen stays
 * on the stack, the confirmation alert surviving a second Return press, and the read-only phone
 * field. Each test pushes a board through the bench with a fixed phone and user id, fills the
 * reason view and presses 确定申诉. It then waits until the board has no HttpRequest children left
 * before it reads the recorded request, the alert and the tip. cleanup clears alerts, tips, modal
 * layers and recorded requests between rows.
 */
#include "views/account/AppealBoard.h"

#include "AccountBench.h"
#include "platform/InputHold.h"
#include "platform/SignalTextView.h"
#include "support/TestHome.h"

namespace {
// The fake server records paths under the school prefix, so the expected path is built with the
// bench's path().
const QString kAppeal = AccountBench::path(AppealBoard::kPath);
} // namespace

class TestAppealBoard : public QObject
{
    Q_OBJECT

private:
    // Pushes a board whose phone and user id become the request's phone and userId fields.
    AppealBoard *open()
    {
        auto *board = new AppealBoard;
        board->setStrPhone("13800000000");
        board->setStrUid("31");
        return m_bench.push(board);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_bench.isReady());
    }

    void cleanup() { m_bench.clear(); }

    // Only reasons that are empty or made only of spaces and tabs are refused; a lone line break
    // counts as content, and the blanks around a real reason are kept in what is sent.
    void reasonIsSentAsWritten_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("sent");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("spaces and tabs") << " \t  " << false;
        QTest::newRow("a line break") << "\n" << true;
        QTest::newRow("blanks around") << "  号码被同学占用了 " << true;
    }

    void reasonIsSentAsWritten()
    {
        QFETCH(QString, reason);
        QFETCH(bool, sent);
        // This reply keeps the board and shows no alert or tip, as the ERRCODE 110 row below
        // expects, so only the request itself is checked.
        m_bench.server.setReply(kAppeal, FakeReply::failure(1, "x", 110));
        AppealBoard *board = open();
        board->reasonView()->setText(reason);
        AccountBench::button(board, "确定申诉")->click();
        if (!sent) {
            QCOMPARE(AccountBench::tip(), QStringLiteral("请填写申诉内容"));
            QVERIFY(board->findChildren<HttpRequest *>().isEmpty());
            return;
        }
        AccountBench::waitForReplies(board);
        const RecordedRequest request = m_bench.server.requests(kAppeal).first();
        QCOMPARE(request.fieldNames(), (QStringList{"phone", "userId", "content"}));
        QCOMPARE(request.field("phone"), QStringLiteral("13800000000"));
        QCOMPARE(request.field("userId"), QStringLiteral("31"));
        QCOMPARE(request.field("content"), reason);
        QVERIFY(request.header("sessionId").isEmpty());
    }

    void repliesKeepOrCloseTheScreen_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<bool>("stays");
        QTest::newRow("transport") << FakeReply::httpStatus(500) << kNetworkAlertText << "" << true;
        QTest::newRow("refused") << FakeReply::failure(1, "今日已申诉") << "" << "今日已申诉" << true;
        QTest::newRow("ERRCODE 110") << FakeReply::failure(1, "x", 110) << "" << "" << true;
        QTest::newRow("STATUS 110") << FakeReply::failure(110, "x") << "" << "" << true;
        QTest::newRow("STATUS 2") << FakeReply::failure(2, "x") << "" << "" << true;
        // Only a successful envelope closes the board and shows the sent alert; a refusal's
        // message becomes a tip, and 110 in either STATUS or ERRCODE, or a STATUS of 2, shows
        // nothing.
        QTest::newRow("sent") << FakeReply::envelope(QJsonValue()) << AppealBoard::kSentText << "" << false;
    }

    void repliesKeepOrCloseTheScreen()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, alert);
        QFETCH(QString, tip);
        QFETCH(bool, stays);
        m_bench.server.setReply(kAppeal, reply);
        // A second appeal board below the one under test gives the expected top once the tested
        // board is popped.
        Screen *below = m_bench.push(new AppealBoard);
        AppealBoard *board = open();
        board->reasonView()->setText("理由");
        AccountBench::button(board, "确定申诉")->click();
        AccountBench::waitForReplies(board);
        QCOMPARE(AccountBench::alert(), alert);
        QCOMPARE(AccountBench::tip(), tip);
        QCOMPARE(m_bench.root->top(), stays ? static_cast<Screen *>(board) : below);
        if (stays)
            QCOMPARE(board->reasonView()->text(), QStringLiteral("理由"));
    }

    // The reply's alert may come between the two presses of a double Return on 确定申诉: the second
    // press was aimed at the button, and must not close the confirmation before it was seen. Once it
    // has come, Return closes it.
    void theConfirmationStaysUntilClosed()
    {
        // The window's hold after an alert has come keeps real time.
        struct RealTime
        {
            RealTime() { Clock::useRealClock(); }
            ~RealTime() { Clock::useManualClock(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL, Qt::UTC)); }
        } realTime;
        m_bench.server.setReply(kAppeal, FakeReply::envelope(QJsonValue()));
        m_bench.push(new AppealBoard);
        AppealBoard *board = open();
        board->reasonView()->setText("理由");
        SignalButton *send = AccountBench::button(board, "确定申诉");
        send->setFocus();
        QTest::keyClick(send, Qt::Key_Return);
        AccountBench::waitForReplies(board);
        AlertPopup *alert = AlertPopup::current();
        QVERIFY(alert);
        QCOMPARE(alert->message(), AppealBoard::kSentText);

        // This Return arrives while the window still holds input after the alert, so the alert
        // must stay current and unanswered, and no second appeal may be sent.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(AlertPopup::current(), alert);
        QVERIFY(!alert->isAnswered());
        QCOMPARE(m_bench.server.requestCount(kAppeal), 1);

        QTRY_VERIFY(!InputHold::isHolding(m_bench.window.get()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(alert->isAnswered());
    }

    void thePhoneIsShownOnly()
    {
        AppealBoard *board = open();
        QCOMPARE(board->phoneView()->text(), QStringLiteral("13800000000"));
        QVERIFY(board->phoneView()->isReadOnly());
        QCOMPARE(board->phoneView()->focusPolicy(), Qt::NoFocus);
    }

private:
    TestHome m_home;
    AccountBench m_bench;
};

QTEST_MAIN(TestAppealBoard)
#include "tst_appealboard.moc"
