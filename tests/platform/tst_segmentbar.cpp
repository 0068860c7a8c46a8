/*
 * Checks that SegmentBar reports a choice only when the user makes it, by click or arrow key, and
 * never when code sets the selection. Each test builds the bar through makeBar inside a
 * SignalRecorder. Its names and sources lists then hold each signal that reached it, named as
 * "signal.<second addSegment argument>.<third argument>". The tests drive mouse and key events and
 * compare those lists with selectedIndex and each button's checked state.
 */
#include "platform/SegmentBar.h"

#include "support/SignalRecorder.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QTest>

class TestSegmentBar : public QObject
{
    Q_OBJECT

private:
    // Builds three segments and selects the first from code, so every test starts with the first
    // button checked and nothing recorded.
    SegmentBar *makeBar(SignalRecorder &screen)
    {
        auto *bar = new SegmentBar(&screen);
        bar->addSegment("我的课程", "MeBoard", "SEG_ONE");
        bar->addSegment("我的错题", "MeBoard", "SEG_TWO");
        bar->addSegment("测验统计", "MeBoard", "SEG_THREE");
        bar->setGeometry(30, 10, 260, 30);
        bar->setSelectedIndex(0);
        return bar;
    }

private slots:
    void userChoiceSendsTheSegmentsSignal()
    {
        SignalRecorder screen;
        SegmentBar *bar = makeBar(screen);
        QVERIFY(screen.names.isEmpty());

        QTest::mouseClick(bar->segmentButton(1), Qt::LeftButton);
        QCOMPARE(bar->selectedIndex(), 1);
        // A tap on the segment already chosen is no new choice.
        QTest::mouseClick(bar->segmentButton(1), Qt::LeftButton);
        // Only SEG_TWO and SEG_THREE are expected: the second click on segment 1 added nothing.
        QTest::mouseClick(bar->segmentButton(2), Qt::LeftButton);
        QCOMPARE(screen.names, (QStringList{"signal.MeBoard.SEG_TWO", "signal.MeBoard.SEG_THREE"}));
        // The bar itself, not a segment button, must be the recorded sender.
        QCOMPARE(screen.sources.first(), bar);
    }

    void selectionFromCodeSendsNothing()
    {
        SignalRecorder screen;
        SegmentBar *bar = makeBar(screen);
        bar->setSelectedIndex(2);
        QCOMPARE(bar->selectedIndex(), 2);
        QVERIFY(bar->segmentButton(2)->isChecked());
        QVERIFY(!bar->segmentButton(0)->isChecked());
        QVERIFY(screen.names.isEmpty());
        // After a selection from code, choosing the first segment again is a choice.
        QTest::mouseClick(bar->segmentButton(0), Qt::LeftButton);
        // Exactly one entry proves the bar's remembered choice followed setSelectedIndex(2);
        // otherwise this click would look like a repeat of index 0 and send nothing.
        QCOMPARE(screen.names, QStringList{"signal.MeBoard.SEG_ONE"});
    }

    // Like a radio group: Tab lands on the selected segment, the arrow keys choose another.
    void segmentsAreKeyboardReachableButtons()
    {
        SignalRecorder screen;
        // Created before the bar under the same parent, this focusable widget comes just ahead of
        // it in tab order, so one Tab from it must reach the bar.
        auto *before = new SignalRecorder(&screen);
        before->setFocusPolicy(Qt::StrongFocus);
        SegmentBar *bar = makeBar(screen);
        screen.show();
        // Key events only reach focus widgets once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), bar->segmentButton(0));
        // One arrow key moves focus and selection together and counts as a user choice, so exactly
        // one signal follows.
        QTest::keyClick(bar->segmentButton(0), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), bar->segmentButton(1));
        QCOMPARE(bar->selectedIndex(), 1);
        QCOMPARE(screen.names, QStringList{"signal.MeBoard.SEG_TWO"});
        // Screen readers must see the segment's label as its name and the selection as the checked
        // state.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(bar->segmentButton(1));
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("我的错题"));
        QVERIFY(accessible->state().checked);
    }
};

QTEST_MAIN(TestSegmentBar)
#include "tst_segmentbar.moc"
