#pragma once

#include "core/WatchedPointer.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class CVScrollPageViewController;
class PageControl;
class PagingScrollView;
class QWidget;

// What supplies the pages of a CVScrollPageViewController and hears where the user scrolls.
class CVScrollPageViewDeleage
{
public:
    virtual ~CVScrollPageViewDeleage() = default;
    // The view of a page. The delegate may first take the controller's cached one with
    // dequeueReusablePage(). The controller takes over a view it is given: a reload deletes it.
    virtual QWidget *scrollPageView(CVScrollPageViewController *controller, int index) = 0;
    // Sent at every scroll movement the user makes, not only when a page settles.
    virtual void didScrollToPageAtIndex(int index) = 0;
};

// A horizontal row of equally wide pages with paging and a page control. Only the page in view and
// its two neighbours are loaded, each page view is kept once made, and the delegate is told which
// page is in view while the user scrolls.
//
// The owner does not present it: it sets the frame, the delegate, the page count and the page
// control's frame, reloads, and adds view() to its own views.
class CVScrollPageViewController : public QObject
{
    Q_OBJECT
public:
    explicit CVScrollPageViewController(QObject *parent = nullptr);
    ~CVScrollPageViewController() override;

    // Made with the stored frame on first use.
    QWidget *view();
    bool isViewLoaded() const { return m_view != nullptr; }

    void setFrame(const QRect &frame);
    QRect frame() const { return m_frame; }
    void setPageControlFrame(const QRect &frame);
    QRect pageControlFrame() const { return m_pageControlFrame; }
    // Takes effect at the next reloadData().
    void setPageCount(int count);
    int pageCount() const { return m_pageCount; }
    // Not owned; a delegate that is a QObject is no longer called once it is destroyed.
    void setDelegate(CVScrollPageViewDeleage *delegate);
    CVScrollPageViewDeleage *delegate() const { return m_delegate.get(); }

    // Resets the paging area and the page cache and loads the pages around the current offset,
    // which stays where it was.
    void reloadData();
    // The cached view of a page, or nullptr.
    QWidget *dequeueReusablePage(int index) const;
    // Scrolls, animated, to the page the page control shows. The scroll reports nothing to the
    // delegate until the user next drags.
    void changePage();

    PageControl *pageControl();
    PagingScrollView *scrollView() const;
    // The page at the current offset: it turns once the view has moved half a page past a boundary.
    int pageAtOffset() const;

private:
    void loadView();
    void loadScrollViewWithPage(int page);
    void loadAround(int page);
    void putPage(QWidget *view, int index);
    void clearPages();
    void scrollViewDidScroll();

    QRect m_frame;
    QRect m_pageControlFrame;
    int m_pageCount = 0;
    WatchedPointer<CVScrollPageViewDeleage> m_delegate;
    QPointer<QWidget> m_view;
    QPointer<PagingScrollView> m_scrollView;
    QPointer<PageControl> m_pageControl;
    QList<QPointer<QWidget>> m_arrayViewCache;
    bool m_pageControlUsed = false;
};
