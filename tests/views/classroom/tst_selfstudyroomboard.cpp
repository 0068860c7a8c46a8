/*
 * Drives the self-study room scene end to end against a fake server. Each test opens the board
 * through the scene factory, answers its period and search requests with canned replies, and
 * checks the pickers, tips, list rows and the map it pushes. init sets the default replies before
 * every test, and data-driven tests then override them. cleanup closes any alert, clears tips,
 * pops back to the first scene and forgets recorded requests, so each test counts only its own.
 * The helpers open, turnTo and choose act only through clicks and keys, waiting between steps for
 * the picker panel to slide in and settle.
 */
#include "core/SceneNames.h"
#include "platform/AlertPopup.h"
#include "platform/PickerWheel.h"
#include "platform/PlaceMapView.h"
#include "platform/SceneFactory.h"
#include "platform/TipsCenter.h"
#include "support/UserPause.h"
#include "support/TestHome.h"
#include "views/classroom/ClassRoomMapBoard.h"
#include "views/classroom/ClassroomBench.h"
#include "widgets/PickerPanel.h"
#include "views/classroom/SelfStudyRoomBoard.h"
#include "views/classroom/SelfStudyRoomCell.h"
#include "views/classroom/SelfStudyRoomHeading.h"
#include "widgets/BaseButton.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Both endpoint paths are resolved once through the bench, so the replies set and the requests
// read in every test use the same keys.
const QString kPeriods = ClassroomBench::path(SelfStudyRoomBoard::kPeriodsPath);
const QString kSearch = ClassroomBench::path(SelfStudyRoomBoard::kSearchPath);

// Builds count periods coded "1" to count, each beginning at 7 + code hours, zero-padded, and
// ending 45 minutes later: code 1 is 08:00 to 08:45, code 3 is 10:00 to 10:45, code 5 is 12:00 to
// 12:45. Wheel row r therefore holds code r + 1.
QJsonArray periods(int count)
{
    QJsonArray list;
    for (int i = 1; i <= count; ++i)
        list.append(QJsonObject{{"teachTimeCode", QString::number(i)},
                                {"beginTime", QStringLiteral("%1:00").arg(7 + i, 2, 10, QLatin1Char('0'))},
                                {"endTime", QStringLiteral("%1:45").arg(7 + i, 2, 10, QLatin1Char('0'))}});
    return list;
}

// One search result entry: the building info carries the name, a second name with a suffix, and
// the coordinates as strings; the map test reads the suffixed name back as the pin title.
QJsonObject building(const QString &name, const QJsonArray &rooms)
{
    return {{"teachBuildInfo", QJsonObject{{"teachBuildName", name}, {"teachBuildName1", name + "（东）"},
                                           {"latitude", "39.90201"}, {"longitude", "116.30710"}}},
            {"classRoomInfo", rooms}};
}

// freeTime may hold several ranges separated by newlines, as kThreeLines does.
QJsonObject room(const QString &name, const QString &freeTime)
{
    return {{"classroomName", name}, {"freeTime", freeTime}};
}

// Three ranges on three lines, used to check that a room's times grow its row.
const QString kThreeLines = QStringLiteral("08:00-09:40\n14:00-15:40\n19:00-20:40");

// Two buildings with two rooms and one room, listed as five rows: heading, two rooms, heading, one
// room, so the second heading sits at row 3.
QJsonArray twoBuildings()
{
    return {building("信息楼", {room("信息楼101", "10:00-11:40"), room("信息楼305", kThreeLines)}),
            building("理科楼", {room("理科楼215", "08:00-20:40")})};
}

} // namespace

// The self-study rooms: the period table and choosing a range, the search and its replies, the rooms
// in sections by building, and a building's heading opening the map.
class TestSelfStudyRoomBoard : public QObject
{
    Q_OBJECT

private slots:
    // The bench must be ready before any test runs; the position file variable is set once here,
    // so every scene opened later sees the same missing path.
    void initTestCase()
    {
        QVERIFY(m_bench.isReady());
        qputenv("KELVARO_NMEA_FILE", QByteArray("/nonexistent/position.nmea"));
    }

