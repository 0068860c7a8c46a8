#include "core/ClassMode.h"
#include "core/SceneNames.h"
#include "platform/SceneFactory.h"
#include "platform/TipsCenter.h"
#include "platform/WebView.h"
#include "support/TestHome.h"
#include "views/classroom/ClassroomBench.h"
#include "views/liveclass/ClassPageBench.h"
#include "views/liveclass/OnlineTestBoard.h"
#include "views/liveclass/PushDispatch.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using ClassPageBench::scriptValue;

namespace {

const QString kExamPage = ClassroomBench::path(OnlineTestBoard::kExamPath);
const QString kBarrier = ClassroomBench::path(QStringLiteral("app/exam/barrier.html"));

QString test(int cmd, const QString &record = QStringLiteral("ex-7"))
{
    return ClassPageBench::frame(3, {{"cmd", cmd}, {"examRecordId", record}});
}

// Holds the place of the answer card: made by its scene name, it keeps what the test screen hands it.
class AnswerCardStandIn : public Screen
{
    Q_OBJECT
    Q_PROPERTY(QString examRecordId MEMBER m_examRecordId)
    Q_PROPERTY(bool isOnlineEnter MEMBER m_isOnlineEnter)
public:
    QString m_examRecordId;
    bool m_isOnlineEnter = false;
};

} // namespace

