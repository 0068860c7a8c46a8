#include "core/ClassMode.h"
#include "platform/AlertPopup.h"
#include "platform/GrowingTextView.h"
#include "platform/NotificationCenter.h"
#include "platform/SoftKeyboard.h"
#include "platform/TipsCenter.h"
#include "platform/WebView.h"
#include "support/TestHome.h"
#include "support/UserPause.h"
#include "views/classroom/ClassroomBench.h"
#include "views/liveclass/ClassPageBench.h"
#include "views/liveclass/PushDispatch.h"
#include "views/liveclass/TeacherAskBoard.h"
#include "widgets/BaseButton.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using ClassPageBench::scriptValue;

namespace {

const QString kQuestionPage = ClassroomBench::path(TeacherAskBoard::kQuestionPath);
const QString kResultPage = ClassroomBench::path(TeacherAskBoard::kResultPath);
const QString kSave = ClassroomBench::path(TeacherAskBoard::kSavePath);
// The area under the navigation bar.
constexpr int kViewHeight = 568 - 64;

QString question(int cmd, int type, const QString &record = QStringLiteral("q-3"))
{
    return ClassPageBench::frame(4, {{"cmd", cmd}, {"questionRecordId", record}, {"questionType", type}});
}

FakeReply html(const QByteArray &body)
{
    return FakeReply::json(body).withContentType("text/html; charset=utf-8");
}

} // namespace