    void init()
    {
        // Defaults restored before every test because data rows replace them: twelve periods, and
        // the two-building search result.
        m_bench.server.setReply(kPeriods, FakeReply::envelope(periods(12)));
        m_bench.server.setReply(kSearch, FakeReply::envelope(twoBuildings()));
    }

    void cleanup()
    {
        // Any alert a test left open is answered with choice 0 and the tip is dismissed, so the
        // next test's checks of the current alert or tip start from nothing.
        if (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        TipsCenter::instance().dismissTips();
        // Back to the first scene without animation, then recorded requests are dropped so request
        // counts in the next test start at zero.
        m_bench.root->popToFirst(false);
        m_bench.server.clearRequests();
    }

    void sceneIsMadeForTheDayAndAsksForThePeriods()
    {
        SelfStudyRoomBoard *board = open();
        QCOMPARE(board->strDate(), QStringLiteral("20261214"));
        QCOMPARE(board->title(), QStringLiteral("自习室"));
        QCOMPARE(board->btnBegin()->text(), SelfStudyRoomBoard::kUnchosen);
        QCOMPARE(board->btnEnd()->text(), SelfStudyRoomBoard::kUnchosen);
        // The table spans the full 320 width, starts 80 down and leaves 64 at the bottom of 568:
        // 568 - 80 - 64 = 424 high.
        QCOMPARE(board->myTableView()->geometry(), QRect(0, 80, 320, 568 - 80 - 64));
        const auto asked = m_bench.server.requests(kPeriods);
        QCOMPARE(asked.size(), 1);
        // The periods request carries only the id field plus the session header, and no search is
        // sent until the user asks for one.
        QCOMPARE(asked.first().fieldNames(), QStringList{"id"});
        QCOMPARE(asked.first().header("sessionId"), QByteArray("SESSION-1"));
        QCOMPARE(board->arrayTime()->size(), 12);
        QVERIFY(m_bench.server.requests(kSearch).isEmpty());
    }

    void tipsBeforeThePeriodsAndBeforeChoosing_data()
    {
        QTest::addColumn<FakeReply>("periodReply");
        QTest::addColumn<QString>("press");     // begin, end or search
        QTest::addColumn<QString>("tip");

        const QString waiting = SelfStudyRoomBoard::kNoPeriodsTip;
        // A 60 second delay keeps the periods pending through the whole test, which is why open is
        // told not to wait for them.
        QTest::newRow("start, periods on the way") << FakeReply::envelope(periods(12)).delayed(60000) << "begin" << waiting;
        QTest::newRow("end, periods on the way") << FakeReply::envelope(periods(12)).delayed(60000) << "end" << waiting;
        QTest::newRow("start, periods refused") << FakeReply::failure(1, "停用") << "begin" << waiting;
        QTest::newRow("end, nothing found") << FakeReply::failure(2, QString()) << "end" << waiting;
        QTest::newRow("search, nothing chosen") << FakeReply::envelope(periods(12)) << "search" << "请选择开始时间";
        QTest::newRow("search, empty period table") << FakeReply::envelope(QJsonArray()) << "search" << "请选择开始时间";
    }

    void tipsBeforeThePeriodsAndBeforeChoosing()
    {
        QFETCH(FakeReply, periodReply);
        QFETCH(QString, press);
        QFETCH(QString, tip);

        m_bench.server.setReply(kPeriods, periodReply);
        // Waits only when the reply is immediate: delayMs is 0 for failures and plain envelopes,
        // while a delayed reply would hold the wait for a minute.
        SelfStudyRoomBoard *board = open(periodReply.delayMs == 0);
        QPushButton *button = press == "begin" ? board->btnBegin() : press == "end" ? board->btnEnd() : board->btnFilter();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(TipsCenter::instance().currentText(), tip);
        // Whatever was pressed, the picker stays hidden and no search goes out.
        QVERIFY(board->customPicker()->isHidden());
        QVERIFY(m_bench.server.requests(kSearch).isEmpty());
    }

    void pickersShareOneWheelAndChooseOnlyByTurning()
    {
        SelfStudyRoomBoard *board = open();
        PickerWheel *wheel = board->pickView();

        // Opened and confirmed without a turn: nothing is chosen.
        QTest::mouseClick(board->btnBegin(), Qt::LeftButton);
        QVERIFY(board->customPicker()->isVisible());
        QVERIFY(!board->myTableView()->isEnabled());
        // Row 0 of the begin wheel shows the first period's begin time.
        QCOMPARE(wheel->rows().first(), QStringLiteral("08:00"));
        board->customPicker()->okButton()->click();
        pauseForInput(m_bench.window.get());
        QTRY_VERIFY(board->customPicker()->isHidden());
        QVERIFY(board->myTableView()->isEnabled());
        // Confirming without a turn chooses nothing; a choice comes only from the wheel reporting
        // a row.
        QVERIFY(!board->dictBeginTime());
        QCOMPARE(board->btnBegin()->text(), SelfStudyRoomBoard::kUnchosen);

        QTest::mouseClick(board->btnBegin(), Qt::LeftButton);
        pauseForInput(m_bench.window.get());
        // Row 2 is code 3, whose begin time is 10:00, and the button shows it at once.
        turnTo(wheel, 2);
        QCOMPARE(board->dictBeginTime()->text("teachTimeCode"), QStringLiteral("3"));
        QCOMPARE(board->btnBegin()->text(), QStringLiteral("10:00"));
        board->customPicker()->cancelButton()->click();
        pauseForInput(m_bench.window.get());
        // Cancelling keeps what the wheel chose.
        QCOMPARE(board->dictBeginTime()->text("teachTimeCode"), QStringLiteral("3"));

        // The end picker finds the wheel where it was left, with end times, and chooses nothing yet.
        QTest::mouseClick(board->btnEnd(), Qt::LeftButton);
        pauseForInput(m_bench.window.get());
        QVERIFY(!board->isBegin());
        // The same wheel, still on row 2, is now titled by that period's end time, 10:45.
        QCOMPARE(wheel->selectedRow(), 2);
        QCOMPARE(wheel->selectedTitle(), QStringLiteral("10:45"));
        QVERIFY(!board->dictEndTime());
        QTest::mouseClick(board->btnFilter(), Qt::LeftButton);
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("请选择结束时间"));
        // Row 4 is code 5, which ends at 12:45; the begin choice of code 3 is untouched.
        turnTo(wheel, 4);
        QCOMPARE(board->btnEnd()->text(), QStringLiteral("12:45"));
        QCOMPARE(board->dictBeginTime()->text("teachTimeCode"), QStringLiteral("3"));
    }

