/*
 * Checks a paged scroll controller through a delegate that builds each page on demand and records
 * the pages asked for, whether a held page came back, every scroll report and every button click.
 * Each test builds a fresh controller in a phone window with a 320 by 160 frame. Page i therefore
 * sits at x = 320 * i, and the content is 320 times the page count wide. The tests move it by
 * content offset, the page control, changePage, mouse drags, keys, the wheel and reloads. They
 * then compare the recorded lists and offsets, advancing Clock by the scroll view's animation
 * length to reach an animation's end.
 */
#include "support/PhoneWindow.h"
#include "widgets/CVScrollPageViewController.h"
#include "widgets/PageControl.h"
#include "widgets/PagingScrollView.h"

#include <QPushButton>
#include <QTest>

namespace {

// A delegate that makes a page with one button and keeps what it was asked and told.
class Pages : public QObject, public CVScrollPageViewDeleage
{
public:
    // The controller calls this for each page it needs. It first asks the controller for a page
    // already held at that index and builds a new one only when none comes back, so hadCachedPage
    // shows whether a reload reused old widgets.
    QWidget *scrollPageView(CVScrollPageViewController *controller, int index) override
    {
        requested.append(index);
        QWidget *page = controller->dequeueReusablePage(index);
        hadCachedPage.append(page != nullptr);
        if (!page) {
            page = new QWidget;
            auto *button = new QPushButton(QStringLiteral("第%1页").arg(index), page);
            button->setObjectName(QStringLiteral("button%1").arg(index));
            // The button covers (40, 20) to (280, 100) of its page, so the tests' presses at (20,
            // 40) inside the button fall well within the page.
            button->setGeometry(40, 20, 240, 80);
            // index is captured by value, so each button records its own page number however many
            // pages exist.
            connect(button, &QPushButton::clicked, this, [this, index] { clicked.append(index); });
        }
        return page;
    }
    // Appended on every report, including repeats of the same page, which the half-way test relies
    // on.
    void didScrollToPageAtIndex(int index) override { reports.append(index); }

    QList<int> requested;
    QList<bool> hadCachedPage;
    QList<int> reports;
    QList<int> clicked;
};

} // namespace

// The paged scroller: which pages it asks for and when, what it reports, and jumps and reloads.
class TestCVScrollPageViewController : public QObject
{
    Q_OBJECT

private:
    // The window is the controller's parent, so resetting it destroys the controller and its
    // pages; m_ctrl is only a borrowed pointer.
    std::unique_ptr<PhoneWindow> m_window;
    std::unique_ptr<Pages> m_pages;
    CVScrollPageViewController *m_ctrl = nullptr;

    // The delegate and page count must be set before reloadData, because reloadData is what asks
    // the delegate for pages.
    void build(int pageCount)
    {
        m_window = std::make_unique<PhoneWindow>();
        m_pages = std::make_unique<Pages>();
        m_ctrl = new CVScrollPageViewController(m_window.get());
        // The 320-wide frame fixes the page width behind every offset below: 160 is half a page,
        // 640 is page 2 and 960 is page 3.
        m_ctrl->setFrame(QRect(0, 100, 320, 160));
        m_ctrl->setDelegate(m_pages.get());
        m_ctrl->setPageCount(pageCount);
        m_ctrl->setPageControlFrame(QRect(0, 140, 320, 20));
        m_ctrl->reloadData();
        m_ctrl->view()->setParent(m_window.get());
        m_ctrl->view()->show();
    }

    PagingScrollView *scroll() const { return m_ctrl->scrollView(); }
    QWidget *button(int page) const
    {
        // dequeueReusablePage serves as a lookup of the page currently held at that index and
        // yields null for a page not loaded, so callers must load the page first.
        QWidget *view = m_ctrl->dequeueReusablePage(page);
        return view ? view->findChild<QWidget *>(QStringLiteral("button%1").arg(page)) : nullptr;
    }

private slots:
    void cleanup()
    {
        // The window goes first, so the controller is destroyed while the delegate it points at
        // still exists.
        m_window.reset();
        m_pages.reset();
    }

    void noPagesAskForNothing()
    {
        build(0);
        QVERIFY(m_pages->requested.isEmpty());
        // With no pages the width is 0, while the height still follows the 160-high frame.
        QCOMPARE(scroll()->contentSize(), QSize(0, 160));
        QCOMPARE(m_ctrl->pageControl()->numberOfPages(), 0);
        QCOMPARE(m_ctrl->dequeueReusablePage(0), nullptr);
    }

    void firstReloadLoadsTheFirstPageAndItsNeighbour()
    {
        build(5);
        // Only page 0 and its neighbour load at first; the content is 5 * 320 = 1600 wide.
        QCOMPARE(m_pages->requested, (QList<int>{0, 1}));
        QCOMPARE(scroll()->contentSize(), QSize(1600, 160));
        QCOMPARE(m_ctrl->dequeueReusablePage(1)->geometry(), QRect(320, 0, 320, 160));
        QCOMPARE(m_ctrl->dequeueReusablePage(1)->parentWidget(), scroll()->contentView());
        QCOMPARE(m_ctrl->pageControl()->numberOfPages(), 5);
        QCOMPARE(m_ctrl->pageControl()->geometry(), QRect(0, 140, 320, 20));
        QCOMPARE(m_ctrl->dequeueReusablePage(2), nullptr);
    }

