#include "core/ClassMode.h"
#include "platform/FileCache.h"
#include "platform/GrowingTextView.h"
#include "platform/NavBar.h"
#include "platform/PdfPageView.h"
#include "platform/TcpClientSocket.h"
#include "platform/TipsCenter.h"
#include "platform/WebView.h"
#include "support/FakeSocketServer.h"
#include "support/TestDocuments.h"
#include "support/TestHome.h"
#include "support/UserPause.h"
#include "views/classroom/ClassroomBench.h"
#include "views/liveclass/ClassPageBench.h"
#include "views/liveclass/OnListenBoard.h"
#include "views/liveclass/OnlineTestBoard.h"
#include "views/liveclass/PaintView.h"
#include "views/liveclass/PushDispatch.h"
#include "views/liveclass/SocketData.h"
#include "views/liveclass/TeacherAskBoard.h"
#include "widgets/BaseButton.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

const QString kCourseware = QStringLiteral("files/courseware.pdf");
const QString kQuestionPage = ClassroomBench::path(TeacherAskBoard::kQuestionPath);
const QString kResultPage = ClassroomBench::path(TeacherAskBoard::kResultPath);
const QString kSave = ClassroomBench::path(TeacherAskBoard::kSavePath);
const QString kExamPage = ClassroomBench::path(OnlineTestBoard::kExamPath);
const QString kCard = ClassroomBench::path(QStringLiteral("app/exam/stu_get_answer_card.action"));
const QString kDraft = QStringLiteral("formula on page 2");

FakeReply html(const QByteArray &body)
{
    return FakeReply::json(body).withContentType("text/html; charset=utf-8");
}

QString className(const QObject *object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
}

} // namespace

using ClassPageBench::scriptValue;

// The class as the teacher drives it through the classroom socket and the student follows it: a
// question or a test comes and goes over the class, with or without the snapshot note open over it,
// and the teacher goes on with the pages.
class TestClassSequences : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_bench.isReady());
        QVERIFY(m_classroom.start());
        FakeHttpServer &school = m_bench.server;
        school.setReply(kCourseware, TestDocuments::reply(TestDocuments::solidPages(
                                         {QColor(40, 120, 200), QColor(250, 230, 120), QColor(120, 200, 120)})));
        school.setReply(kQuestionPage, html(ClassPageBench::page("question", "commitQuesAnswer")));
        school.setReply(kResultPage, html(ClassPageBench::page("result", "commitQuesAnswer")));
        school.setReply(kSave, FakeReply::envelope(QJsonObject{{"questionRecordId", "q-r"}}));
        school.setReply(kExamPage, html(ClassPageBench::page("exam", "commitAnswer")));
        school.setReply(kCard, FakeReply::envelope(QJsonObject{{"examName", QStringLiteral("随堂测验")}}));
        school.setReply(ClassroomBench::path(SocketData::kSocketInfoPath),
                        FakeReply::envelope(QJsonObject{{"host", "127.0.0.1"}, {"port", m_classroom.port()},
                                                        {"courseSchedId", "4711"}, {"id", "88"},
                                                        {"classRoomName", QStringLiteral("信息楼305")}}));
    }

    // Each sequence meets a client of its own, as the process's first: its test and question screens
    // are made anew, and the class-mode flags start as at launch.
    void init()
    {
        ClassMode::shared() = ClassMode();
        SocketData::resetSharedInstance();
        QSignalSpy connected(&m_classroom, &FakeSocketServer::clientConnected);
        SocketData::sharedInstance().connect();
        QTRY_COMPARE(connected.count(), 1);
        QTRY_VERIFY(SocketData::sharedInstance().socket()->isConnected());
    }

    void cleanup()
    {
        teacher(QJsonObject{{"FLAG", 99}});
        pauseForInput(m_bench.window.get());
        QCOMPARE(m_bench.root->depth(), 1);
        TipsCenter::instance().dismissTips();
        QDir(FileCache::instance().folder()).removeRecursively();
    }

    void cleanupTestCase() { SocketData::resetSharedInstance(); }

    // Once a question or a test is over, the teacher's next page takes the student back to what the
    // class screens covered: the class itself, or the snapshot note with its draft, which holds that
    // page for the class behind it; pages turned while the note is open are not for it.
    void thePageAfterAQuestionOrTestReturnsToWhatItCovered_data()
    {
        QTest::addColumn<bool>("test");
        QTest::addColumn<bool>("note");
        QTest::newRow("question over the class") << false << false;
        QTest::newRow("test and its answer card over the class") << true << false;
        QTest::newRow("question over the snapshot note") << false << true;
        QTest::newRow("test and its answer card over the snapshot note") << true << true;
    }

    void thePageAfterAQuestionOrTestReturnsToWhatItCovered()
    {
        QFETCH(bool, test);
        QFETCH(bool, note);
        teacher(page(1));
        auto *listen = qobject_cast<OnListenBoard *>(m_bench.root->top());
        QVERIFY(listen);
        QTRY_VERIFY(listen->viewer());
        QPointer<Screen> snapshot;
        if (note) {
            press(listen->snapshotButton());
            snapshot = m_bench.root->top();
            QCOMPARE(className(snapshot), QStringLiteral("AddClipNoteBoard"));
            auto *draft = snapshot->findChild<QLineEdit *>();
            QVERIFY(draft);
            pauseForInput(m_bench.window.get());
            draft->setFocus();
            QTest::keyClicks(draft, kDraft);
        }

        if (test)
            handInATest();
        else
            answerAQuestion();
        if (QTest::currentTestFailed())
            return;

        teacher(page(2));
        teacher(page(3));
        teacher(page(3, QJsonObject{{"action", 5}, {"viewWidth", 1024}, {"viewHeight", 630},
                                    {"trajectory", QJsonObject{{"colorHex", 5}, {"lineMode", "default_line"},
                                                               {"trajectoryWidth", 4},
                                                               {"serPointFs", QJsonArray{"{0, 0}", "{1024, 630}"}}}}}));
        pauseForInput(m_bench.window.get());
        Clock::advance(OnListenBoard::kPageJumpMs);

        if (!note) {
            QCOMPARE(m_bench.root->top(), listen);
            QCOMPARE(listen->viewer()->currentPage(), 3);
            QVERIFY(listen->paintCtrl());
            QCOMPARE(listen->paintCtrl()->paintView()->myallline().size(), 1);
            return;
        }
        QCOMPARE(m_bench.root->screens(), (QList<Screen *>{m_bench.root->first(), listen, snapshot}));
        QCOMPARE(snapshot->findChild<QLineEdit *>()->text(), kDraft);
        QVERIFY(ClassMode::shared().isScreenShots);
        // The first page went to the class; what came while the note was in front again did not.
        QCOMPARE(listen->dictMessage().integer("pageNo"), 2);
        QVERIFY(!listen->dictMessage().contains("INFO"));

        press(m_bench.root->navBar()->leftButton());
        QCOMPARE(m_bench.root->top(), listen);
        QCOMPARE(listen->viewer()->currentPage(), 2);
        // The class takes the pages again.
        teacher(page(3));
        Clock::advance(OnListenBoard::kPageJumpMs);
        QCOMPARE(listen->viewer()->currentPage(), 3);
    }

