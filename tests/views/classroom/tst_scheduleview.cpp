/*
 * Exercises ScheduleView on a ClassroomBench with the clock held at kNow. Each test fills a
 * freshly built view through setArrayCourse and setSelDate and calls loadContent. It then reads
 * back the period labels, lecture blocks and free bands by geometry, checks colours as drawn by
 * grab(), and checks which screen a click on a SignalButton pushes onto the bench's stack. Rows
 * are 35 pixels tall beside a 35-pixel index column in a 320-pixel-wide view, which rowsRect and
 * every pixel probe rely on. cleanup deletes the view and pops back to the first screen, so each
 * test starts at stack depth 1.
 */
#include "platform/KeyboardFocus.h"
#include "platform/ListView.h"
#include "platform/SignalButton.h"
#include "platform/TextLabel.h"
#include "support/TestHome.h"
#include "support/UserPause.h"
#include "views/classroom/ClassroomBench.h"
#include "views/classroom/ScheduleParts.h"
#include "views/classroom/ScheduleView.h"

#include <QLabel>
#include <QTest>

#include <cmath>

namespace {
using Spans = QList<QPoint>; // x = first period, y = last period

// Every test runs with the manual clock at this moment, and the date rows below are built by
// adding to it.
const QDateTime kNow(QDate(2026, 12, 14), QTime(9, 30));

// Gives the expected geometry of a block or band: it starts right of the 35-pixel index column,
// fills the remaining 285 pixels, and takes 35 pixels per period. For example, span {3, 4} gives
// QRect(35, 70, 285, 70).
QRect rowsRect(const QPoint &span)
{
    return QRect(35, 35 * (span.x() - 1), 320 - 35, 35 * (span.y() - span.x() + 1));
}

// Lectures over the given periods; a negative first period leaves both fields out.
RecordList lectures(const Spans &spans)
{
    RecordList list;
    for (const QPoint &span : spans) {
        ScheduleEntry entry = ClassroomBench::lecture(span.x(), span.y());
        // Only the first period is tested, so {-1, -1} lists a lecture with no period fields at
        // all.
        if (span.x() < 0) {
            entry.remove("classNumBegin");
            entry.remove("classNumEnd");
        }
        list.append(entry);
    }
    return list;
}

} // namespace

