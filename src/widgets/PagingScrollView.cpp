/*
 * Scrolls one content widget sideways by moving it to minus the offset, driven by drags, wheel
 * notches, focus and code. Drags arrive on the view itself or through an event filter on the
 * content and every widget under it, and both routes share the press state kept by press, move and
 * release. User scrolls end in settle, which animates on the clock and sends a signal saying
 * whether the user or code began it.
 */
#include "widgets/PagingScrollView.h"

#include "platform/ClockAnimation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

namespace {
// One wheel notch in angle units; each full notch turns one page.
constexpr int kWheelStep = 120;
} // namespace

PagingScrollView::PagingScrollView(QWidget *parent) : QWidget(parent), m_content(new QWidget(this))
{
    m_content->setGeometry(0, 0, 0, 0);
    watch(m_content);
}

int PagingScrollView::maximumOffset() const
{
    return std::max(0, m_content->width() - width());
}

void PagingScrollView::setContentSize(const QSize &size)
{
    m_content->resize(size);
    // Shrinking pulls the offset in without sending scrolled().
    m_offset = std::clamp(m_offset, 0, maximumOffset());
    m_content->move(-m_offset, 0);
}

void PagingScrollView::setContentOffset(int offset)
{
    offset = std::clamp(offset, 0, maximumOffset());
    if (offset == m_offset)
        return;
    m_offset = offset;
    m_content->move(-m_offset, 0);
    emit scrolled();
}

bool PagingScrollView::isAnimating() const
{
    return m_animation && m_animation->isRunning();
}

void PagingScrollView::scrollRectToVisible(const QRect &rect, bool animated)
{
    int target = m_offset;
    // Example: width 320, offset 0, rect 400..500: the right edge passes 320, so the target is 500
    // − 320 = 180.
    if (rect.left() < m_offset)
        target = rect.left();
    else if (rect.left() + rect.width() > m_offset + width())
        target = rect.left() + rect.width() - width();
    target = std::clamp(target, 0, maximumOffset());
    if (!animated) {
        if (m_animation)
            m_animation->stop();
        setContentOffset(target);
        return;
    }
    settle(target, false);
}

void PagingScrollView::settle(int target, bool userScroll)
{
    if (m_animation)
        m_animation->stop();
    const auto ended = [this, userScroll] {
        if (userScroll)
            emit didEndDecelerating();
        else
            emit didEndScrollingAnimation();
    };
    m_to = target;
    // Already there: the end signal still goes out at once.
    if (target == m_offset) {
        ended();
        return;
    }
    const int from = m_offset;
    m_animation = ClockAnimation::start(
        this, kAnimationMs, [this, from, target](qreal progress) {
            setContentOffset(int(std::lround(from + (target - from) * progress)));
        },
        ended);
}

int PagingScrollView::nearestPage() const
{
    // During an animation the count starts from its target, so a second wheel notch goes one page
    // further instead of repeating the same page.
    const int target = isAnimating() ? m_to : m_offset;
    return int(std::lround(double(target) / pageWidth()));
}

void PagingScrollView::userScrollToPage(int page)
{
    // Example: content 700, width 320: max offset 380, last page (380 + 319) / 320 = 2, target
    // min(640, 380) = 380.
    const int lastPage = (maximumOffset() + pageWidth() - 1) / pageWidth();
    const int target = std::min(std::clamp(page, 0, lastPage) * pageWidth(), maximumOffset());
    if (target == m_offset && !isAnimating())
        return;
    emit willBeginDragging();
    settle(target, true);
}

// Dragging. Presses reach the view either directly or, for widgets inside the pages, through the
// event filter; a drag that starts on a button takes the press back from it, so it does not click.

void PagingScrollView::press(const QPointF &globalPos)
{
    m_pressed = true;
    m_dragging = false;
    m_pressPos = globalPos;
    m_pressOffset = m_offset;
}

