/*
 * Tests the my-courses board shown inside the me tab. It checks the course list the board fetches,
 * and the path from a course card's download button through the handout dialog to the credits
 * report and the document preview. initTestCase installs every fake server reply once, builds the
 * me board through SceneFactory and waits for the course fetch. The tests then share that one
 * board and its fetched state. cleanup dismisses every modal layer, empties the file cache and
 * forgets recorded requests, so each test starts with nothing open or downloaded.
 */
#include "app/MeBoard.h"
#include "core/SceneNames.h"
#include "core/SessionRecords.h"
#include "platform/DocumentPreview.h"
#include "platform/FileCache.h"
#include "platform/ListView.h"
#include "platform/ModalLayer.h"
#include "platform/SceneFactory.h"
#include "platform/TextLabel.h"
#include "platform/UserDefaults.h"
#include "support/TestDocuments.h"
#include "support/TestHome.h"
#include "views/classroom/ClassroomBench.h"
#include "views/classroom/CourseCards.h"
#include "views/classroom/CourseCell.h"
#include "views/classroom/DownloadPopupCell.h"
#include "views/classroom/DownloadPopupView.h"
#include "views/classroom/MyClassBoard.h"
#include "views/classroom/ResourcePopups.h"
#include "widgets/BaseButton.h"

#include <QDir>
#include <QJsonArray>
#include <QTest>

namespace {

const QString kCourses = ClassroomBench::path(MyClassBoard::kCoursesPath);
const QString kLectures = ClassroomBench::path(CourseCards::kLecturesPath);
const QString kHandouts = ClassroomBench::path(ResourcePopups::kHandoutsPath);
const QString kCredits = ClassroomBench::path(DownloadPopupCell::kCreditsPath);
// Path on the fake server that serves the handout's bytes; the handout's resUrl points here.
const QString kFile = QStringLiteral("files/handout.pdf");

} // namespace

