/*
 * Sends teacher pushes, as JSON text, through PushDispatch::handleReceiveMessage. It then checks
 * which class screens stand on the root ScreenStack, what payload each screen holds, and the flags
 * in the shared ClassMode. In the helpers, FLAG 2 is a live-class page, 3 a test, 4 a question, 99
 * the end of class and 0 carries a group id. Each test starts from a fresh ClassMode, window,
 * stack with a plain root screen, and dispatch. Removed screens go only when deferred deletes are
 * flushed, which several tests use to check which screens survive.
 */
#include "app/AppScenes.h"
#include "app/MainBoard.h"
#include "core/ClassMode.h"
#include "core/ResourceDownload.h"
#include "core/SceneNames.h"
#include "platform/Clock.h"
#include "platform/SceneFactory.h"
#include "platform/Screen.h"
#include "platform/ScreenStack.h"
#include "platform/FileCache.h"
#include "support/TestDocuments.h"
#include "support/TestHome.h"
#include "views/liveclass/OnListenBoard.h"
#include "views/liveclass/OnlineTestBoard.h"
#include "views/liveclass/PushDispatch.h"
#include "views/liveclass/TeacherAskBoard.h"

#include <QJsonDocument>
#include <QLabel>
#include <QTest>

namespace {

// It has no Q_OBJECT, so its meta-object is Screen's and classesOnRoot lists it as "Screen".
class PlainScreen : public Screen
{
};

// FLAG is inserted last, so it replaces any FLAG in rest. The JSON is compact, which lets
// wrongShapesAreNoPayload match the exact text "FLAG":2.
QString frame(const QJsonValue &flag, const QJsonObject &rest = {})
{
    QJsonObject message = rest;
    message.insert("FLAG", flag);
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

// Cached before the tests: the live-class screens open it without a download.
const QString kDocument = QStringLiteral("http://127.0.0.1:9/r.pdf");

QString page(int number, const QJsonValue &flag = 2)
{
    // The server sends the resource as JSON text inside the frame.
    const QJsonObject resource{{"resExtName", "pdf"}, {"playUrlIos", kDocument}, {"pageNo", number}};
    return frame(flag, {{"SUBJECT", QString::fromUtf8(QJsonDocument(resource).toJson(QJsonDocument::Compact))}});
}

// Test and question pushes carry SUBJECT as an object with a cmd, unlike pages, whose SUBJECT is
// JSON text.
QString test(int cmd)
{
    return frame(3, {{"SUBJECT", QJsonObject{{"cmd", cmd}, {"examRecordId", "ex-7"}}}});
}

QString question(int cmd)
{
    return frame(4, {{"SUBJECT", QJsonObject{{"cmd", cmd}, {"questionRecordId", "q-3"}, {"questionType", 1}}}});
}

const QString kEnd = frame(99);

} // namespace

// The teacher's pushes against the class screens on the root stack, as the student meets them.
class TestPushDispatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // The cached PDF has five pages, so every page number the rows push exists.
        FileCache::instance().write(ResourceDownload::cacheKey(kDocument),
                                    TestDocuments::pdf({"1", "2", "3", "4", "5"}));
        AppScenes::registerAll();
        // The window is never shown, so nothing slides and the stack is settled after every push; the
        // class's own timers wait for the test.
        Clock::useManualClock(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    }

    void init()
    {
        // ClassMode is shared across the process, so each test resets it; otherwise modes left by
        // one test would steer the next.
        ClassMode::shared() = ClassMode();
        m_window = std::make_unique<QWidget>();
        m_main = new PlainScreen;
        m_root = new ScreenStack(SceneFactory::kRootStack, m_main, m_window.get());
        m_dispatch = std::make_unique<PushDispatch>();
        // Placeholder that stays unless a push carries a group id the dispatch accepts; groupId
        // compares against it.
        m_gid = QStringLiteral("L-1");
        m_dispatch->setGroupIdSink([this](const QString &gid) { m_gid = gid; });
    }