private:
    void answerAQuestion()
    {
        teacher(ClassPageBench::frame(4, {{"cmd", 1}, {"questionRecordId", "q-3"}, {"questionType", 3}}));
        TeacherAskBoard *ask = SocketData::sharedInstance().dispatch()->teacherAsk();
        QVERIFY(ask);
        QCOMPARE(m_bench.root->top(), ask);
        pauseForInput(m_bench.window.get());
        ask->textView()->setFocus();
        QTest::keyClicks(ask->textView(), QStringLiteral("a stack is last in, first out"));
        press(ask->sendButton());
        QTRY_COMPARE(m_bench.server.requestCount(kSave), 1);
        QTRY_VERIFY(ask->myWebView()->requestedUrl().path().endsWith(TeacherAskBoard::kResultPath));
        m_bench.server.clearRequests();
        teacher(ClassPageBench::frame(4, {{"cmd", 2}, {"questionRecordId", "q-3"}, {"questionType", 3}}));
        QCOMPARE(m_bench.root->top(), ask);
    }

    void handInATest()
    {
        teacher(ClassPageBench::frame(3, {{"cmd", 1}, {"examRecordId", "ex-7"}}));
        OnlineTestBoard *exam = SocketData::sharedInstance().dispatch()->onlineTest();
        QVERIFY(exam);
        QCOMPARE(m_bench.root->top(), exam);
        QVERIFY(QTest::qWaitFor(
            [&] { return scriptValue(exam->myWebView(), "typeof handIn").toString() == "function"; }, 30000));
        exam->myWebView()->runScript(QStringLiteral("handIn()"));
        QTRY_VERIFY_WITH_TIMEOUT(ClassMode::shared().isTestResultShow, 10000);
        Clock::advance(OnlineTestBoard::kResultDelayMs);
        QCOMPARE(className(m_bench.root->top()), QStringLiteral("AnswerCardBoard"));
        QTRY_COMPARE(m_bench.server.requestCount(kCard), 1);
        // The teacher's end of the test the student has handed in is not news to the card.
        teacher(ClassPageBench::frame(3, {{"cmd", 2}, {"examRecordId", "ex-7"}}));
        QCOMPARE(className(m_bench.root->top()), QStringLiteral("AnswerCardBoard"));
        QVERIFY(!ClassMode::shared().isTestResultShow);
    }

    QJsonObject page(int number, const QJsonObject &drawing = {}) const
    {
        const QJsonObject resource{{"resExtName", "pdf"}, {"playUrlIos", m_bench.server.url(kCourseware)},
                                   {"pageNo", number}};
        QJsonObject message{{"FLAG", 2},
                            {"SUBJECT", QString::fromUtf8(QJsonDocument(resource).toJson(QJsonDocument::Compact))}};
        if (!drawing.isEmpty())
            message.insert("INFO", drawing);
        return message;
    }

    // Sends one frame and waits until the student's side has acted on it: the group id frame behind it
    // is read, in order, only after it.
    void teacher(const QJsonObject &message)
    {
        const QString marker = QString::number(++m_frames);
        m_classroom.sendFrame(message);
        m_classroom.sendFrame(QJsonObject{{"FLAG", 0}, {"GID", marker}});
        // Generous: a page the web engine is loading can keep the window busy for a while.
        QTRY_COMPARE_WITH_TIMEOUT(SocketData::sharedInstance().strGid(), marker, 30000);
    }

    void teacher(const QString &frameText)
    {
        teacher(QJsonDocument::fromJson(frameText.toUtf8()).object());
    }

    void press(QAbstractButton *button)
    {
        pauseForInput(m_bench.window.get());
        QTest::mouseClick(button, Qt::LeftButton);
        pauseForInput(m_bench.window.get());
    }

    TestHome m_home;
    ClassroomBench m_bench;
    FakeSocketServer m_classroom;
    int m_frames = 0;
};

QTEST_MAIN(TestClassSequences)
#include "tst_classsequences.moc"