bool PagingScrollView::move(const QPointF &globalPos)
{
    if (!m_pressed)
        return false;
    const qreal dx = globalPos.x() - m_pressPos.x();
    if (!m_dragging) {
        // Still a tap below the system drag distance; false lets the move through to the child.
        if (std::abs(dx) < QApplication::startDragDistance())
            return false;
        m_dragging = true;
        if (m_animation)
            m_animation->stop();
        // Measuring anew from here keeps the content from jumping by the threshold and takes over
        // a stopped animation's current offset.
        m_pressOffset = m_offset;
        m_pressPos = globalPos;
        if (auto *button = qobject_cast<QAbstractButton *>(m_pressedChild.data()))
            button->setDown(false);
        emit willBeginDragging();
        return true;
    }
    setContentOffset(m_pressOffset - int(std::lround(dx)));
    return true;
}

bool PagingScrollView::release()
{
    const bool dragged = m_dragging;
    m_pressed = false;
    m_dragging = false;
    m_pressedChild = nullptr;
    // No drag: false lets the release act as a normal click.
    if (!dragged)
        return false;
    if (!m_paging) {
        emit didEndDecelerating();
        return true;
    }
    const int w = pageWidth();
    const int startPage = int(std::lround(double(m_pressOffset) / w));
    int page = int(std::lround(double(m_offset) / w));
    // A short flick still turns the page.
    const int moved = m_offset - m_pressOffset;
    // Example: width 320, press at offset 0, release at 60: round(0.19) is page 0, but 60 > 320 /
    // 6 = 53, so page 1 and a settle to 320.
    if (page == startPage && std::abs(moved) > w / 6)
        page += moved > 0 ? 1 : -1;
    const int lastPage = (maximumOffset() + w - 1) / w;
    settle(std::min(std::clamp(page, 0, lastPage) * w, maximumOffset()), true);
    return true;
}

void PagingScrollView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    press(event->globalPosition());
    event->accept();
}

void PagingScrollView::mouseMoveEvent(QMouseEvent *event)
{
    if (!move(event->globalPosition()))
        QWidget::mouseMoveEvent(event);
}

void PagingScrollView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !release())
        QWidget::mouseReleaseEvent(event);
}

void PagingScrollView::wheelEvent(QWheelEvent *event)
{
    const QPoint angle = event->angleDelta();
    // Horizontal angle first; it piles up across events so small trackpad steps add up to full
    // notches.
    m_wheelAngle += angle.x() != 0 ? angle.x() : angle.y();
    int pages = 0;
    // A positive angle goes back: 240 gives two pages back with nothing left over.
    while (m_wheelAngle >= kWheelStep) {
        m_wheelAngle -= kWheelStep;
        --pages;
    }
    while (m_wheelAngle <= -kWheelStep) {
        m_wheelAngle += kWheelStep;
        ++pages;
    }
    if (pages != 0)
        userScrollToPage(nearestPage() + pages);
    event->accept();
}

void PagingScrollView::watch(QObject *object)
{
    if (!object->isWidgetType())
        return;
    // Non-widgets are skipped; every widget below gets the filter too, and ChildAdded brings in
    // later ones.
    object->installEventFilter(this);
    for (QObject *child : object->children())
        watch(child);
}

bool PagingScrollView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        watch(static_cast<QChildEvent *>(event)->child());
        break;
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Presses on the content itself propagate to mousePressEvent; here only those on widgets
        // inside it are taken, remembering the widget so a drag can unpress a button.
        if (mouse->button() == Qt::LeftButton && watched != m_content) {
            press(mouse->globalPosition());
            m_pressedChild = qobject_cast<QWidget *>(watched);
        }
        break;
    }
    case QEvent::MouseMove:
        if (watched != m_content)
            return move(static_cast<QMouseEvent *>(event)->globalPosition());
        break;
    case QEvent::MouseButtonRelease:
        if (watched != m_content && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // A release that ended a drag is eaten, so the child never clicks.
            if (release())
                return true;
        }
        break;
    case QEvent::FocusIn:
        // A widget that takes the keyboard focus out of view is scrolled to, page and all.
        if (watched != m_content) {
            auto *widget = static_cast<QWidget *>(watched);
            const QRect area(widget->mapTo(m_content, QPoint(0, 0)), widget->size());
            // right() is inclusive, hence >=. With paging the page of the widget's centre is
            // shown, otherwise the page of its left edge.
            if (area.left() < m_offset || area.right() >= m_offset + width())
                userScrollToPage(m_paging ? area.center().x() / pageWidth() : area.left() / pageWidth());
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
