/*
 * Draws one dot per page, centred, and turns taps beside the current dot and the arrow, Home and
 * End keys into page moves. The page lives in the slider's value within a range of 0 to pages − 1.
 * Every user move goes through tapTo, the only place that emits pageTapped.
 */
#include "widgets/PageControl.h"

#include "platform/KeyboardFocus.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

PageControl::PageControl(QWidget *parent) : QAbstractSlider(parent)
{
    setOrientation(Qt::Horizontal);
    setFocusPolicy(Qt::TabFocus);
    // With no pages the range is 0..0 and the page stays 0.
    setRange(0, 0);
    setAccessibleName(QStringLiteral("翻页"));
}

void PageControl::setNumberOfPages(int count)
{
    m_pages = std::max(0, count);
    setRange(0, std::max(0, m_pages - 1));
    update();
}

void PageControl::setCurrentPage(int page)
{
    setValue(page);
    update();
}

void PageControl::setPageIndicatorColor(const QColor &color)
{
    m_dotColor = color;
    update();
}

void PageControl::setCurrentPageIndicatorColor(const QColor &color)
{
    m_currentColor = color;
    update();
}

QRectF PageControl::dotRect(int page) const
{
    // Example: three pages make a row 3·7 + 2·9 = 39 wide; in a 100-wide widget it starts at 30.5,
    // and page 1's dot starts at 46.5.
    const qreal rowWidth = m_pages * kDotSize + std::max(0, m_pages - 1) * kDotSpacing;
    const qreal left = (width() - rowWidth) / 2;
    return QRectF(left + page * (kDotSize + kDotSpacing), (height() - kDotSize) / 2.0, kDotSize, kDotSize);
}

void PageControl::paintEvent(QPaintEvent *)
{
    if (m_pages == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int page = 0; page < m_pages; ++page) {
        painter.setBrush(page == value() ? m_currentColor : m_dotColor);
        painter.drawEllipse(dotRect(page));
    }
    if (KeyboardFocus::showsFrame(this)) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(117, 213, 73), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
}

void PageControl::tapTo(int page)
{
    // Out-of-range and same-page moves are dropped, so keys at either end report nothing.
    if (m_pages == 0 || page < 0 || page >= m_pages || page == value())
        return;
    setValue(page);
    update();
    emit pageTapped();
}

void PageControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_pages == 0) {
        event->ignore();
        return;
    }
    // As on a phone: a tap on either side of the current dot moves one page that way.
    const qreal current = dotRect(value()).center().x();
    // Measured from the current dot's centre, not from the dot that was hit, so any tap moves
    // exactly one page.
    tapTo(value() + (event->position().x() < current ? -1 : 1));
    event->accept();
}

void PageControl::mouseMoveEvent(QMouseEvent *event)
{
    // Taken here so moves and releases don't reach the parent.
    event->accept();
}

void PageControl::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void PageControl::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        tapTo(value() - 1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        tapTo(value() + 1);
        break;
    case Qt::Key_Home:
        tapTo(0);
        break;
    case Qt::Key_End:
        tapTo(m_pages - 1);
        break;
    default:
        // Other keys go to the base handler, which leaves them to the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PageControl::wheelEvent(QWheelEvent *event)
{
    // The wheel belongs to the paging area underneath.
    event->ignore();
}