    // By keyboard alone: each period button says which end of the range it is, and the wheel is
    // confirmed with Enter and closed with Escape.
    void periodsByKeyboard()
    {
        SelfStudyRoomBoard *board = open();
        // Each period button must have a visible label whose buddy it is, with the matching
        // caption, no more than 8 pixels above it and sharing its left edge.
        for (QPushButton *button : {board->btnBegin(), board->btnEnd()}) {
            QLabel *caption = nullptr;
            for (QLabel *label : board->findChildren<QLabel *>()) {
                if (label->buddy() == button)
                    caption = label;
            }
            QVERIFY(caption);
            QVERIFY(caption->isVisible());
            QCOMPARE(caption->text(), button == board->btnBegin() ? QStringLiteral("开始时间") : QStringLiteral("结束时间"));
            // Right above its button, within its width.
            QCOMPARE(caption->geometry().bottom() < button->geometry().top(), true);
            QVERIFY(button->geometry().top() - caption->geometry().bottom() <= 8);
            QCOMPARE(caption->x(), button->x());
        }

        PickerPanel *panel = board->customPicker();
        board->btnBegin()->setFocus(Qt::TabFocusReason);
        // Space on the focused button opens the panel and hands focus to the wheel.
        QTest::keyClick(board->btnBegin(), Qt::Key_Space);
        QVERIFY(panel->isVisible());
        QTRY_VERIFY(board->pickView()->hasFocus());
        // The wheel is confirmed once it has slid in.
        pauseForInput(m_bench.window.get());
        // Down from row 0 moves to row 1, code 2, whose begin time is 09:00.
        QTest::keyClick(board->pickView(), Qt::Key_Down);
        // and once the turned wheel has settled on its row.
        pauseForInput(m_bench.window.get());
        QTest::keyClick(board->pickView(), Qt::Key_Return);
        pauseForInput(m_bench.window.get());
        QTRY_VERIFY(panel->isHidden());
        QCOMPARE(board->btnBegin()->text(), QStringLiteral("09:00"));
        // Closing the panel returns focus to the button that opened it.
        QVERIFY(board->btnBegin()->hasFocus());

        QTest::keyClick(board->btnEnd(), Qt::Key_Space);
        QTRY_VERIFY(board->pickView()->hasFocus());
        pauseForInput(m_bench.window.get());
        // Escape closes the end picker the same way and gives focus back to its button.
        QTest::keyClick(board->pickView(), Qt::Key_Escape);
        pauseForInput(m_bench.window.get());
        QTRY_VERIFY(panel->isHidden());
        QVERIFY(board->btnEnd()->hasFocus());
    }