// The timetable grid: rows, lecture blocks and free bands, the current lecture, and what each control
// opens.
class TestScheduleView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_bench.isReady()); }

    void init()
    {
        // The clock is set before the view is built, so everything the view computes sees kNow;
        // currentLectureIsGreen sets it again for each row.
        Clock::useManualClock(kNow);
        m_view = new ScheduleView(m_bench.window.get());
        // The view is 408 pixels tall, less than the 420 pixels of twelve rows, so the grid can
        // scroll.
        m_view->setGeometry(0, 110, 320, 408);
        m_view->show();
    }

    void cleanup()
    {
        // Each test gets a view built afresh in init, and popToFirst removes any screen a click
        // pushed.
        delete m_view;
        m_bench.root->popToFirst(false);
    }

    void rowsBlocksAndBands_data()
    {
        QTest::addColumn<Spans>("listed");
        QTest::addColumn<int>("rows");
        QTest::addColumn<Spans>("blocks");
        QTest::addColumn<Spans>("bands");

        // The grid has at least 12 rows, and bands fill every period that no lecture covers.
        QTest::newRow("no lectures") << Spans{} << 12 << Spans{} << Spans{{1, 12}};
        QTest::newRow("3-4 and 7-8") << Spans{{3, 4}, {7, 8}} << 12 << Spans{{3, 4}, {7, 8}}
                                     << Spans{{1, 2}, {5, 6}, {9, 12}};
        QTest::newRow("adjacent") << Spans{{3, 4}, {5, 6}} << 12 << Spans{{3, 4}, {5, 6}} << Spans{{1, 2}, {7, 12}};
        // Overlapping lectures keep both blocks; only the free periods outside their union become
        // bands.
        QTest::newRow("overlapping") << Spans{{3, 5}, {4, 6}} << 12 << Spans{{3, 5}, {4, 6}}
                                     << Spans{{1, 2}, {7, 12}};
        QTest::newRow("one inside another") << Spans{{2, 9}, {3, 4}} << 12 << Spans{{2, 9}, {3, 4}}
                                            << Spans{{1, 1}, {10, 12}};
        // Blocks stay in listing order, while bands are worked out in period order.
        QTest::newRow("unsorted") << Spans{{7, 8}, {3, 4}} << 12 << Spans{{7, 8}, {3, 4}}
                                  << Spans{{1, 2}, {5, 6}, {9, 12}};
        QTest::newRow("14 periods") << Spans{{1, 2}, {13, 14}} << 14 << Spans{{1, 2}, {13, 14}} << Spans{{3, 12}};
        // The row count comes from the largest last period, 14, not from the last-listed lecture,
        // and period 11 is the only gap.
        QTest::newRow("longest not last") << Spans{{12, 14}, {1, 10}} << 14 << Spans{{12, 14}, {1, 10}}
                                          << Spans{{11, 11}};
        QTest::newRow("last ends at 10") << Spans{{1, 10}} << 12 << Spans{{1, 10}} << Spans{{11, 12}};
        // The grid stops at 100 rows, so the second lecture is cut to periods 95 to 100.
        QTest::newRow("150 periods") << Spans{{1, 2}, {95, 150}} << 100 << Spans{{1, 2}, {95, 100}}
                                     << Spans{{3, 94}};
        // Dropped are a first period of 0, a first period after the last, missing period fields,
        // and a lecture wholly past period 100; only {3, 4} stays.
        QTest::newRow("unusable periods skipped")
            << Spans{{0, 2}, {5, 3}, {-1, -1}, {101, 102}, {3, 4}} << 12 << Spans{{3, 4}} << Spans{{1, 2}, {5, 12}};
    }

    void rowsBlocksAndBands()
    {
        QFETCH(Spans, listed);
        QFETCH(int, rows);
        QFETCH(Spans, blocks);
        QFETCH(Spans, bands);
        m_view->setArrayCourse(lectures(listed));
        m_view->setSelDate(kNow);
        m_view->loadContent();

        // Labels are zero-padded to two digits; with 12 rows the last label sits at y 385 and the
        // content is 420 pixels high.
        QCOMPARE(m_view->indexLabels().size(), rows);
        QCOMPARE(m_view->indexLabels().first()->text(), QStringLiteral("01"));
        QCOMPARE(m_view->indexLabels().last()->text(), QString::number(rows));
        if (rows > 9)
            QCOMPARE(m_view->indexLabels().at(8)->text(), QStringLiteral("09"));
        QCOMPARE(m_view->indexLabels().last()->geometry(), QRect(0, 35 * (rows - 1), 35, 35));
        QCOMPARE(m_view->scrollArea()->contentSize().height(), 35 * rows);

        QCOMPARE(m_view->blocks().size(), blocks.size());
        for (int i = 0; i < blocks.size(); ++i)
            QCOMPARE(m_view->blocks().at(i)->geometry(), rowsRect(blocks.at(i)));
        QCOMPARE(m_view->bands().size(), bands.size());
        for (int i = 0; i < bands.size(); ++i)
            QCOMPARE(m_view->bands().at(i)->geometry(), rowsRect(bands.at(i)));
    }

    // Ten thousand lectures: the first hundred get their blocks, the rest are logged and dropped.
    void lecturesPastTheGridAreDropped()
    {
        Spans listed;
        // i % 100 + 1 cycles through periods 1 to 100, so the first hundred entries cover each
        // period once and the rest repeat them.
        for (int i = 0; i < 10000; ++i)
            listed.append(QPoint(i % 100 + 1, i % 100 + 1));
        // The expected warning is registered before the call that logs it, and it names the 9900
        // entries beyond the first 100.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("9900 entries past the first 100")));
        m_view->setArrayCourse(lectures(listed));
        m_view->setSelDate(kNow);
        m_view->loadContent();
        QCOMPARE(m_view->indexLabels().size(), ScheduleView::kMaxRows);
        QCOMPARE(m_view->blocks().size(), ScheduleView::kMaxBlocks);
        // The last kept block is the hundredth entry, period 100; with every period covered, no
        // band is left.
        QCOMPARE(m_view->blocks().last()->geometry(), rowsRect({100, 100}));
        QVERIFY(m_view->bands().isEmpty());
        // Counting all ScheduleBlock children shows that no widget exists for the dropped entries.
        QCOMPARE(m_view->findChildren<ScheduleBlock *>().size(), ScheduleView::kMaxBlocks);
    }

    void aNewDayLeavesNothingOfTheLast()
    {
        // The grid keeps its pieces from one reply to the next: what the day before showed must not
        // stay (a roll call, a green period, a lecture, a band, rows past the new day's).
        RecordList busy;
        // Under way at 09:30, and the user is its assistant; its block is the one the next day reuses.
        ScheduleEntry assisted = ClassroomBench::lecture(1, 2);
        assisted.set("signAssistantId", "1024");
        busy.append(assisted);
        const QString day = kNow.toString("yyyyMMdd");
        busy.append(ClassroomBench::lecture(4, 5, day, "10:00", "11:35"));
        busy.append(ClassroomBench::lecture(7, 8, day, "14:00", "15:40"));
        busy.append(ClassroomBench::lecture(10, 14, day, "19:00", "22:00"));
        RecordList quiet;
        quiet.append(ClassroomBench::lecture(3, 4, QStringLiteral("20261215")));
        m_view->setSelDate(kNow);

        // Only visible roll-call buttons count, so one left hidden on a reused block does not.
        const auto rollCalls = [this] {
            int shown = 0;
            for (SignalButton *button : m_view->findChildren<SignalButton *>())
                shown += button->isVisible() && button->accessibleName() == QStringLiteral("点名");
            return shown;
        };
        // Samples each index cell two pixels in from its top-left corner, as drawn, and lists the
        // 1-based periods shown green.
        const auto greenPeriods = [this] {
            const QImage drawn = m_view->grab().toImage();
            QList<int> green;
            for (int i = 0; i < m_view->indexLabels().size(); ++i) {
                if (drawn.pixelColor(2, 35 * i + 2) == ScheduleView::periodGreen())
                    green.append(i + 1);
            }
            return green;
        };

        // Two rounds check the change in both directions: quiet after busy, and busy after quiet.
        for (int round = 0; round < 2; ++round) {
            m_view->setArrayCourse(busy);
            m_view->loadContent();
            // The last busy lecture ends at period 14, so the grid grows past its 12 rows.
            QCOMPARE(m_view->indexLabels().size(), 14);
            QCOMPARE(m_view->blocks().size(), 4);
            QCOMPARE(rollCalls(), 1);
            QCOMPARE(greenPeriods(), (QList<int>{1, 2}));

            m_view->setArrayCourse(quiet);
            m_view->loadContent();
            QCOMPARE(m_view->indexLabels().size(), 12);
            // findChildren counts hidden widgets too, so pieces of the busy day must be gone or
            // reused, not merely hidden.
            QCOMPARE(m_view->findChildren<ScheduleBlock *>().size(), 1);
            // Lecture {3, 4} leaves bands over periods 1 to 2 and 5 to 12.
            QCOMPARE(m_view->findChildren<ScheduleBand *>().size(), 2);
            QCOMPARE(m_view->blocks().first()->geometry(), rowsRect({3, 4}));
            // The block must now speak for the quiet day's lecture and its check-in state.
            QCOMPARE(m_view->blocks().first()->accessibleName(), QStringLiteral("高等数学3，未签到"));
            QCOMPARE(rollCalls(), 0);
            QCOMPARE(greenPeriods(), QList<int>());
        }
    }

    void bandsFollowTheSelectedDay_data()
    {
        QTest::addColumn<QDateTime>("selected");
        QTest::addColumn<bool>("bands");

        // Bands show when no day is chosen, or for a selected moment from one hour before now
        // onwards: 3600 seconds back still counts, 3601 does not.
        QTest::newRow("no day chosen") << QDateTime() << true;
        QTest::newRow("today, set up an hour ago") << kNow.addSecs(-3600) << true;
        QTest::newRow("today, set up longer ago") << kNow.addSecs(-3601) << false;
        QTest::newRow("yesterday") << kNow.addDays(-1) << false;
        QTest::newRow("two days ahead") << kNow.addDays(2) << true;
    }

    void bandsFollowTheSelectedDay()
    {
        QFETCH(QDateTime, selected);
        QFETCH(bool, bands);
        // Lectures {3, 4} and {7, 8} leave three bands, {1, 2}, {5, 6} and {9, 12}, each with one
        // search button.
        m_view->setArrayCourse(lectures({{3, 4}, {7, 8}}));
        m_view->setSelDate(selected);
        m_view->loadContent();
        QCOMPARE(m_view->bands().size(), bands ? 3 : 0);
        int searches = 0;
        for (SignalButton *button : m_view->findChildren<SignalButton *>())
            searches += button->accessibleName() == QStringLiteral("找自习室");
        QCOMPARE(searches, bands ? 3 : 0);
        // Periods 1 and 2 are free: a band's grey there, else the grid's white.
        QCOMPARE(m_view->grab().toImage().pixelColor(40, 2), bands ? QColor(0xEC, 0xEC, 0xEC) : QColor(Qt::white));
    }

    void currentLectureIsGreen_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QList<int>>("green");

        const QString today = kNow.toString("yyyyMMdd");
        // A lecture is green from its first minute to its last minute inclusive, 08:00 to 09:40
        // here, and only when the list's day is today.
        QTest::newRow("under way") << QTime(9, 30) << today << QList<int>{1, 2};
        QTest::newRow("its last minute") << QTime(9, 40) << today << QList<int>{1, 2};
        QTest::newRow("its first minute") << QTime(8, 0) << today << QList<int>{1, 2};
        QTest::newRow("over") << QTime(9, 41) << today << QList<int>{};
        QTest::newRow("the second lecture") << QTime(10, 30) << today << QList<int>{3, 4, 5};
        QTest::newRow("another day's list") << QTime(9, 30) << QStringLiteral("20261215") << QList<int>{};
    }

    void currentLectureIsGreen()
    {
        QFETCH(QTime, now);
        QFETCH(QString, day);
        QFETCH(QList<int>, green);
        // The manual clock is set before loadContent, so the grid sees this row's time.
        Clock::useManualClock(QDateTime(kNow.date(), now));
        RecordList list;
        list.append(ClassroomBench::lecture(1, 2, day, "08:00", "09:40"));
        list.append(ClassroomBench::lecture(3, 5, day, "10:00", "11:35"));
        m_view->setArrayCourse(list);
        m_view->loadContent();
        QList<int> shown;
        // As drawn, not only as set: a colour lost on the way to the screen shows nothing.
        const QImage drawn = m_view->grab().toImage();
        for (int i = 0; i < m_view->indexLabels().size(); ++i) {
            const QColor color = drawn.pixelColor(2, 35 * i + 2);
            // Every index cell must show one of the two period colours, so a cell painted any
            // other way fails even when the green periods are right.
            QVERIFY(color == ScheduleView::periodGreen() || color == ScheduleView::periodGrey());
            if (color == ScheduleView::periodGreen())
                shown.append(i + 1);
        }
        QCOMPARE(shown, green);
    }

    void rollCallOnlyForTheAssistant_data()
    {
        QTest::addColumn<QString>("assistant");
        QTest::addColumn<bool>("shown");

        QTest::newRow("the user") << QStringLiteral("1024") << true;
        QTest::newRow("another student") << QStringLiteral("2048") << false;
        QTest::newRow("none") << QString() << false;
    }

    void rollCallOnlyForTheAssistant()
    {
        QFETCH(QString, assistant);
        QFETCH(bool, shown);
        ScheduleEntry entry = ClassroomBench::lecture(1, 2);
        // The none row leaves the field unset rather than empty, since QString() is null.
        if (!assistant.isNull())
            entry.set("signAssistantId", assistant);
        RecordList list;
        list.append(entry);
        m_view->setArrayCourse(list);
        m_view->loadContent();
        QCOMPARE(buttonNamed("点名") != nullptr, shown);
    }

    void controlsOpenTheirScreens_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QByteArray>("screen");
        QTest::addColumn<QByteArray>("property");

        // Each control is found by its accessible name or its title; the block's name carries the
        // course and its check-in state.
        QTest::newRow("block") << QStringLiteral("高等数学1，未签到") << QByteArray("ClassDetailBoard") << QByteArray("dictCourse");
        QTest::newRow("note") << QStringLiteral("写笔记") << QByteArray("PublishMediaBoard") << QByteArray("dictCourse");
        QTest::newRow("roll call") << QStringLiteral("点名") << QByteArray("CheckinBoard") << QByteArray("dictCourse");
        QTest::newRow("classroom") << QStringLiteral("教一101") << QByteArray("ClassRoomMapBoard")
                                   << QByteArray("classRoomDict");
        QTest::newRow("pin") << QStringLiteral("教室位置") << QByteArray("ClassRoomMapBoard") << QByteArray("classRoomDict");
    }

    void controlsOpenTheirScreens()
    {
        QFETCH(QString, control);
        QFETCH(QByteArray, screen);
        QFETCH(QByteArray, property);
        ScheduleEntry entry = ClassroomBench::lecture(1, 2);
        entry.set("signAssistantId", "1024");
        RecordList list;
        list.append(entry);
        m_view->setArrayCourse(list);
        m_view->loadContent();
        SignalButton *button = buttonNamed(control);
        QVERIFY(button);
        button->click();
        Screen *top = m_bench.root->top();
        // Depth 2 means exactly one screen was pushed over the first.
        QCOMPARE(m_bench.root->depth(), 2);
        QCOMPARE(top->metaObject()->className(), screen);
        // The very record the grid holds: a change made there shows here.
        QVERIFY(top->property(property).value<Record>().sameAs(entry));
    }

    void theNoteButtonTakesItsWholeArea_data()
    {
        QTest::addColumn<QString>("teacher");
        QTest::newRow("short teacher's line") << QStringLiteral("王");
        // The classroom and its pin then reach under the note button.
        QTest::newRow("long teacher's line") << QStringLiteral("欧阳司马上官");
    }

    // Clicks through the window anywhere on the note button, its lower half under the teacher's line
    // included, write a note; beside it they open the lecture.
    void theNoteButtonTakesItsWholeArea()
    {
        QFETCH(QString, teacher);
        ScheduleEntry entry = ClassroomBench::lecture(1, 2);
        entry.set("teacherName", teacher);
        RecordList list;
        list.append(entry);
        m_view->setArrayCourse(list);
        m_view->loadContent();
        SignalButton *note = buttonNamed("写笔记");
        QVERIFY(note);
        // 40 wide and 70 high, the full height of a two-period lecture at 35 pixels a period.
        QCOMPARE(note->size(), QSize(40, 70));
        QWidget *window = m_bench.window.get();
        const QRect area = note->rect();
        // The five points are the note's corners and centre, in its own coordinates.
        QList<QPoint> inside{area.topLeft(), area.topRight(), area.center(), area.bottomLeft(), area.bottomRight()};
        // Where the block's texts (and, with a long teacher's line, the classroom and its pin) lie over it.
        int overlaps = 0;
        // Each visible direct child of the block that overlaps the note adds the centre of that
        // overlap, in note coordinates, as one more point.
        for (QWidget *piece : note->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            const QRect common = piece->geometry() & note->geometry();
            if (piece != note && piece->isVisible() && !common.isEmpty()) {
                inside.append(common.center() - note->pos());
                ++overlaps;
            }
        }
        // The short teacher's line must give at least two overlaps, the block's texts; the long
        // one must give at least three.
        QVERIFY(overlaps >= (teacher.size() > 1 ? 3 : 2));
        // One pixel left and right of the bottom corners lies outside the note but still on the
        // block.
        const QList<QPoint> beside{area.bottomLeft() - QPoint(1, 0), area.bottomRight() + QPoint(1, 0)};
        for (const QPoint &at : inside + beside) {
            // Clicks go through the window handle, so whichever widget lies under the point
            // receives them, even where a label lies on top.
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, note->mapTo(window, at));
            QCOMPARE(m_bench.root->depth(), 2);
            QCOMPARE(m_bench.root->top()->metaObject()->className(),
                     QByteArray(inside.contains(at) ? "PublishMediaBoard" : "ClassDetailBoard"));
            QVERIFY(m_bench.root->top()->property("dictCourse").value<Record>().sameAs(entry));
            // The stack goes back to the first screen before the next point, so each click starts
            // from depth 1.
            m_bench.root->popToFirst(false);
            // The next touch comes once the screen the last one opened has slid in.
            pauseForInput(m_bench.window.get());
        }
    }

    void searchHandsOverTheChosenDay_data()
    {
        QTest::addColumn<QDateTime>("selected");
        QTest::addColumn<QString>("strDate");

        QTest::newRow("no day chosen") << QDateTime() << QString();
        QTest::newRow("a day ahead") << kNow.addDays(1) << QStringLiteral("20261215");
    }

    void searchHandsOverTheChosenDay()
    {
        QFETCH(QDateTime, selected);
        QFETCH(QString, strDate);
        // strDate is expected to be empty when no day is chosen, and the chosen day as yyyyMMdd
        // otherwise.
        m_view->setSelDate(selected);
        m_view->loadContent();
        SignalButton *search = buttonNamed("找自习室");
        QVERIFY(search);
        search->click();
        QCOMPARE(m_bench.root->top()->metaObject()->className(), QByteArray("SelfStudyRoomBoard"));
        QCOMPARE(m_bench.root->top()->property("strDate").toString(), strDate);
    }

    // The small grey texts read against their ground: the teacher on the white block, the invitation
    // on the free band, at 4.5:1 or more.
    void greyTextsAreReadable()
    {
        RecordList list;
        list.append(ClassroomBench::lecture(3, 4));
        m_view->setArrayCourse(list);
        m_view->setSelDate(kNow);
        m_view->loadContent();
        const TextLabel *teacher = nullptr;
        const TextLabel *invitation = nullptr;
        for (const TextLabel *label : m_view->findChildren<TextLabel *>()) {
            // The teacher label is found by its ending, the invitation by its whole text.
            if (label->text().endsWith(QStringLiteral("老师")))
                teacher = label;
            else if (label->text() == QStringLiteral("空挡啦！找个自习室去！"))
                invitation = label;
        }
        QVERIFY(teacher && invitation);
        QVERIFY2(contrast(teacher->textColor(), Qt::white) >= 4.5, qPrintable(teacher->textColor().name()));
        // The band's ground comes from its palette's Window colour, pinned to the grey that the
        // bands test samples.
        const QColor band = m_view->bands().first()->palette().color(QPalette::Window);
        QCOMPARE(band, QColor(0xEC, 0xEC, 0xEC));
        QVERIFY2(contrast(invitation->textColor(), band) >= 4.5, qPrintable(invitation->textColor().name()));
    }

    void pictureControlsAreNamed()
    {
        ScheduleEntry entry = ClassroomBench::lecture(3, 4);
        entry.set("signAssistantId", "1024");
        RecordList list;
        list.append(entry);
        m_view->setArrayCourse(list);
        m_view->setSelDate(kNow);
        m_view->loadContent();
        // Picture-only controls have no title, so they must carry an accessible name.
        for (SignalButton *button : m_view->findChildren<SignalButton *>())
            QVERIFY(!button->accessibleName().isEmpty() || !button->title().isEmpty());
        // The check-in icon is a picture only: its state is heard with the lecture.
        QCOMPARE(m_view->blocks().first()->accessibleName(), QStringLiteral("高等数学3，未签到"));
    }

    // Periods reaching below the view make the grid a stop of its own, before the periods: the keys
    // scroll it there, so it is named and shows the keyboard's frame.
    void theGridIsANamedFramedStop()
    {
        m_view->setArrayCourse(RecordList());
        m_view->setSelDate(kNow);
        m_view->loadContent();
        ListView *grid = m_view->scrollArea();
        QCOMPARE(grid->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(grid->accessibleName(), QStringLiteral("课表"));
        // The flag makes the focus frame paint as it would after a keyboard move; it is cleared
        // right after the grab so later tests draw without it.
        m_bench.window->setAttribute(Qt::WA_KeyboardFocusChange);
        grid->setFocus(Qt::TabFocusReason);
        const QImage shot = grid->grab().toImage();
        m_bench.window->setAttribute(Qt::WA_KeyboardFocusChange, false);
        // At x = 1, halfway down, the pixel lies on the frame's left edge.
        QCOMPARE(shot.pixelColor(1, shot.height() / 2), QColor::fromRgb(KeyboardFocus::kFrameRgb));
        QTest::keyClick(grid, Qt::Key_PageDown);
        // Twelve empty rows make 420 pixels inside a view 408 pixels tall, so PageDown has room to
        // scroll.
        QVERIFY(grid->contentOffset().y() > 0);
    }

private:
    // The contrast ratio of two colours, as the readability guidelines measure it.
    static double contrast(const QColor &a, const QColor &b)
    {
        // Each channel is linearised, then weighted into a relative luminance between 0 for black
        // and 1 for white.
        const auto luminance = [](const QColor &c) {
            // Values at or below 0.03928 use the linear segment; values above it use the power
            // curve.
            const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double la = luminance(a) + 0.05;
        const double lb = luminance(b) + 0.05;
        // 0.05 is added to both values before dividing, so black against white gives 1.05 / 0.05 =
        // 21, the largest ratio, and two equal colours give 1.
        return std::max(la, lb) / std::min(la, lb);
    }

    // Returns the first button whose accessible name or title matches, in findChildren order, or
    // nullptr when none does.
    SignalButton *buttonNamed(const QString &name) const
    {
        for (SignalButton *button : m_view->findChildren<SignalButton *>()) {
            if (button->accessibleName() == name || button->title() == name)
                return button;
        }
        return nullptr;
    }

    // Declared before the bench, so it is built first and destroyed last.
    TestHome m_home;
    ClassroomBench m_bench;
    // Built in init and deleted in cleanup.
    ScheduleView *m_view = nullptr;
};

QTEST_MAIN(TestScheduleView)
#include "tst_scheduleview.moc"