// The teacher's test as a school page: handed in by the page or ended by the teacher, it is submitted
// by the page's own function and followed by the answer card five seconds later.
class TestOnlineTestBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_bench.isReady());
        SceneFactory::registerScene(SceneFactory::kMain, SceneNames::AnswerCardBoard,
                                    [] { return new AnswerCardStandIn; });
        m_bench.server.setReply(kExamPage, FakeReply::json(ClassPageBench::page("exam", "commitAnswer"))
                                               .withContentType("text/html; charset=utf-8"));
        m_bench.server.setReply(kBarrier, FakeReply::json("<html></html>").withContentType("text/html"));
    }

    void init()
    {
        ClassMode::shared() = ClassMode();
        m_dispatch = std::make_unique<PushDispatch>();
    }

    void cleanup()
    {
        m_bench.root->popToFirst(false);
        m_dispatch.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TipsCenter::instance().dismissTips();
        m_bench.server.clearRequests();
    }

    // The page is the school's, fetched without the session; each appearance asks for it anew.
    void theTestPageIsShownInFront()
    {
        OnlineTestBoard *board = start();
        QVERIFY(board);
        QCOMPARE(board->title(), QStringLiteral("测验"));
        QVERIFY(board->navItems().leftImage.isEmpty());
        QVERIFY(ClassMode::shared().isTestMode);
        const RecordedRequest request = m_bench.server.requests(kExamPage).last();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.query.toString(QUrl::FullyEncoded), QStringLiteral("machineType=phone&examRecordId=ex-7&id=1024"));
        QVERIFY(request.header("sessionId").isEmpty());
        // The views' creation and the appearance both ask; the second load is the one that stays.
        QCOMPARE(board->myWebView()->requestedUrl(), QUrl(m_bench.server.url(kExamPage) + "?" + request.query.toString(QUrl::FullyEncoded)));

        // A second start while the test is shown keeps the page and its answers.
        m_dispatch->handleReceiveMessage(test(1, QStringLiteral("ex-9")));
        QCOMPARE(board->dictExam().text("examRecordId"), QStringLiteral("ex-9"));
        QVERIFY(board->myWebView()->requestedUrl().query().contains(QStringLiteral("ex-7")));

        m_bench.root->push(new Screen, false);
        QVERIFY(!ClassMode::shared().isTestMode);
        QVERIFY(!board->isExit());
    }

    // The page reports completion: its answers are submitted in the page it shows, and the card opens
    // after five seconds on the test clock.
    void handingInSubmitsOnceThenOpensTheCard()
    {
        OnlineTestBoard *board = start();
        const QUrl shown = board->myWebView()->url();
        board->myWebView()->runScript(QStringLiteral("handIn()"));
        QTRY_VERIFY_WITH_TIMEOUT(ClassMode::shared().isTestResultShow, 10000);
        QVERIFY(board->isShow());
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("正在加载..."));
        // The completion address does not replace the page, whose submit ran once.
        QCOMPARE(scriptValue(board->myWebView(), QStringLiteral("window.commits")).toInt(), 1);
        QCOMPARE(board->myWebView()->url(), shown);

        // A second report in the same appearance changes nothing.
        board->myWebView()->runScript(QStringLiteral("handIn(); barrier(1)"));
        QTRY_COMPARE_WITH_TIMEOUT(m_bench.server.requestCount(kBarrier), 1, 10000);
        QCOMPARE(scriptValue(board->myWebView(), QStringLiteral("window.commits")).toInt(), 1);

        Clock::advance(OnlineTestBoard::kResultDelayMs - 1);
        QCOMPARE(cards().size(), 0);
        Clock::advance(1);
        QCOMPARE(cards().size(), 1);
        QCOMPARE(m_bench.root->top(), cards().first());
        QCOMPARE(cards().first()->m_examRecordId, QStringLiteral("ex-7"));
        QVERIFY(cards().first()->m_isOnlineEnter);
        QVERIFY(!TipsCenter::instance().isShowing());
        QVERIFY(!ClassMode::shared().isTestMode);
        QVERIFY(ClassMode::shared().isTestResultShow);
    }

    // The teacher's end push makes the page submit; cmd 2 also keeps the page's own report from
    // scheduling a second card, any other end does not.
    void theTeachersEndSubmitsAndOpensTheCard_data()
    {
        QTest::addColumn<int>("cmd");
        QTest::addColumn<int>("commits");
        QTest::addColumn<int>("cardCount");
        QTest::addColumn<bool>("resultShow");
        QTest::newRow("end, report ignored") << 2 << 1 << 1 << false;
        QTest::newRow("other end, report counts too") << 3 << 2 << 2 << true;
    }

    void theTeachersEndSubmitsAndOpensTheCard()
    {
        QFETCH(int, cmd);
        QFETCH(int, commits);
        QFETCH(int, cardCount);
        QFETCH(bool, resultShow);
        OnlineTestBoard *board = start();
        m_dispatch->handleReceiveMessage(test(cmd));
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("正在加载..."));
        QCOMPARE(board->myWebView()->requestedUrl().query().contains(QStringLiteral("ex-7")), true);
        board->myWebView()->runScript(QStringLiteral("handIn(); barrier(2)"));
        QTRY_COMPARE_WITH_TIMEOUT(m_bench.server.requestCount(kBarrier), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(scriptValue(board->myWebView(), QStringLiteral("window.commits")).toInt(), commits, 10000);
        QCOMPARE(ClassMode::shared().isTestResultShow, resultShow);
        Clock::advance(OnlineTestBoard::kResultDelayMs);
        QCOMPARE(cards().size(), cardCount);
        QCOMPARE(scriptValue(board->myWebView(), QStringLiteral("window.commits")).toInt(), commits);
    }

    // Over the card, the teacher's next pushes: a test the student handed in has its end push dropped
    // once; after the teacher's own end, the next start shows the new test's page at once.
    void theNextTestAfterTheCard_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("handed in: the end push is dropped") << "handIn()" << QStringList{test(2), test(1, "ex-8")};
        QTest::newRow("ended by the teacher") << "" << QStringList{test(1, "ex-8")};
    }

    void theNextTestAfterTheCard()
    {
        QFETCH(QString, ending);
        QFETCH(QStringList, after);
        OnlineTestBoard *board = start();
        if (ending.isEmpty())
            m_dispatch->handleReceiveMessage(test(2));
        else
            board->myWebView()->runScript(ending);
        QTRY_VERIFY_WITH_TIMEOUT(TipsCenter::instance().isLoading(), 10000);
        Clock::advance(OnlineTestBoard::kResultDelayMs);
        QCOMPARE(cards().size(), 1);
        const int pageRequests = m_bench.server.requestCount(kExamPage);

        QSignalSpy loaded(board->myWebView(), &WebView::loadFinished);
        m_dispatch->handleReceiveMessage(after.first());
        if (after.size() > 1) {
            QCOMPARE(m_bench.root->top(), cards().first());
            QVERIFY(!ClassMode::shared().isTestResultShow);
            m_dispatch->handleReceiveMessage(after.last());
        }
        QCOMPARE(m_bench.root->top(), board);
        QVERIFY(ClassMode::shared().isTestMode);
        QVERIFY(board->myWebView()->requestedUrl().query().contains(QStringLiteral("ex-8")));
        QTRY_COMPARE_WITH_TIMEOUT(m_bench.server.requestCount(kExamPage), pageRequests + 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty() && loaded.last().first().toBool(), 20000);
        QCOMPARE(scriptValue(board->myWebView(), QStringLiteral("window.commits")).toInt(), 0);
        // A fresh appearance: the page's report counts again.
        board->myWebView()->runScript(QStringLiteral("handIn()"));
        QTRY_VERIFY_WITH_TIMEOUT(ClassMode::shared().isTestResultShow, 10000);
    }

    // Only the completion address is refused; every other load goes ahead.
    void theDecisionRefusesOnlyTheCompletionAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("handled");
        QTest::newRow("completion") << "veltis://exam?action=saveResult" << false << true;
        QTest::newRow("completion with more") << "veltis://exam?action=saveResult&score=9" << false << true;
        QTest::newRow("another action") << "veltis://exam?action=other" << true << false;
        QTest::newRow("a school page") << "http://127.0.0.1:9/school/app/exam/next.action" << true << false;
    }

    void theDecisionRefusesOnlyTheCompletionAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        QFETCH(bool, handled);
        OnlineTestBoard *board = start();
        QCOMPARE(board->shouldStartLoad(QUrl(address)), allowed);
        QCOMPARE(board->isShow(), handled);
        QCOMPARE(ClassMode::shared().isTestResultShow, handled);
        QCOMPARE(TipsCenter::instance().isLoading(), handled);
    }

private:
    // The test screen in front for test ex-7, its page loaded.
    OnlineTestBoard *start()
    {
        m_dispatch->handleReceiveMessage(test(1));
        auto *board = qobject_cast<OnlineTestBoard *>(m_bench.root->top());
        if (!board)
            return nullptr;
        if (!QTest::qWaitFor([&] { return scriptValue(board->myWebView(), "typeof handIn").toString() == "function"; },
                             30000))
            qWarning("the test page did not load");
        return board;
    }

    QList<AnswerCardStandIn *> cards() const
    {
        QList<AnswerCardStandIn *> found;
        for (Screen *screen : m_bench.root->screens()) {
            if (auto *card = qobject_cast<AnswerCardStandIn *>(screen))
                found.append(card);
        }
        return found;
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
    TestOnlineTestBoard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_onlinetestboard.moc"