    void cleanup()
    {
        // The window owns the stack and its screens. The flush then deletes the screens given to
        // deleteLater, so none outlive the test.
        m_dispatch.reset();
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void stackFollowsTheFlags_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<int>("shownPage"); // of the live-class screen in front; 0: none in front

        const QString main = "Screen", listen = SceneNames::OnListenBoard, exam = SceneNames::OnlineTestBoard,
                      ask = SceneNames::TeacherAskBoard;
        QTest::newRow("class start") << QStringList{page(1)} << QStringList{main, listen} << 1;
        QTest::newRow("flag as text") << QStringList{page(1, "2")} << QStringList{main, listen} << 1;
        QTest::newRow("page turn stays on the screen") << QStringList{page(1), page(4)} << QStringList{main, listen} << 4;
        QTest::newRow("test over the class") << QStringList{page(1), test(1)} << QStringList{main, listen, exam} << 0;
        // A new page over a test removes the test and brings back the class screen beneath it,
        // showing the new page.
        QTest::newRow("page under the test comes back with the new page")
            << QStringList{page(1), test(1), page(5)} << QStringList{main, listen} << 5;
        QTest::newRow("question over the test") << QStringList{page(1), test(1), question(1)}
                                                << QStringList{main, listen, exam, ask} << 0;
        QTest::newRow("test under the question comes back")
            << QStringList{page(1), test(1), question(1), test(2)} << QStringList{main, listen, exam} << 0;
        // With no class screen yet, the class start goes on top of the test.
        QTest::newRow("class start over a test alone") << QStringList{test(1), page(2)}
                                                       << QStringList{main, exam, listen} << 2;
        QTest::newRow("end of class") << QStringList{page(1), test(1), kEnd} << QStringList{main} << 0;
        QTest::newRow("end of class with nothing open") << QStringList{kEnd} << QStringList{main} << 0;
        // Flags 1, 5, 6 and text that is not a number open nothing.
        QTest::newRow("unknown flags") << QStringList{frame(5), frame(6), frame(1), frame("x")} << QStringList{main} << 0;
    }

    void stackFollowsTheFlags()
    {
        QFETCH(QStringList, messages);
        QFETCH(QStringList, stack);
        QFETCH(int, shownPage);
        for (const QString &message : messages)
            m_dispatch->handleReceiveMessage(message);
        QCOMPARE(classesOnRoot(), stack);
        if (shownPage) {
            QCOMPARE(m_root->top(), m_dispatch->onListen());
            QCOMPARE(m_dispatch->onListen()->dictMessage().integer("pageNo"), shownPage);
            // The page jump waits on the manual clock, so the clock is moved by kPageJumpMs before
            // the viewer is asked for its page.
            Clock::advance(OnListenBoard::kPageJumpMs);
            const PdfPageView *viewer = m_dispatch->onListen()->viewer();
            QVERIFY(viewer);
            QCOMPARE(viewer->currentPage(), shownPage);
        }
    }

    // The live-class screen below a test is handed the push rather than a twin that is never seen.
    void pushUnderATestReachesTheScreenAlreadyThere()
    {
        m_dispatch->handleReceiveMessage(page(1));
        Screen *first = m_root->top();
        m_dispatch->handleReceiveMessage(test(1));
        // Opening a test takes the class out of class mode; the page push must restore it and
        // leave test mode.
        QVERIFY(!ClassMode::shared().isOnClassMode);
        m_dispatch->handleReceiveMessage(page(5));
        QCOMPARE(m_root->top(), first);
        QCOMPARE(m_dispatch->onListen(), first);
        QVERIFY(ClassMode::shared().isOnClassMode);
        QVERIFY(!ClassMode::shared().isTestMode);
        // The flush shows that no second OnListenBoard was made and only dropped later.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m_root->findChildren<OnListenBoard *>().size(), 1);
    }

    void pushesToTheScreenInFrontReachIt()
    {
        m_dispatch->handleReceiveMessage(page(1));
        OnListenBoard *listen = m_dispatch->onListen();
        QJsonObject drawing{{"type", "line"}};
        // pageNo sent as text and the INFO drawing are both kept as sent in dictMessage.
        m_dispatch->handleReceiveMessage(frame(2, {{"SUBJECT", QJsonObject{{"pageNo", "3"}}}, {"INFO", drawing}}));
        QCOMPARE(m_root->screens(), (QList<Screen *>{m_main, listen}));
        QCOMPARE(m_dispatch->onListen(), listen);
        QCOMPARE(listen->dictMessage().text("pageNo"), QStringLiteral("3"));
        QCOMPARE(listen->dictMessage().value("INFO"), QJsonValue(drawing));

        m_dispatch->handleReceiveMessage(test(1));
        OnlineTestBoard *exam = m_dispatch->onlineTest();
        m_dispatch->handleReceiveMessage(test(2));
        QCOMPARE(m_root->screens(), (QList<Screen *>{m_main, listen, exam}));
        QCOMPARE(exam->dictExam().integer("cmd"), 2);
        QVERIFY(ClassMode::shared().isTestMode);

        m_dispatch->handleReceiveMessage(question(1));
        TeacherAskBoard *ask = m_dispatch->teacherAsk();
        m_dispatch->handleReceiveMessage(question(2));
        QCOMPARE(m_root->screens(), (QList<Screen *>{m_main, listen, exam, ask}));
        QCOMPARE(ask->dictQuestion().integer("cmd"), 2);
        QVERIFY(ClassMode::shared().isQuestionMode);

        // The same test and question screens serve every test and question.
        QPointer<OnlineTestBoard> keptExam = exam;
        QPointer<TeacherAskBoard> keptAsk = ask;
        m_dispatch->handleReceiveMessage(kEnd);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(keptExam && keptAsk);
        m_dispatch->handleReceiveMessage(test(1));
        QCOMPARE(m_root->top(), keptExam.data());
        QCOMPARE(keptExam->dictExam().text("examRecordId"), QStringLiteral("ex-7"));
    }