// The teacher's question as a school page, a subjective one answered in the bar below it.
class TestTeacherAskBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_bench.isReady());
        m_bench.server.setReply(kQuestionPage, html(ClassPageBench::page("question", "commitQuesAnswer")));
        m_bench.server.setReply(kResultPage, html("<html><head><title>result</title></head></html>"));
    }

    void init()
    {
        ClassMode::shared() = ClassMode();
        m_dispatch = std::make_unique<PushDispatch>();
        m_bench.server.setReply(kSave, FakeReply::envelope(QJsonObject{{"questionRecordId", "q-r"}}));
    }

    void cleanup()
    {
        while (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        m_bench.root->popToFirst(false);
        m_dispatch.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TipsCenter::instance().dismissTips();
        m_bench.server.clearRequests();
    }

    // The kind of question decides whether the answer bar shows; a kind the screen does not know
    // leaves the layout of the question before.
    void theKindOfQuestionSetsTheLayout_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("bar");
        QTest::newRow("subjective") << 3 << true;
        QTest::newRow("choice") << 1 << false;
        QTest::newRow("judgement") << 2 << false;
    }

    void theKindOfQuestionSetsTheLayout()
    {
        QFETCH(int, type);
        QFETCH(bool, bar);
        TeacherAskBoard *board = open(question(1, type));
        QCOMPARE(board->title(), QStringLiteral("提问"));
        QVERIFY(board->navItems().leftImage.isEmpty());
        QVERIFY(ClassMode::shared().isQuestionMode);
        QCOMPARE(board->viBottom()->isVisible(), bar);
        const int pageHeight = bar ? kViewHeight - board->viBottom()->height() : kViewHeight;
        QCOMPARE(board->myWebView()->geometry(), QRect(0, 0, 320, pageHeight));
        QTRY_COMPARE_WITH_TIMEOUT(m_bench.server.requestCount(kQuestionPage), 1, 20000);
        const RecordedRequest request = m_bench.server.requests(kQuestionPage).last();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.query.toString(QUrl::FullyEncoded), QStringLiteral("machineType=phone&questionRecordId=q-3&id=1024"));
        QVERIFY(request.header("sessionId").isEmpty());

        // The next question of a kind not known keeps this layout; a new subjective one empties the bar.
        board->textView()->setText(QStringLiteral("上一题的回答"));
        m_dispatch->handleReceiveMessage(question(1, 4, QStringLiteral("q-4")));
        QCOMPARE(board->viBottom()->isVisible(), bar);
        QCOMPARE(board->myWebView()->geometry().height(), pageHeight);
        QVERIFY(board->myWebView()->requestedUrl().query().contains(QStringLiteral("q-4")));
        m_dispatch->handleReceiveMessage(question(1, 3, QStringLiteral("q-5")));
        QVERIFY(board->viBottom()->isVisible());
        QVERIFY(board->textView()->text().isEmpty());

        m_bench.root->push(new Screen, false);
        QVERIFY(!ClassMode::shared().isQuestionMode);
    }

    // Only an empty answer is refused; what is typed goes as typed, blanks included.
    void sendingTheAnswer_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byReturnKey");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks only") << "   " << false;
        QTest::newRow("with a space, by the return key") << "答 案" << true;
    }

    void sendingTheAnswer()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byReturnKey);
        TeacherAskBoard *board = open(question(1, 3));
        board->textView()->setText(typed);
        if (byReturnKey) {
            board->textView()->setFocus();
            QTest::keyClick(board->textView(), Qt::Key_Return);
        } else {
            board->sendButton()->click();
        }
        if (typed.isEmpty()) {
            QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("请输入内容"));
            QVERIFY(!TipsCenter::instance().isLoading());
            ClassroomBench::waitForReplies(board);
            QCOMPARE(m_bench.server.requestCount(kSave), 0);
            return;
        }
        QCOMPARE(board->textView()->text(), typed);
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("正在提交"));
        QTRY_COMPARE(m_bench.server.requestCount(kSave), 1);
        const RecordedRequest request = m_bench.server.requests(kSave).first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.form, (QList<QPair<QString, QString>>{
                                   {"id", "1024"}, {"questionRecordId", "q-3"}, {"answerContent", typed}}));
        QCOMPARE(request.header("sessionId"), QByteArray("SESSION-1"));
    }

    // The saved answer's result page replaces the question; a refusal or a lost request leaves the bar
    // and the answer for another try.
    void theReplyToTheAnswer_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("alert");
        QTest::newRow("saved") << FakeReply::envelope(QJsonObject{{"questionRecordId", "q-r"}}) << true << "";
        QTest::newRow("refused") << FakeReply::failure(1, QStringLiteral("已结束")) << false << "";
        QTest::newRow("network down") << FakeReply::dropped() << false << "网络不给力，请检查网络";
    }

    void theReplyToTheAnswer()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, saved);
        QFETCH(QString, alert);
        m_bench.server.setReply(kSave, reply);
        TeacherAskBoard *board = open(question(1, 3));
        const QUrl question = board->myWebView()->requestedUrl();
        board->textView()->setText(QStringLiteral("我的回答"));
        board->sendButton()->click();
        ClassroomBench::waitForReplies(board);
        QVERIFY(!TipsCenter::instance().isLoading());
        QCOMPARE(board->viBottom()->isVisible(), !saved);
        QCOMPARE(AlertPopup::current() ? AlertPopup::current()->message() : QString(), alert);
        if (!saved) {
            QCOMPARE(board->myWebView()->requestedUrl(), question);
            QCOMPARE(board->textView()->text(), QStringLiteral("我的回答"));
            return;
        }
        QCOMPARE(board->myWebView()->geometry(), QRect(0, 0, 320, kViewHeight));
        QCOMPARE(board->myWebView()->requestedUrl().path(), u'/' + kResultPage);
        // The engine itself may send a GET again on a fresh connection, so the server may count the
        // page twice; what the board asked for is one address, with the saved record in it.
        QTRY_VERIFY_WITH_TIMEOUT(m_bench.server.requestCount(kResultPage) >= 1, 20000);
        for (const auto &request : m_bench.server.requests(kResultPage))
            QCOMPARE(request.query.toString(QUrl::FullyEncoded),
                     QStringLiteral("machineType=phone&questionRecordId=q-r&id=1024"));
    }

    // The teacher closing the question makes the page shown submit its answer, once, and keeps it.
    void theTeachersCloseSubmitsThePage()
    {
        TeacherAskBoard *board = open(question(1, 1));
        QTRY_COMPARE_WITH_TIMEOUT(scriptValue(board->myWebView(), QStringLiteral("typeof commitQuesAnswer")).toString(),
                                  QStringLiteral("function"), 30000);
        const QUrl shown = board->myWebView()->requestedUrl();
        const int pageRequests = m_bench.server.requestCount(kQuestionPage);
        m_dispatch->handleReceiveMessage(question(2, 1));
        QCOMPARE(scriptValue(board->myWebView(), QStringLiteral("window.commits")).toInt(), 1);
        QCOMPARE(board->myWebView()->requestedUrl(), shown);
        QCOMPARE(m_bench.server.requestCount(kQuestionPage), pageRequests);
        QVERIFY(!TipsCenter::instance().isShowing());
    }

    // The bar rides on the keyboard and the page ends where the bar begins: the desktop's notices (a
    // keyboard of height 0, on focus) and a phone's.
    void theBarSitsOnTheKeyboard()
    {
        TeacherAskBoard *board = open(question(1, 3));
        QWidget *bar = board->viBottom();
        const int barHeight = bar->height();
        const QRect phoneKeyboard(0, 568 - 216, 320, 216);
        NotificationCenter::instance().post(SoftKeyboard::kWillShow, nullptr, {{SoftKeyboard::kEndFrame, phoneKeyboard}});
        pauseWhileHolding(m_bench.window.get());
        QCOMPARE(bar->geometry(), QRect(0, kViewHeight - 216 - barHeight, 320, barHeight));
        QCOMPARE(board->myWebView()->geometry(), QRect(0, 0, 320, bar->y()));
        NotificationCenter::instance().post(SoftKeyboard::kWillHide, nullptr, {{SoftKeyboard::kEndFrame, phoneKeyboard}});
        pauseWhileHolding(m_bench.window.get());
        QCOMPARE(bar->geometry(), QRect(0, kViewHeight - barHeight, 320, barHeight));
        QCOMPARE(board->myWebView()->geometry(), QRect(0, 0, 320, bar->y()));

        board->textView()->setFocus();
        QTRY_VERIFY(board->textView()->hasFocus());
        pauseWhileHolding(m_bench.window.get());
        QCOMPARE(bar->geometry(), QRect(0, kViewHeight - barHeight, 320, barHeight));
    }

    // An answer of six lines, sent with Enter from the input: the result page takes the whole view
    // once the keyboard has gone, and the next subjective question's page ends on the one-line bar.
    void theResultPageTakesTheWholeViewAfterATallAnswer()
    {
        TeacherAskBoard *board = open(question(1, 3));
        GrowingTextView *input = board->textView();
        QWidget *bar = board->viBottom();
        const int oneLineBar = bar->height();
        input->setFocus();
        QTRY_VERIFY(input->hasFocus());
        pauseWhileHolding(m_bench.window.get());
        QTest::keyClicks(input, QStringLiteral("line 1"));
        for (int line = 2; line <= TeacherAskBoard::kMaxLines; ++line) {
            QTest::keyClick(input, Qt::Key_Return, Qt::ShiftModifier);
            QTest::keyClicks(input, QStringLiteral("line %1").arg(line));
        }
        QVERIFY(bar->height() > oneLineBar + 80);
        QTest::keyClick(input, Qt::Key_Return);
        ClassroomBench::waitForReplies(board);
        QVERIFY(!bar->isVisible());
        pauseWhileHolding(m_bench.window.get());
        QCOMPARE(board->myWebView()->geometry(), QRect(0, 0, 320, kViewHeight));

        m_dispatch->handleReceiveMessage(question(1, 3, QStringLiteral("q-6")));
        pauseWhileHolding(m_bench.window.get());
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->geometry(), QRect(0, kViewHeight - oneLineBar, 320, oneLineBar));
        QCOMPARE(board->myWebView()->geometry(), QRect(0, 0, 320, bar->y()));
    }

    // Line by line the input grows up to six lines, the bar upwards with it, its buttons at its foot;
    // Shift+Return breaks the line, emptied it is one line again.
    void theInputGrowsUpToSixLines()
    {
        TeacherAskBoard *board = open(question(1, 3));
        GrowingTextView *input = board->textView();
        QWidget *bar = board->viBottom();
        const int bottom = bar->geometry().bottom();
        const int oneLine = input->height();
        const int lineStep = input->heightForLines(2) - oneLine;
        const int room = bar->height() - oneLine;
        input->setFocus();
        QTest::keyClicks(input, QStringLiteral("line 1"));
        for (int lines = 2; lines <= 7; ++lines) {
            QTest::keyClick(input, Qt::Key_Return, Qt::ShiftModifier);
            QTest::keyClicks(input, QStringLiteral("line %1").arg(lines));
            const int shown = std::min(lines, TeacherAskBoard::kMaxLines);
            QCOMPARE(input->height(), oneLine + (shown - 1) * lineStep);
            QCOMPARE(bar->geometry().bottom(), bottom);
            QCOMPARE(bar->height() - input->height(), room);
            QCOMPARE(board->photoButton()->geometry().bottom(), bar->height() - 1);
            QCOMPARE(board->sendButton()->geometry().bottom(), input->geometry().bottom());
        }
        QCOMPARE(m_bench.server.requestCount(kSave), 0);
        input->clear();
        QCOMPARE(input->height(), oneLine);
        QCOMPARE(bar->geometry().bottom(), bottom);
    }

    // Tab out of the question's page and the answer typed at once: the engine hands the keyboard on
    // a moment after the Tab, and no key typed meanwhile is lost to the page it is leaving.
    void typingAtOnceAfterTabbingOutOfThePage()
    {
        TeacherAskBoard *board = open(question(1, 3));
        QSignalSpy loaded(board->myWebView(), &WebView::loadFinished);
        QVERIFY(loaded.wait(20000));
        QWidget *page = board->myWebView()->engineView();
        QWindow *window = board->window()->windowHandle();
        board->textView()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(page->isAncestorOf(QApplication::focusWidget()) || page->hasFocus());
        QTest::keyClick(window, Qt::Key_Tab);
        for (const char key : {'a', 'b', 'c', 'd', 'e'})
            QTest::keyClick(window, key);
        QTRY_VERIFY(board->textView()->hasFocus());
        QTRY_COMPARE(board->textView()->text(), QStringLiteral("abcde"));
    }

private:
    TeacherAskBoard *open(const QString &push)
    {
        m_dispatch->handleReceiveMessage(push);
        // The question slides in before the student answers it.
        pauseWhileHolding(m_bench.window.get());
        return qobject_cast<TeacherAskBoard *>(m_bench.root->top());
    }

    TestHome m_home;
    ClassroomBench m_bench;
    std::unique_ptr<PushDispatch> m_dispatch;
};

// The web engine shares its OpenGL contexts, which must be asked for before the application exists.
int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestTeacherAskBoard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_teacheraskboard.moc"
