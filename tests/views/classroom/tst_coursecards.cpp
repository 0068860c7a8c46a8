/*
 * Exercises the classroom course cards against a fake server whose lecture handler builds each
 * course's lectures from the course id and can hold a reply back per course. Each test starts from
 * a fresh screen holding a resource popup owner, the cards and a list view with three courses of
 * 0, 3 and 12 lectures, so rows 0, 1 and 2 map to those courses. Tests select rows, then read row
 * and card heights, the lecture buttons and the requests the server recorded. Cleanup waits out
 * pending replies before the screen is popped.
 */
#include "platform/ListView.h"
#include "platform/RemoteImageView.h"
#include "platform/TextLabel.h"
#include "platform/TipsCenter.h"
#include "support/TestHome.h"
#include "views/classroom/ClassroomBench.h"
#include "views/classroom/CourseCards.h"
#include "views/classroom/CourseCell.h"
#include "views/classroom/DownloadPopupView.h"
#include "views/classroom/ResourcePopups.h"
#include "widgets/BaseButton.h"

#include <QJsonArray>
#include <QTest>

namespace {

// Paths are resolved once against the bench, so the handlers and the request lookups below use the
// same keys.
const QString kLectures = ClassroomBench::path(CourseCards::kLecturesPath);
const QString kVideos = ClassroomBench::path(ResourcePopups::kVideosPath);
const QString kHandouts = ClassroomBench::path(ResourcePopups::kHandoutsPath);
const QString kBoardClass = ResourcePopups::ownerClass(ResourcePopups::Owner::Curriculum);

// Course "c-<n>" has n lectures, with ids "c-<n>/<i>".
QJsonArray lecturesOf(const QString &courseId)
{
    QJsonArray list;
    // The lecture count is the id after its first two characters: "c-12" gives 12 lectures,
    // "c-12/1" to "c-12/12", and "c-0" gives none. An id whose tail is no number also gives 0
    // lectures.
    const int count = courseId.mid(2).toInt();
    for (int i = 1; i <= count; ++i)
        list.append(QJsonObject{{"id", QStringLiteral("%1/%2").arg(courseId).arg(i)}, {"courseId", courseId},
                                {"orderNum", i}, {"teacherId", "t-9"}});
    return list;
}

RecordList courses(const QStringList &ids)
{
    QJsonArray list;
    // courseCharacters carries the lecture count as text, and only "c-3" is marked as the user's
    // own course, so only row 1 should show the badge.
    for (const QString &id : ids)
        list.append(QJsonObject{{"id", id}, {"courseName", QStringLiteral("课程") + id}, {"beginDate", "20260907"},
                                {"endDate", "20270115"}, {"courseCharacters", id.mid(2)}, {"isMyCourse", id == "c-3"}});
    return RecordList(list);
}

} // namespace