    // The screen of the class that ended goes later than the next class start; it must not end the
    // new class's mode as it goes.
    void classStartsInARow()
    {
        m_dispatch->handleReceiveMessage(page(1));
        // QPointer shows when the earlier board is deleted, without keeping it alive.
        QPointer<Screen> earlier = m_dispatch->onListen();
        m_dispatch->handleReceiveMessage(page(2));
        QCOMPARE(m_root->screens(), (QList<Screen *>{m_main, earlier}));
        QCOMPARE(m_dispatch->onListen()->dictMessage().integer("pageNo"), 2);

        m_dispatch->handleReceiveMessage(kEnd);
        QVERIFY(!ClassMode::shared().isOnClassMode);
        m_dispatch->handleReceiveMessage(page(1));
        QVERIFY(ClassMode::shared().isOnClassMode);
        QVERIFY(m_dispatch->onListen() != earlier);
        // It is still alive until deferred deletes run, and its removal must leave class mode on
        // for the new board.
        QVERIFY(earlier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(earlier.isNull());
        QVERIFY(ClassMode::shared().isOnClassMode);
        OnListenBoard *current = m_dispatch->onListen();
        QCOMPARE(current->dictMessage().integer("pageNo"), 1);
        m_dispatch->handleReceiveMessage(page(2));
        QCOMPARE(current->dictMessage().integer("pageNo"), 2);
        QCOMPARE(m_root->screens(), (QList<Screen *>{m_main, current}));
    }

    void snapshotNoteHoldsPagesOff()
    {
        m_dispatch->handleReceiveMessage(page(1));
        // Pushing the note board turns on screenshot mode; while it is on, page pushes are not
        // applied and the board keeps page 1.
        m_root->push(SceneFactory::make<Screen>(SceneFactory::kMain, SceneNames::AddClipNoteBoard), false);
        QVERIFY(ClassMode::shared().isOnClassMode && ClassMode::shared().isScreenShots);
        m_dispatch->handleReceiveMessage(page(2));
        QCOMPARE(m_root->depth(), 3);
        QCOMPARE(m_dispatch->onListen()->dictMessage().integer("pageNo"), 1);

        m_root->pop(false);
        QVERIFY(!ClassMode::shared().isScreenShots);
        // Popping the note board sets isPush, after which the next page reaches the board in front
        // again.
        QVERIFY(ClassMode::shared().isPush);
        m_dispatch->handleReceiveMessage(page(3));
        QCOMPARE(m_root->depth(), 2);
        QCOMPARE(m_dispatch->onListen()->dictMessage().integer("pageNo"), 3);
    }

    void handedInTestDropsOneTestPush_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::newRow("no class") << QStringList{};
        // The flag has to hold across an end of class as well.
        QTest::newRow("across an end of class") << QStringList{page(1), test(1), kEnd};
    }

    void handedInTestDropsOneTestPush()
    {
        QFETCH(QStringList, before);
        for (const QString &message : before)
            m_dispatch->handleReceiveMessage(message);
        const int depth = m_root->depth();
        // With the flag set, one test push is dropped and the flag cleared; the next test push
        // opens the test screen.
        m_dispatch->setIsTestResultShow(true);
        m_dispatch->handleReceiveMessage(test(1));
        QCOMPARE(m_root->depth(), depth);
        QVERIFY(!m_dispatch->isTestResultShow());
        m_dispatch->handleReceiveMessage(test(1));
        QCOMPARE(m_root->top(), m_dispatch->onlineTest());

        // In front, the test screen takes its pushes whatever the flag says, and coming back to the
        // front (from its answer card) clears it.
        m_dispatch->setIsTestResultShow(true);
        m_dispatch->handleReceiveMessage(test(2));
        QCOMPARE(m_root->top(), m_dispatch->onlineTest());
        QCOMPARE(m_dispatch->onlineTest()->dictExam().integer("cmd"), 2);
        m_root->push(new PlainScreen, false);
        m_root->pop(false);
        QVERIFY(!m_dispatch->isTestResultShow());
    }

