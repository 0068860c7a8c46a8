/*
 * Tests the feedback board. The nav bar's right button sends the typed text, blank text is refused
 * without a request, and the reply decides whether the board leaves the stack. initTestCase stores
 * one user, whose sessionId goes out as a header with each request. The last test checks that taps
 * inside the text box switch the board's hide state without losing focus or typed characters.
 */
#include "platform/NavBar.h"
#include "platform/SignalTextView.h"
#include "support/TestHome.h"
#include "views/account/AccountBench.h"
#include "views/account/FeedbackBoard.h"

#include <QTest>
#include <QToolButton>

namespace {
// The base ends in "/" and the path begins with one: the service sees a single slash between them.
const QString kPath = AccountBench::kSchool + QStringLiteral("app/user/add_feed_back.action");
}

class TestFeedbackBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_bench.isReady());
        // Set once for all tests, since cleanup clears only the bench.
        Session::setUserInfo(Record(QJsonObject{{"id", "u1"}, {"sessionId", "S-1"}}));
    }

    void cleanup() { m_bench.clear(); }

    void blankFeedbackIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << "";
        // Spaces and tabs alone count as blank.
        QTest::newRow("spaces and tabs") << " \t  \t";
    }

    void blankFeedbackIsRefused()
    {
        QFETCH(QString, text);
        auto *board = m_bench.push(new FeedbackBoard);
        board->textView()->setText(text);
        m_bench.root->navBar()->rightButton()->click();
        QCOMPARE(AccountBench::tip(), QStringLiteral("请您输入意见反馈"));
        QVERIFY(board->findChildren<HttpRequest *>().isEmpty());
    }

    void feedbackIsSentAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        // Line breaks alone are not refused, and they are sent as they are.
        QTest::newRow("line breaks only") << "\n\n";
        QTest::newRow("surrounding spaces") << "  希望增加夜间模式 ";
    }

    void feedbackIsSentAsTyped()
    {
        QFETCH(QString, text);
        m_bench.server.setReply(kPath, FakeReply::envelope(QJsonValue()));
        QPointer<FeedbackBoard> board = m_bench.push(new FeedbackBoard);
        board->textView()->setText(text);
        m_bench.root->navBar()->rightButton()->click();
        QTRY_COMPARE(AccountBench::tip(), QStringLiteral("提交成功,感谢您的支持"));
        // On success the board leaves the top of the stack.
        QVERIFY(m_bench.root->top() != board);
        const RecordedRequest request = m_bench.server.requests(kPath).first();
        // The request carries the content and the user id, in this order.
        QCOMPARE(request.fieldNames(), (QStringList{"content", "id"}));
        // The text is sent untrimmed.
        QCOMPARE(request.field("content"), text);
        QCOMPARE(request.header("sessionId"), QByteArray("S-1"));
    }

    void failuresKeepTheText_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("alert");
        // A failure envelope shows nothing, whatever its status.
        QTest::newRow("failure shows nothing") << FakeReply::failure(1, "提交失败") << "";
        QTest::newRow("status 110 is no different") << FakeReply::failure(110, "会话过期") << "";
        // Only a dropped connection raises an alert.
        QTest::newRow("transport failure") << FakeReply::dropped() << "网络不给力，请检查网络";
    }

    void failuresKeepTheText()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, alert);
        m_bench.server.setReply(kPath, reply);
        auto *board = m_bench.push(new FeedbackBoard);
        board->textView()->setText("意见");
        m_bench.root->navBar()->rightButton()->click();
        AccountBench::waitForReplies(board);
        // No row shows a tip.
        QCOMPARE(AccountBench::tip(), QString());
        QCOMPARE(AccountBench::alert(), alert);
        QCOMPARE(m_bench.root->top(), board);
        // The typed text survives every failure.
        QCOMPARE(board->textView()->text(), QStringLiteral("意见"));
    }

    void tapsAnywhereInTheBoxKeepWhatIsTyped_data()
    {
        QTest::addColumn<bool>("nearTheBottom");
        QTest::newRow("on the first line") << false;
        QTest::newRow("below the text") << true;
    }

    void tapsAnywhereInTheBoxKeepWhatIsTyped()
    {
        QFETCH(bool, nearTheBottom);
        auto *board = m_bench.push(new FeedbackBoard);
        // The board gives its text view focus when it opens.
        QTRY_VERIFY(board->textView()->hasFocus());
        QWidget *text = board->textView()->viewport();
        // The tap lands either 10 pixels from the top or 20 pixels above the bottom of the
        // viewport.
        const QPoint where(20, nearTheBottom ? text->height() - 20 : 10);
        typeIntoTheFocus("a");
        // The first tap puts the on-screen keyboard away, the second brings it back; the typing
        // between them lands in the box either way.
        QTest::mouseClick(text, Qt::LeftButton, {}, where);
        // After the first tap isHide is true, and focus stays in the box.
        QVERIFY(board->isHide());
        QVERIFY(board->textView()->hasFocus());
        typeIntoTheFocus("b");
        QTest::mouseClick(text, Qt::LeftButton, {}, where);
        QVERIFY(!board->isHide());
        typeIntoTheFocus("c");
        QCOMPARE(board->textView()->text(), QStringLiteral("abc"));
    }

private:
    // Keys go where the focus is, as a keyboard's would.
    static void typeIntoTheFocus(const char *text)
    {
        // Typing follows the focus widget, so the test fails if a tap moved focus out of the box.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClicks(focus, text);
    }

    TestHome m_home;
    AccountBench m_bench;
};

QTEST_MAIN(TestFeedbackBoard)
#include "tst_feedbackboard.moc"