    void searchSendsTheRangeAndListsRoomsByBuilding()
    {
        SelfStudyRoomBoard *board = open();
        // Rows 2 and 4 are codes 3 and 5, which are sent below as beginNum and endNum.
        choose(board, 2, 4);
        QTest::mouseClick(board->btnFilter(), Qt::LeftButton);
        ClassroomBench::waitForReplies(board);

        const auto sent = m_bench.server.requests(kSearch);
        QCOMPARE(sent.size(), 1);
        // Field order is checked too: id, then the range, then the date the scene was made with.
        QCOMPARE(sent.first().fieldNames(), (QStringList{"id", "beginNum", "endNum", "dateStr"}));
        QCOMPARE(sent.first().field("beginNum"), QStringLiteral("3"));
        QCOMPARE(sent.first().field("endNum"), QStringLiteral("5"));
        QCOMPARE(sent.first().field("dateStr"), QStringLiteral("20261214"));
        QCOMPARE(sent.first().header("sessionId"), QByteArray("SESSION-1"));
        QVERIFY(!TipsCenter::instance().isLoading());

        // Two headings and three rooms.
        ListView *table = board->myTableView();
        QCOMPARE(board->arrayClassRoom().size(), 2);
        // Five rows: a heading followed by its rooms for each building, with the second heading at
        // row 3.
        QCOMPARE(table->rowCount(), 5);
        QCOMPARE(board->headingRow(0), 0);
        QCOMPARE(board->headingRow(1), 3);
        // Heading rows take the heading's fixed height.
        QCOMPARE(table->rowRect(0).height(), SelfStudyRoomHeading::kHeight);
        auto *heading = qobject_cast<SelfStudyRoomHeading *>(table->rowWidget(3));
        QVERIFY(heading);
        QCOMPARE(heading->nameLabel()->text(), QStringLiteral("理科楼"));
        QVERIFY(!heading->accessibleName().isEmpty());
    }

    void freeTimesTakeAsManyLinesAsTheyNeed()
    {
        SelfStudyRoomBoard *board = open();
        choose(board, 0, 1);
        QTest::mouseClick(board->btnFilter(), Qt::LeftButton);
        ClassroomBench::waitForReplies(board);

        ListView *table = board->myTableView();
        auto *one = qobject_cast<SelfStudyRoomCell *>(table->rowWidget(1));
        auto *three = qobject_cast<SelfStudyRoomCell *>(table->rowWidget(2));
        QVERIFY(one && three);
        QCOMPARE(three->classroom()->text(), QStringLiteral("信息楼305"));
        QCOMPARE(three->time1()->text(), kThreeLines);

        // One line of the time font; three lines of text must take at least three lines less two
        // pixels and less than four.
        const int line = QFontMetrics(SelfStudyRoomCell::timeFont()).lineSpacing();
        const QLabel *times = three->time1();
        // Times start 73 pixels in, at the same height in every cell, and stop 20 short of the 320
        // wide row, so they are 227 wide.
        QCOMPARE(times->geometry().topLeft(), QPoint(73, one->time1()->y()));
        QCOMPARE(times->width(), 320 - 73 - 20);
        QVERIFY(times->height() >= 3 * line - 2 && times->height() < 4 * line);
        // The row is the times' height and the rest of the cell, and holds them whole.
        QCOMPARE(table->rowRect(2).height(), times->height() + SelfStudyRoomCell::kOtherContent);
        QCOMPARE(table->rowRect(1).height(), one->time1()->height() + SelfStudyRoomCell::kOtherContent);
        // The label's bottom stays inside the cell, so no line is clipped.
        QVERIFY(times->geometry().bottom() < three->height());
    }