    void thePageTurnsHalfWayAndEveryMoveIsReported()
    {
        build(5);
        m_pages->requested.clear();
        // 159 is one short of half a page, so the page stays 0, yet the move is still reported. At
        // 160 the page becomes 1 and its new neighbour 2 is fetched. At 170 page 1 is reported
        // again, but nothing is fetched because pages 0 to 2 are held.
        scroll()->setContentOffset(159);
        QCOMPARE(m_pages->reports, QList<int>{0});
        QVERIFY(m_pages->requested.isEmpty());
        scroll()->setContentOffset(160);
        QCOMPARE(m_pages->reports, (QList<int>{0, 1}));
        QCOMPARE(m_pages->requested, QList<int>{2});
        QCOMPARE(m_ctrl->pageControl()->currentPage(), 1);
        scroll()->setContentOffset(170);
        QCOMPARE(m_pages->reports, (QList<int>{0, 1, 1}));
        QCOMPARE(m_pages->requested, QList<int>{2});
    }

    void aJumpIsSilentUntilTheNextDrag()
    {
        build(5);
        m_pages->requested.clear();
        // A jump to page 3 fetches 2, 3 and 4 before animating to 3 * 320 = 960, and it makes no
        // report along the way.
        m_ctrl->pageControl()->setCurrentPage(3);
        m_ctrl->changePage();
        QCOMPARE(m_pages->requested, (QList<int>{2, 3, 4}));
        QVERIFY(scroll()->isAnimating());
        Clock::advance(PagingScrollView::kAnimationMs);
        QCOMPARE(scroll()->contentOffset(), 960);
        QVERIFY(!scroll()->isAnimating());
        QVERIFY(m_pages->reports.isEmpty());
        QCOMPARE(m_ctrl->pageControl()->currentPage(), 3);

        // Dragging page 3's button back to page 2: reports again, and the button does not click.
        QWidget *pressed = button(3);
        QVERIFY(pressed);
        // The press at x 20 and the moves to 40 and then 200 drag 180 points right, more than half
        // a page. The scroll settles one page back at 640, and the press becomes a drag rather
        // than a click.
        QTest::mousePress(pressed, Qt::LeftButton, {}, QPoint(20, 40));
        QTest::mouseMove(pressed, QPoint(40, 40));
        QTest::mouseMove(pressed, QPoint(200, 40));
        QTest::mouseRelease(pressed, Qt::LeftButton, {}, QPoint(200, 40));
        QVERIFY(!m_pages->reports.isEmpty());
        Clock::advance(PagingScrollView::kAnimationMs);
        QCOMPARE(scroll()->contentOffset(), 640);
        QCOMPARE(m_pages->reports.last(), 2);
        QCOMPARE(m_ctrl->pageControl()->currentPage(), 2);
        QVERIFY(m_pages->clicked.isEmpty());

        // A click without a drag still clicks.
        QTest::mouseClick(button(2), Qt::LeftButton, {}, QPoint(20, 40));
        QCOMPARE(m_pages->clicked, QList<int>{2});
    }

    void theUserTurnsPagesByPageControlAndWheel()
    {
        build(3);
        // The page control needs focus for the Right key to reach it; one page on is offset 320.
        m_ctrl->pageControl()->setFocus();
        QTest::keyClick(m_ctrl->pageControl(), Qt::Key_Right);
        Clock::advance(PagingScrollView::kAnimationMs);
        QCOMPARE(scroll()->contentOffset(), 320);
        QVERIFY(m_pages->reports.isEmpty());

        // A click right of the current dot: one page on.
        const QPointF dot = m_ctrl->pageControl()->dotRect(1).center();
        // Dot 1 is current after the key press, so a click 20 points right of its centre moves to
        // page 2, offset 640.
        QTest::mouseClick(m_ctrl->pageControl(), Qt::LeftButton, {}, dot.toPoint() + QPoint(20, 0));
        Clock::advance(PagingScrollView::kAnimationMs);
        QCOMPARE(scroll()->contentOffset(), 640);

        // A wheel step back is a user scroll: it is reported as it goes.
        QWheelEvent wheel(QPointF(160, 80), scroll()->mapToGlobal(QPointF(160, 80)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(scroll(), &wheel);
        Clock::advance(PagingScrollView::kAnimationMs);
        QCOMPARE(scroll()->contentOffset(), 320);
        QCOMPARE(m_pages->reports.last(), 1);
        QCOMPARE(m_ctrl->pageControl()->currentPage(), 1);
    }

    void aReloadReplacesEveryPageWhereItIs()
    {
        build(5);
        // Offset 640 shows page 2, so pages 1, 2 and 3 are held.
        scroll()->setContentOffset(640);
        QPointer<QWidget> old = m_ctrl->dequeueReusablePage(1);
        QVERIFY(old);
        m_pages->requested.clear();
        m_pages->hadCachedPage.clear();
        // The reload detaches every held page and fetches 1, 2 and 3 afresh at the same offset,
        // with no held page found for any of them. QTRY_VERIFY then waits until the detached page
        // is deleted, which happens after the call returns.
        m_ctrl->reloadData();
        QCOMPARE(old->parentWidget(), nullptr);
        QCOMPARE(scroll()->contentOffset(), 640);
        QCOMPARE(m_pages->requested, (QList<int>{1, 2, 3}));
        QCOMPARE(m_pages->hadCachedPage, (QList<bool>{false, false, false}));
        QVERIFY(m_ctrl->dequeueReusablePage(1) != old);
        QTRY_VERIFY(!old);

        // Down to no pages: nothing of the earlier pages stays on show.
        m_ctrl->setPageCount(0);
        m_ctrl->reloadData();
        QCOMPARE(m_ctrl->dequeueReusablePage(2), nullptr);
        QVERIFY(scroll()->contentView()->findChildren<QPushButton *>().isEmpty());
        QCOMPARE(scroll()->contentOffset(), 0);
    }
};

QTEST_MAIN(TestCVScrollPageViewController)
#include "tst_cvscrollpageviewcontroller.moc"
