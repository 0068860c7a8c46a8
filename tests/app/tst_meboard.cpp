/*
 * Checks the board behind the "router.me" screen stack: its title, three-segment control and
 * layout on opening, that a segment's scene is made on its first selection and kept after that,
 * and that only the chosen segment's page is visible. One board is shared by every slot, so order
 * matters: the first slot sees only the courses scene, and later slots reuse scenes made earlier.
 */
#include "app/AppScenes.h"
#include "app/MeBoard.h"
#include "platform/Clock.h"
#include "platform/ScreenStack.h"
#include "platform/SegmentBar.h"
#include "platform/SignalButton.h"
#include "support/TestHome.h"

#include <QAbstractButton>
#include <QTest>

class TestMeBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        AppScenes::registerAll();
        // The clock is pinned to one moment so the board sees the same time on every run.
        Clock::useManualClock(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        m_me = new MeBoard;
        m_stack = new ScreenStack(QStringLiteral("router.me"), m_me);
        m_stack->show();
    }

    void cleanupTestCase() { delete m_stack; }

    void opensOnTheCoursesWithoutATouch()
    {
        QCOMPARE(m_me->title(), QStringLiteral("我的"));
        QCOMPARE(m_me->navItems().rightImage, QStringLiteral("navi_list1"));
        QCOMPARE(m_me->segment()->count(), 3);
        QCOMPARE(m_me->segment()->titleAt(0), QStringLiteral("我的课程"));
        QCOMPARE(m_me->segment()->titleAt(1), QStringLiteral("我的错题"));
        QCOMPARE(m_me->segment()->titleAt(2), QStringLiteral("测验统计"));
        QCOMPARE(m_me->segment()->selectedIndex(), 0);
        QCOMPARE(m_me->segment()->geometry(), QRect(30, 10, 260, 30));
        // The content view starts just below the segment bar's band, at y 50, and its height is
        // 568 less 64, 30, 20 and 50, which is 404.
        QCOMPARE(m_me->contentView()->geometry(), QRect(0, 50, 320, 568 - 64 - 30 - 20 - 50));
        QVERIFY(m_me->classCtrl());
        QVERIFY(m_me->classCtrl()->isVisible());
        // The other two scenes do not exist until their segment is first chosen.
        QVERIFY(!m_me->wrongCtrl());
        QVERIFY(!m_me->testCtrl());
    }

    void segmentsMakeTheirScenesOnceAndKeepThem()
    {
        QWidget *courses = m_me->classCtrl();
        m_me->segment()->segmentButton(1)->click();
        QWidget *wrong = m_me->wrongCtrl();
        QVERIFY(wrong);
        // The mistakes scene's table fills the content view exactly.
        QCOMPARE(wrong->property("myTable").value<QWidget *>()->geometry(), m_me->contentView()->rect());
        m_me->segment()->segmentButton(2)->click();
        QVERIFY(m_me->testCtrl());
        m_me->segment()->segmentButton(0)->click();
        QCOMPARE(m_me->classCtrl(), courses);
        m_me->segment()->segmentButton(1)->click();
        QCOMPARE(m_me->wrongCtrl(), wrong);
        // The chosen scene is the one in front.
        const auto children = m_me->contentView()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        // Raising a widget moves it to the end of its parent's children, so the last direct child
        // is the one drawn on top.
        QCOMPARE(children.last(), wrong);
    }

    void eachSegmentShowsExactlyOnePage_data()
    {
        QTest::addColumn<int>("segment");
        QTest::newRow("我的课程") << 0;
        QTest::newRow("我的错题") << 1;
        QTest::newRow("测验统计") << 2;
        // Returning to the first segment checks that the pages shown before it are hidden again.
        QTest::newRow("back to 我的课程") << 0;
    }

    void eachSegmentShowsExactlyOnePage()
    {
        QFETCH(int, segment);
        // Every page made once, so a page left visible behind another would be caught.
        for (int i : {1, 2, 0})
            m_me->segment()->segmentButton(i)->click();
        m_me->segment()->segmentButton(segment)->click();
        // All three pointers are non-null because the loop above chose every segment once.
        const QList<QWidget *> pages{m_me->classCtrl(), m_me->wrongCtrl(), m_me->testCtrl()};
        for (int i = 0; i < pages.size(); ++i)
            QCOMPARE(pages[i]->isVisible(), i == segment);
    }

private:
    TestHome m_home;
    MeBoard *m_me = nullptr;
    ScreenStack *m_stack = nullptr;
};

QTEST_MAIN(TestMeBoard)
#include "tst_meboard.moc"