    void laterRepliesReplaceOnlyOnSuccess_data()
    {
        QTest::addColumn<FakeReply>("second");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<int>("rows");

        // Status 2 shows a fixed tip, status 1 shows the server's message, status 7 shows nothing;
        // all three keep the five rows.
        QTest::newRow("nothing found keeps the rooms") << FakeReply::failure(2, QString()) << "没有更多查询结果" << 5;
        QTest::newRow("refusal keeps the rooms") << FakeReply::failure(1, "结束时间不能早于开始时间")
                                                 << "结束时间不能早于开始时间" << 5;
        QTest::newRow("another status, silently") << FakeReply::failure(7, "内部错误") << "" << 5;
        // A success with one building replaces the list with its heading and one room: two rows.
        QTest::newRow("success replaces")
            << FakeReply::envelope(QJsonArray{building("外语楼", {room("外语楼108", "14:00-15:40")})}) << "" << 2;
    }

    void laterRepliesReplaceOnlyOnSuccess()
    {
        QFETCH(FakeReply, second);
        QFETCH(QString, tip);
        QFETCH(int, rows);

        SelfStudyRoomBoard *board = open();
        choose(board, 0, 1);
        QTest::mouseClick(board->btnFilter(), Qt::LeftButton);
        ClassroomBench::waitForReplies(board);
        // The first search fills five rows to compare against.
        QCOMPARE(board->myTableView()->rowCount(), 5);

        m_bench.server.setReply(kSearch, second);
        QTest::mouseClick(board->btnFilter(), Qt::LeftButton);
        ClassroomBench::waitForReplies(board);
        QCOMPARE(TipsCenter::instance().currentText(), tip);
        QCOMPARE(board->myTableView()->rowCount(), rows);
        // Two buildings remain while the rows stay at five, and one remains after a replacing
        // success.
        QCOMPARE(board->arrayClassRoom().size(), rows == 5 ? 2 : 1);
    }

    void transportFailureAlerts()
    {
        SelfStudyRoomBoard *board = open();
        choose(board, 0, 1);
        // A dropped connection, unlike a failure envelope, raises an alert instead of a tip.
        m_bench.server.setReply(kSearch, FakeReply::dropped());
        QTest::mouseClick(board->btnFilter(), Qt::LeftButton);
        QTRY_VERIFY(AlertPopup::current());
        QCOMPARE(AlertPopup::current()->message(), QStringLiteral("网络不给力，请检查网络"));
    }

    // The heading is reached as a control of its own and as the list's current row: either way the
    // keys open the map as a click does.
    void headingOpensItsBuildingOnTheMap_data()
    {
        QTest::addColumn<bool>("asRow");
        QTest::addColumn<int>("key");
        QTest::newRow("the heading, Return") << false << int(Qt::Key_Return);
        QTest::newRow("the list's row, Return") << true << int(Qt::Key_Return);
        QTest::newRow("the list's row, keypad Enter") << true << int(Qt::Key_Enter);
        QTest::newRow("the list's row, Space") << true << int(Qt::Key_Space);
    }