    void groupId_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("gid");
        // The id is taken from text or a number when FLAG reads 0. Zero, an absent id, an object,
        // a missing or non-scalar FLAG and unparsable text all leave m_gid at its placeholder.
        QTest::newRow("text") << frame(0, {{"GID", "12"}}) << "12";
        QTest::newRow("number") << frame(0, {{"GID", 12}}) << "12";
        QTest::newRow("flag as text") << frame("0", {{"GID", "12"}}) << "12";
        QTest::newRow("zero text") << frame(0, {{"GID", "0"}}) << "L-1";
        QTest::newRow("zero number") << frame(0, {{"GID", 0}}) << "L-1";
        QTest::newRow("absent") << frame(0) << "L-1";
        QTest::newRow("object") << frame(0, {{"GID", QJsonObject{{"a", 1}}}}) << "L-1";
        QTest::newRow("no flag") << QString(R"({"GID":"12"})") << "L-1";
        QTest::newRow("flag as list") << QString(R"({"FLAG":[0],"GID":"12"})") << "L-1";
        QTest::newRow("unparsable") << QString("{\"FLAG\":0,\"GID\":\"12\"") << "L-1";
    }

    void groupId()
    {
        QFETCH(QString, message);
        QFETCH(QString, gid);
        m_dispatch->handleReceiveMessage(message);
        QCOMPARE(m_gid, gid);
    }

    // Nothing the socket hands over may crash the dispatch; a payload of the wrong kind is no payload.
    void wrongShapesAreNoPayload_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("opens");
        // A top-level value that is not an object, or a FLAG that is an object, opens nothing.
        // With FLAG 2, a SUBJECT that is neither an object nor JSON text of one opens the board
        // with an empty payload.
        QTest::newRow("array") << QString(R"([{"FLAG":2,"SUBJECT":{"pageNo":1}}])") << false;
        QTest::newRow("number") << QString("2") << false;
        QTest::newRow("text") << QString(R"("FLAG")") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("flag as object") << QString(R"({"FLAG":{"v":2}})") << false;
        QTest::newRow("subject number") << frame(2, {{"SUBJECT", 7}}) << true;
        QTest::newRow("subject array") << frame(2, {{"SUBJECT", QJsonArray{1, 2}}}) << true;
        QTest::newRow("subject broken text") << frame(2, {{"SUBJECT", "{pageNo:"}}) << true;
        QTest::newRow("subject text holding an array") << frame(2, {{"SUBJECT", "[1]"}}) << true;
        QTest::newRow("subject absent, drawing only") << frame(2, {{"INFO", QJsonObject{{"type", "line"}}}}) << true;
    }

    void wrongShapesAreNoPayload()
    {
        QFETCH(QString, message);
        QFETCH(bool, opens);
        m_dispatch->handleReceiveMessage(message);
        // Depth 1 is the plain root alone; 2 means the class board was opened.
        QCOMPARE(m_root->depth(), opens ? 2 : 1);
        if (opens)
            QVERIFY(m_dispatch->onListen()->dictMessage().isEmpty());
        // The same shapes in class mode, and for tests and questions.
        m_dispatch->handleReceiveMessage(message);
        if (opens)
            QVERIFY(m_dispatch->onListen()->dictMessage().isEmpty());
        // Only messages whose text contains "FLAG":2 change; the rest are sent again as they were.
        QString asTest = message;
        asTest.replace(QLatin1String("\"FLAG\":2"), QLatin1String("\"FLAG\":3"));
        m_dispatch->handleReceiveMessage(asTest);
        m_dispatch->handleReceiveMessage(asTest);
        // onlineTest is null when no test screen was made, so the payload is checked only if one
        // exists.
        if (m_dispatch->onlineTest())
            QVERIFY(m_dispatch->onlineTest()->dictExam().isEmpty());
    }

    // After a fresh login the main screen stands over the sign-in screens, which the end of class
    // must leave alone.
    void endOfClassStopsAtTheMainScreen()
    {
        // The shared main board goes over the plain root, as after a fresh login.
        MainBoard *main = MainBoard::createSharedInstance();
        m_root->push(main, false);
        m_dispatch->handleReceiveMessage(page(1));
        m_dispatch->handleReceiveMessage(question(1));
        m_dispatch->handleReceiveMessage(kEnd);
        // Only the class screens above the main board are removed.
        QCOMPARE(m_root->screens(), (QList<Screen *>{m_main, main}));
        QVERIFY(!ClassMode::shared().isOnClassMode && !ClassMode::shared().isQuestionMode);
    }

private:
    // Class names from the bottom up, without namespace prefixes, so they compare with the
    // SceneNames strings in the rows.
    QStringList classesOnRoot() const
    {
        QStringList names;
        for (Screen *screen : m_root->screens())
            names.append(QString::fromLatin1(screen->metaObject()->className()).section("::", -1));
        return names;
    }

    TestHome m_home;
    std::unique_ptr<QWidget> m_window;
    Screen *m_main = nullptr;
    ScreenStack *m_root = nullptr;
    std::unique_ptr<PushDispatch> m_dispatch;
    QString m_gid;
};

QTEST_MAIN(TestPushDispatch)
#include "tst_pushdispatch.moc"
