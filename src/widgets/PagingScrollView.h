#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

class ClockAnimation;

// A horizontal scroll area that pages like a phone's: dragging the content (also when the drag starts
// on a button inside it), a wheel step or focus moving to a widget out of view scrolls it, and a
// scroll that the user started comes to rest on a page boundary. Animated scrolls run on the clock,
// so tests drive them with Clock::advance().
class PagingScrollView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 250;

    explicit PagingScrollView(QWidget *parent = nullptr);

    // The widget that holds the pages; it moves left as the offset grows.
    QWidget *contentView() const { return m_content; }
    // A smaller content keeps the offset within it, silently.
    void setContentSize(const QSize &size);
    QSize contentSize() const { return m_content->size(); }
    int contentOffset() const { return m_offset; }
    int maximumOffset() const;
    // Moves the content at once; sends scrolled() when the offset changes.
    void setContentOffset(int offset);

    void setPagingEnabled(bool enabled) { m_paging = enabled; }
    bool isPagingEnabled() const { return m_paging; }

    // Scrolls the least distance that shows the rectangle (content coordinates).
    void scrollRectToVisible(const QRect &rect, bool animated);
    bool isDragging() const { return m_dragging; }
    bool isAnimating() const;

signals:
    void scrolled();                  // every change of the offset
    void willBeginDragging();         // a user scroll begins (drag, wheel step or focus move)
    void didEndDecelerating();        // a user scroll has come to rest
    void didEndScrollingAnimation();  // an animated scrollRectToVisible() has ended

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void watch(QObject *object);
    void press(const QPointF &globalPos);
    bool move(const QPointF &globalPos);
    bool release();
    void settle(int target, bool userScroll);
    void userScrollToPage(int page);
    int pageWidth() const { return std::max(1, width()); }
    int nearestPage() const;

    QWidget *m_content;
    int m_offset = 0;
    bool m_paging = false;

    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPos;
    int m_pressOffset = 0;
    QPointer<QWidget> m_pressedChild;

    QPointer<ClockAnimation> m_animation;
    int m_to = 0;
    int m_wheelAngle = 0;
};