    void headingOpensItsBuildingOnTheMap()
    {
        QFETCH(bool, asRow);
        QFETCH(int, key);
        SelfStudyRoomBoard *board = open();
        choose(board, 0, 1);
        QTest::mouseClick(board->btnFilter(), Qt::LeftButton);
        ClassroomBench::waitForReplies(board);

        auto *heading = qobject_cast<SelfStudyRoomHeading *>(board->myTableView()->rowWidget(3));
        QVERIFY(heading);
        aimAnew();
        QWidget *focus = heading;
        if (asRow) {
            focus = board->myTableView();
            focus->setFocus();
            // Row 3 is the second heading, the one for the second building.
            board->myTableView()->setCurrentRow(3);
        } else {
            heading->setFocus();
        }
        // Keypad Enter is sent with the keypad modifier, as a real keypad sends it.
        QTest::keyClick(focus, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);

        // The map board is pushed on top, but its map view may appear later, hence the second
        // wait.
        QTRY_VERIFY(qobject_cast<ClassRoomMapBoard *>(m_bench.root->top()));
        auto *map = qobject_cast<ClassRoomMapBoard *>(m_bench.root->top());
        QTRY_VERIFY(map->myMapView());
        // The map must hold the same building record as the board's second entry, and be titled by
        // its suffixed name.
        const Record building = board->arrayClassRoom().at(1).record("teachBuildInfo");
        QVERIFY(map->classRoomDict().sameAs(building));
        QCOMPARE(map->myMapView()->pinTitle(), QStringLiteral("理科楼（东）"));
        // The expected latitude is the float nearest 39.90201 widened to double, so the check
        // expects single precision.
        QCOMPARE(map->myMapView()->pin().latitude(), double(float(39.90201)));
    }

private:
    // Makes the board through the main factory with a fixed date string, pushes it without
    // animation and, unless told not to, waits for its period reply. If the factory gives nothing,
    // it returns null before any push.
    SelfStudyRoomBoard *open(bool wait = true)
    {
        auto *board = SceneFactory::make<SelfStudyRoomBoard>(SceneFactory::kMain, SceneNames::SelfStudyRoomBoard,
                                                             {{"strDate", QStringLiteral("20261214")}});
        if (!board)
            return nullptr;
        m_bench.root->push(board, false);
        // Not into what the last test's presses held.
        pauseForInput(m_bench.window.get());
        if (wait)
            ClassroomBench::waitForReplies(board);
        return board;
    }

    // Turns the wheel by keys, as a user would, so that it reports the row even when it starts there.
    static void turnTo(PickerWheel *wheel, int row)
    {
        // Focus comes first so the key clicks reach the wheel.
        wheel->setFocus();
        // Already on the target row, it steps one row away and back so the row is reported: from 2
        // to 2 it goes up to 1, then down to 2; from 0 it goes down to 1, then up to 0.
        if (wheel->selectedRow() == row)
            QTest::keyClick(wheel, row > 0 ? Qt::Key_Up : Qt::Key_Down);
        while (wheel->selectedRow() < row)
            QTest::keyClick(wheel, Qt::Key_Down);
        while (wheel->selectedRow() > row)
            QTest::keyClick(wheel, Qt::Key_Up);
    }

    // Picks the begin row first and the end row last, waiting after each open and each confirm for
    // the panel to slide, and ends with the panel hidden. Row r is period code r + 1.
    void choose(SelfStudyRoomBoard *board, int first, int last)
    {
        QTest::mouseClick(board->btnBegin(), Qt::LeftButton);
        // The wheel is turned once it has slid in.
        pauseForInput(m_bench.window.get());
        turnTo(board->pickView(), first);
        board->customPicker()->okButton()->click();
        pauseForInput(m_bench.window.get());
        QTest::mouseClick(board->btnEnd(), Qt::LeftButton);
        pauseForInput(m_bench.window.get());
        turnTo(board->pickView(), last);
        board->customPicker()->okButton()->click();
        pauseForInput(m_bench.window.get());
        QVERIFY(board->customPicker()->isHidden());
    }

    // Declared before the bench, so it is built before the bench and destroyed after it.
    TestHome m_home;
    ClassroomBench m_bench;
};

QTEST_MAIN(TestSelfStudyRoomBoard)
#include "tst_selfstudyroomboard.moc"