// My courses inside the me tab: its course list, and its handouts, whose preview covers the main
// screen and whose credits report names the teacher only from what the lecture screen stored.
class TestMyClassBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_bench.isReady());
        m_bench.server.setReply(kCourses, FakeReply::envelope(QJsonArray{
                                              QJsonObject{{"id", "c-201"}, {"courseName", QStringLiteral("数据结构")},
                                                          {"courseCharacters", "1"}, {"isMyCourse", true}},
                                              QJsonObject{{"id", "c-410"}, {"courseName", QStringLiteral("软件工程")},
                                                          {"courseCharacters", "0"}, {"isMyCourse", false}}}));
        m_bench.server.setReply(kLectures, FakeReply::envelope(QJsonArray{
                                               QJsonObject{{"id", "L-1"}, {"courseId", "c-201"}, {"teacherId", "t-31"}}}));
        m_bench.server.setReply(kHandouts, FakeReply::envelope(QJsonArray{QJsonObject{
                                               {"name", QStringLiteral("第一章")}, {"resExtName", "pdf"},
                                               {"resUrl", m_bench.server.url(kFile)}}}));
        m_bench.server.setReply(kFile, TestDocuments::reply(TestDocuments::pdf()));
        m_bench.server.setReply(kCredits, FakeReply::json(QJsonObject{{"STATUS", "0"}}));
        // The stub opener reports success without launching anything on the desktop.
        DocumentPreview::setDesktopOpenerForTesting([](const QUrl &) { return true; });

        m_me = SceneFactory::make<MeBoard>(SceneFactory::kCode, SceneNames::MeBoard);
        QVERIFY(m_me);
        m_bench.root->push(m_me, false);
        // The board is reached through the me board's classCtrl, exactly as the me tab embeds it.
        m_board = qobject_cast<MyClassBoard *>(m_me->classCtrl());
        QVERIFY(m_board);
        ClassroomBench::waitForReplies(m_board);
    }

    void cleanup()
    {
        while (ModalLayer *layer = ModalLayer::topOf(m_bench.window.get()))
            layer->dismiss(false);
        // Dismissal may finish asynchronously, so this waits until no layer remains on the window.
        QTRY_VERIFY(!ModalLayer::topOf(m_bench.window.get()));
        QDir(FileCache::instance().folder()).removeRecursively();
        m_bench.server.clearRequests();
    }

    void theMeTabShowsTheCourses()
    {
        QCOMPARE(m_board->geometry(), m_me->contentView()->rect());
        QCOMPARE(m_board->myTableView()->geometry(), m_me->contentView()->rect());
        QCOMPARE(m_board->myTableView()->rowCount(), 2);
        QCOMPARE(m_board->cards()->cell(0)->title()->text(), QStringLiteral("数据结构"));
        const QList<RecordedRequest> sent = m_bench.server.requests(kCourses);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().fieldNames(), QStringList{"id"});
        QCOMPARE(sent.first().header("sessionId"), QByteArray("SESSION-1"));
        // Fetched once, when its views were built; showing it again fetches nothing.
        m_board->sendEvent(Screen::WILL_APPEAR);
        ClassroomBench::waitForReplies(m_board);
        // Reappearing sends no second course request; the single one came from building the views
        // in initTestCase.
        QCOMPARE(m_bench.server.requestCount(kCourses), 1);
    }

    // The report names the teacher of the lecture whose handouts the lecture screen listed last, and
    // no teacher before that screen ever stored one.
    void aHandoutDownloadReportsTheStoredTeacher_data()
    {
        // An empty value means the teachers key is removed and nothing is stored in its place.
        QTest::addColumn<QString>("stored");   // the stored lecture's teacherId; empty: nothing stored
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("teaId");
        QTest::newRow("nothing stored") << QString() << QStringList{"stuId"} << QString();
        // The report carries teaId only when a lecture record with a teacherId is stored.
        QTest::newRow("a lecture stored") << QStringLiteral("t-77") << QStringList{"stuId", "teaId"} << QStringLiteral("t-77");
    }

    void aHandoutDownloadReportsTheStoredTeacher()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, fields);
        QFETCH(QString, teaId);
        UserDefaults::instance().remove(SessionKeys::teachers);
        if (!stored.isEmpty()) {
            Record lecture;
            lecture.set("teacherId", stored);
            UserDefaults::instance().setRecord(SessionKeys::teachers, lecture);
        }
        openHandouts();
        // A failing QTRY inside openHandouts only returns from the helper, so the test must stop
        // here itself.
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(m_board->resources()->downloadPopupView());
        DownloadPopupView *popup = m_board->resources()->downloadPopupView();
        QCOMPARE(popup->parentWidget(), m_board);
        // The dialog is parented to the board and placed at y -40, above its top edge.
        QCOMPARE(popup->geometry().top(), -40);
        QVERIFY(popup->isMyClass());

        popup->myTableView()->selectRow(0);
        QTRY_COMPARE(m_bench.server.requestCount(kCredits), 1);
        const RecordedRequest report = m_bench.server.requests(kCredits).first();
        // The field list, not just the values, is compared, so an empty teaId must be left out
        // instead of sent blank.
        QCOMPARE(report.fieldNames(), fields);
        QCOMPARE(report.field("stuId"), QStringLiteral("1024"));
        QCOMPARE(report.field("teaId"), teaId);
        // The download never stores a lecture of its own.
        QCOMPARE(UserDefaults::instance().contains(SessionKeys::teachers), !stored.isEmpty());

        // The downloaded handout opens over the main screen, not inside the tab.
        QTRY_COMPARE(popup->cell(0)->status()->text(), QStringLiteral("已下载"));
        // Selecting the row again after the download finishes opens the cached file instead of
        // downloading.
        popup->myTableView()->selectRow(0);
        ModalLayer *layer = ModalLayer::topOf(m_bench.window.get());
        QVERIFY(layer);
        // The preview layer is presented by the root's top screen, which puts it over the main
        // screen instead of inside the tab.
        QCOMPARE(layer->presenter(), m_bench.root->top());
        QVERIFY(qobject_cast<DocumentPreview *>(layer->content()));
        popup->closeButton()->click();
        // Closing sends the close signal, and the board is expected to remove the dialog.
        QTRY_VERIFY(!m_board->resources()->downloadPopupView());
    }

private:
    void openHandouts()
    {
        CourseCards *cards = m_board->cards();
        // Card 0 may already be selected from an earlier test; selecting it again could toggle it
        // off.
        if (cards->selIndex() != 0) {
            cards->listView()->selectRow(0);
            // Selection may take a while to expand the card, so this waits up to 5000 ms.
            QTRY_COMPARE_WITH_TIMEOUT(cards->cell(0) && cards->cell(0)->isSelected(), true, 5000);
        }
        // The download buttons appear only once the selected card has loaded its lectures.
        QTRY_VERIFY(cards->cell(0) && !cards->cell(0)->downloadButtons().isEmpty());
        cards->cell(0)->downloadButtons().first()->click();
    }

    TestHome m_home;
    ClassroomBench m_bench;
    MeBoard *m_me = nullptr;
    MyClassBoard *m_board = nullptr;
};

QTEST_MAIN(TestMyClassBoard)
#include "tst_myclassboard.moc"