// The course cards: their heights open and closed, one open at a time, each course's lectures
// fetched once and kept in the course they were asked for, and the lecture buttons' resource lists.
class TestCourseCards : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_bench.isReady()); }

    void init()
    {
        // Delays are cleared first, so a delay set by one test does not slow the next.
        m_lectureDelays.clear();
        m_bench.server.setHandler(kLectures, [this](const RecordedRequest &request) {
            const QString id = request.field(QStringLiteral("courseId"));
            FakeReply reply = FakeReply::envelope(lecturesOf(id));
            // The reply is held back by the milliseconds stored for the asked course. QHash::value
            // gives 0 for a course with no entry, so replies come at once unless a test inserts a
            // delay.
            return reply.delayed(m_lectureDelays.value(id));
        });
        m_screen = new Screen;
        m_popups = new ResourcePopups(m_screen, ResourcePopups::Owner::Curriculum);
        m_cards = new CourseCards(m_screen, kBoardClass, m_popups);
        // Signals the screen receives under the board's class name are passed on to the cards'
        // handler.
        m_screen->onSignals(kBoardClass, [this](const UiSignal &signal) { m_cards->handle(signal); });
        m_bench.root->push(m_screen, false);
        auto *list = new ListView(m_screen);
        list->setGeometry(m_screen->rect());
        list->show();
        // The list fills the whole screen and is given to the cards before setCourses fills it
        // with rows for c-0, c-3 and c-12.
        m_cards->setListView(list);
        m_cards->setCourses(courses({"c-0", "c-3", "c-12"}));
    }

    void cleanup()
    {
        // Pending lecture replies are drained while the cards still exist, before the screen is
        // popped and the recorded requests are cleared.
        ClassroomBench::waitForReplies(m_cards);
        m_bench.root->popToFirst(false);
        TipsCenter::instance().dismissTips();
        m_bench.server.clearRequests();
    }

    void aCardShowsItsCourse()
    {
        CourseCell *cell = m_cards->cell(1);
        QVERIFY(cell);
        QCOMPARE(cell->title()->text(), QStringLiteral("课程c-3"));
        // The record's begin and end dates are expected dotted and joined by a tilde. The count
        // label is expected to carry the 3 that courseCharacters holds for c-3.
        QCOMPARE(cell->dates()->text(), QStringLiteral("2026.09.07~2027.01.15"));
        QCOMPARE(cell->count()->text(), QStringLiteral("共3讲"));
        QVERIFY(cell->badge()->isVisibleTo(cell));
        QVERIFY(!m_cards->cell(0)->badge()->isVisibleTo(m_cards->cell(0)));
        // A row that is not selected keeps the closed height.
        QCOMPARE(m_cards->listView()->rowRect(1).height(), CourseCell::kClosedRowHeight);
    }

    void anOpenCardListsItsLectures_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("rowHeight");
        QTest::addColumn<int>("cardHeight");
        // Open heights grow by 50 per lecture from a base of 78 for the row and 69 for the card:
        // c-3's three lectures give a row of 228 and a card of 219.
        QTest::newRow("no lectures") << 0 << 78 << 69;
        QTest::newRow("three lectures") << 1 << 78 + 150 << 69 + 150;
    }

    void anOpenCardListsItsLectures()
    {
        QFETCH(int, row);
        QFETCH(int, rowHeight);
        QFETCH(int, cardHeight);
        m_cards->listView()->selectRow(row);
        // Lectures come from the server, so the row height is polled until the reply has opened
        // the card.
        QTRY_COMPARE(m_cards->listView()->rowRect(row).height(), rowHeight);
        CourseCell *cell = m_cards->cell(row);
        QVERIFY(cell->isSelected());
        QCOMPARE(cell->card()->height(), cardHeight);
        // The lecture count is recovered from the card height: (219 - 69) / 50 = 3 for c-3, and 0
        // for c-0.
        const int lectures = (cardHeight - 69) / 50;
        QCOMPARE(cell->playButtons().size(), lectures);
        QCOMPARE(cell->downloadButtons().size(), lectures);
        QVERIFY(cell->lectureArea());
        for (int i = 0; i < lectures; ++i) {
            // Each lecture takes a 50-pixel line, with the play button at x 66 and the download
            // button at x 168, both 92 wide. The third lecture's buttons sit at y 100.
            QCOMPARE(cell->playButtons().at(i)->geometry(), QRect(66, 50 * i, 92, 50));
            QCOMPARE(cell->downloadButtons().at(i)->geometry(), QRect(168, 50 * i, 92, 50));
        }
        // The other cards stay closed.
        for (int other = 0; other < 3; ++other) {
            if (other != row)
                QCOMPARE(m_cards->listView()->rowRect(other).height(), CourseCell::kClosedRowHeight);
        }
    }

    void oneCardOpensAtATimeAndKnownLecturesAreKept()
    {
        ListView *list = m_cards->listView();
        list->selectRow(1);
        // Opening c-3 waits on its lectures, so both the index and the cell's selected state are
        // polled.
        QTRY_COMPARE(m_cards->selIndex(), 1);
        QTRY_VERIFY(m_cards->cell(1)->isSelected());
        list->selectRow(2);
        // Opening c-12 closes c-3. Once its 12 lectures arrive, the row is 78 + 600 = 678 high.
        QTRY_COMPARE(list->rowRect(2).height(), 78 + 50 * 12);
        QCOMPARE(list->rowRect(1).height(), CourseCell::kClosedRowHeight);
        QVERIFY(!m_cards->cell(1)->isSelected());
        // Tapping the open card closes it.
        list->selectRow(2);
        // Selecting the row that is already open closes it at once and leaves no index selected.
        QCOMPARE(m_cards->selIndex(), -1);
        QCOMPARE(list->rowRect(2).height(), CourseCell::kClosedRowHeight);
        // Two requests so far: one for c-3 and one for c-12.
        QCOMPARE(m_bench.server.requestCount(kLectures), 2);

        // Opening a course again needs no request: it opens at once.
        list->selectRow(1);
        // c-3's lectures are kept from the first request, so the row is at full height without
        // waiting, and waiting afterwards adds no request.
        QCOMPARE(list->rowRect(1).height(), 78 + 150);
        ClassroomBench::waitForReplies(m_cards);
        QCOMPARE(m_bench.server.requestCount(kLectures), 2);
        const RecordedRequest first = m_bench.server.requests(kLectures).first();
        // A lecture request carries only the id field and the course id.
        QCOMPARE(first.fieldNames(), (QStringList{"id", "courseId"}));
        QCOMPARE(first.field("courseId"), QStringLiteral("c-3"));
    }

    void lecturesGoToTheCourseTheyWereAskedFor()
    {
        // c-12's reply is held back 300 ms, so when row 2 and then row 1 are selected, c-3's reply
        // arrives before c-12's.
        m_lectureDelays.insert(QStringLiteral("c-12"), 300);
        ListView *list = m_cards->listView();
        list->selectRow(2);
        list->selectRow(1);
        QTRY_COMPARE(list->rowRect(1).height(), 78 + 150);
        ClassroomBench::waitForReplies(m_cards);

        // The late reply fills its own course, and the card open by then stays the one shown.
        const CourseRecord slow = m_cards->courses().at(2);
        // The late reply is stored, with all 12 lectures, in the course at index 2, the one its
        // request named.
        QCOMPARE(slow.courseChar().size(), 12);
        QCOMPARE(slow.courseChar().at(0).text("id"), QStringLiteral("c-12/1"));
        QCOMPARE(CourseRecord(m_cards->courses().at(1)).courseChar().size(), 3);
        // Selection and the open card stay on row 1. The late reply neither reopens row 2 nor
        // rebuilds row 1's buttons.
        QCOMPARE(m_cards->selIndex(), 1);
        QCOMPARE(list->rowRect(1).height(), 78 + 150);
        QCOMPARE(list->rowRect(2).height(), CourseCell::kClosedRowHeight);
        QCOMPARE(m_cards->cell(1)->playButtons().size(), 3);
    }

    void lectureButtonsAskForTheLecturesResources_data()
    {
        QTest::addColumn<bool>("play");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("tip");
        // Status 0 answers with one resource row. Status 1 expects the failure's own message as
        // the tip, while status 2 expects a fixed tip for each button kind instead.
        QTest::newRow("recorded lessons") << true << 0 << QString();
        QTest::newRow("handouts") << false << 0 << QString();
        QTest::newRow("no recorded lesson") << true << 2 << QStringLiteral("此讲暂时没有轻课件");
        QTest::newRow("no handout") << false << 2 << QStringLiteral("此讲暂时没有课件可供下载");
        QTest::newRow("server failure") << false << 1 << QStringLiteral("出错了");
    }

    void lectureButtonsAskForTheLecturesResources()
    {
        QFETCH(bool, play);
        QFETCH(int, status);
        QFETCH(QString, tip);
        // Play buttons ask the videos path and download buttons the handouts path.
        const QString path = play ? kVideos : kHandouts;
        const QJsonArray rows{QJsonObject{{"name", "第二讲"}, {"resExtName", "pdf"}, {"resUrl", "http://127.0.0.1:9/x"}}};
        m_bench.server.setReply(path, status == 0 ? FakeReply::envelope(rows)
                                                  : FakeReply::failure(status, QStringLiteral("出错了")));
        m_cards->listView()->selectRow(1);
        QTRY_VERIFY(m_cards->cell(1) && m_cards->cell(1)->isSelected());
        CourseCell *cell = m_cards->cell(1);
        (play ? cell->playButtons() : cell->downloadButtons()).at(1)->click();
        // Replies are awaited on the popups object, where the resource request is expected to be
        // sent from.
        ClassroomBench::waitForReplies(m_popups);

        const QList<RecordedRequest> sent = m_bench.server.requests(path);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().fieldNames(), (QStringList{"id", "courseId", "courseSchedId"}));
        QCOMPARE(sent.first().field("courseId"), QStringLiteral("c-3"));
        // The second button (index 1) names lecture "c-3/2", because lecture ids count from 1.
        QCOMPARE(sent.first().field("courseSchedId"), QStringLiteral("c-3/2"));
        QCOMPARE(TipsCenter::instance().currentText(), tip);
        DownloadPopupView *popup = play ? m_popups->videoPopupView() : m_popups->downloadPopupView();
        // A popup exists only when the server answered with rows, and then it is shown with its
        // top at 0.
        QCOMPARE(bool(popup), status == 0);
        if (popup) {
            QVERIFY(popup->isVisible());
            QCOMPARE(popup->geometry().top(), 0);
        }
    }

private:
    TestHome m_home;
    ClassroomBench m_bench;
    // Reply delay in milliseconds by course id, read by the lecture handler set in init.
    QHash<QString, int> m_lectureDelays;
    Screen *m_screen = nullptr;
    ResourcePopups *m_popups = nullptr;
    CourseCards *m_cards = nullptr;
};

QTEST_MAIN(TestCourseCards)
#include "tst_coursecards.moc"
