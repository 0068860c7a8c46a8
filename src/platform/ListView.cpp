#include "platform/ListView.h"

#include "platform/Clock.h"
#include "platform/KeyboardFocus.h"
#include "platform/ListRefreshView.h"
#include "platform/ListViewAccessible.h"
#include "platform/PlatformShared.h"
#include "platform/RowDeleteControl.h"
#include "platform/UserAction.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// The ring around the keyboard's current row; rows paint over the list, so it is a widget on top.
// It follows the list's focus, and draws only while the keyboard is the user's hand.
class FocusFrame : public QWidget
{
public:
    FocusFrame(const QWidget *list, QWidget *parent) : QWidget(parent), m_list(list)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!KeyboardFocus::showsFrame(m_list))
            return;
        QPainter painter(this);
        painter.setPen(QPen(QColor::fromRgb(KeyboardFocus::kFrameRgb), 2));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    const QWidget *m_list;
};

constexpr int kWheelSettleMs = 250;
// How far to the left a row is swiped before its delete control comes out.
constexpr int kSwipeDistance = 30;
constexpr int kMaxPull = ListView::kRefreshHeight * 3 / 2;

} // namespace

ListView::ListView(QWidget *parent)
    : QAbstractScrollArea(parent), m_content(new QWidget(viewport())), m_focusFrame(new FocusFrame(this, m_content)),
      m_deleteControl(new RowDeleteControl(this, m_content)), m_wheelSettle(new Timer(this))
{
    ListViewAccessible::install();
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Phone lists have no scroll bars taking width from the rows; wheel, drag and keys still scroll.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    m_wheelSettle->setSingleShot(true);
    m_wheelSettle->setInterval(kWheelSettleMs);
    connect(m_wheelSettle, &Timer::timeout, this, [this] { releasePull(); });
    connect(m_deleteControl, &QAbstractButton::clicked, this, [this] {
        const int row = m_deleteControl->row();
        hideDeleteControl();
        if (m_source && row >= 0 && row < rowCount())
            m_source->commitDeleteRow(this, row);
    });
    // Tab moves through the controls of the rows shown, the last of which may lie below the bottom
    // edge (a note's 删除 and praise under its pictures): the list brings the one reached into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && m_content->isAncestorOf(now) && KeyboardFocus::showsFrame(now))
            bringIntoView(now);
    });
}

ListView::~ListView() = default;

void ListView::bringIntoView(const QWidget *widget)
{
    const QRect shown(widget->mapTo(viewport(), QPoint()), widget->size());
    const int height = viewSize().height();
    QScrollBar *bar = verticalScrollBar();
    if (shown.top() < 0 || shown.height() > height)
        bar->setValue(bar->value() + shown.top());
    else if (shown.bottom() >= height)
        bar->setValue(bar->value() + shown.bottom() + 1 - height);
}

void ListView::setDataSource(ListDataSource *source)
{
    m_source = source;
    reloadData();
}

void ListView::reloadData()
{
    // A row still shown is offered its own widget back first. A widget that stays with its row is
    // never hidden on the way, so what it holds (the keyboard focus on the control just used, a
    // picture already loaded) stays with it; the others are put aside once the rows are placed.
    hideDeleteControl();
    const int before = m_currentRow;
    const bool placing = std::exchange(m_placingRow, true);
    m_reloading = std::exchange(m_visible, {});
    m_offsets = {0};
    const int rows = m_source ? std::max(0, m_source->numberOfRows(this)) : 0;
    m_offsets.reserve(rows + 1);
    for (int row = 0; row < rows; ++row)
        m_offsets.append(m_offsets.last() + std::max(0, m_source->heightOfRow(this, row)));
    if (m_currentRow >= rows)
        m_currentRow = rows - 1;
    updateScrollRange();
    layoutContent();
    for (const QPointer<QWidget> &widget : std::exchange(m_reloading, {}))
        park(widget);
    // The keyboard stays on the record it was on, wherever the reload put it; a record gone leaves
    // it on the row that took its place.
    const int moved = before >= 0 ? rowOfNotedRecord(before) : -1;
    if (moved >= 0 && moved != m_currentRow) {
        if (KeyboardFocus::showsFrame(this))
            scrollToRow(moved);
        m_currentRow = moved;
        updateFocusFrame();
    }
    m_placingRow = placing;
    // Found, the record is still the one noted, even while its row lies out of view.
    if (moved < 0)
        noteCurrentRecord();
    // Rows that arrive under the keyboard's focus get a current row, as if the list had been reached
    // with them.
    if (KeyboardFocus::showsFrame(this))
        landOnFirstRow();
}

void ListView::noteCurrentRecord()
{
    const bool onRow = m_source && m_currentRow >= 0 && m_currentRow < rowCount();
    m_currentKey = onRow ? m_source->keyOfRow(this, m_currentRow) : QString();
    m_currentShown = onRow && m_currentKey.isEmpty() ? ListViewAccessible::nameOfRow(rowWidget(m_currentRow)) : QString();
}

int ListView::rowOfNotedRecord(int near)
{
    if (!m_source || (m_currentKey.isEmpty() && m_currentShown.isEmpty()))
        return -1;
    int found = -1;
    const auto consider = [&](int row) {
        if (found < 0 || std::abs(row - near) < std::abs(found - near))
            found = row;
    };
    if (!m_currentKey.isEmpty()) {
        for (int row = 0; row < rowCount(); ++row) {
            if (m_source->keyOfRow(this, row) == m_currentKey)
                consider(row);
        }
    } else {
        // Known only by what it shows: looked for among the rows in view, which have their widgets.
        for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
            if (it.value() && ListViewAccessible::nameOfRow(it.value()) == m_currentShown)
                consider(it.key());
        }
    }
    return found;
}

bool ListView::landOnFirstRow()
{
    if (m_currentRow >= 0 || !m_source)
        return false;
    const int row = firstStopInView();
    if (row < 0)
        return false;
    scrollToRow(row);
    setCurrentRow(row);
    return true;
}

// The viewport's size as it will be once laid out: a list that is not shown yet has not resized its
// viewport, and building rows for the old size would make widgets for rows that never show.
QSize ListView::viewSize() const
{
    return maximumViewportSize();
}

int ListView::headerHeight() const
{
    return m_header ? m_header->height() : 0;
}

int ListView::moreHeight() const
{
    return m_moreView ? kMoreHeight : 0;
}

QSize ListView::contentSize() const
{
    if (m_source)
        return {viewSize().width(), headerHeight() + m_offsets.last() + moreHeight()};
    return {std::max(m_contentSize.width(), viewSize().width()), m_contentSize.height() + moreHeight()};
}

void ListView::setContentSize(const QSize &size)
{
    m_contentSize = size;
    updateScrollRange();
    layoutContent();
}

QRect ListView::rowRect(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return {0, headerHeight() + m_offsets[row], viewSize().width(), m_offsets[row + 1] - m_offsets[row]};
}

QWidget *ListView::rowWidget(int row) const
{
    return m_visible.value(row);
}

int ListView::rowOf(const QWidget *widget) const
{
    while (widget && widget->parentWidget() != m_content)
        widget = widget->parentWidget();
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        if (widget && it.value() == widget)
            return it.key();
    }
    return -1;
}

void ListView::updateScrollRange()
{
    const QSize content = contentSize();
    const int topInset = isRefreshing() ? kRefreshHeight : 0;
    m_adjustingRange = true;
    verticalScrollBar()->setRange(0, std::max(0, content.height() + topInset - viewSize().height()));
    verticalScrollBar()->setPageStep(viewSize().height());
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - viewSize().width()));
    horizontalScrollBar()->setPageStep(viewSize().width());
    m_adjustingRange = false;
    updateTabStop();
}

void ListView::updateTabStop()
{
    // The keyboard has nothing to do in a list without rows that can neither scroll nor refresh (a
    // settings page that fits the screen): Tab would stop on it and show nothing. A click still
    // takes the focus.
    const bool scrolls = m_scrollEnabled
                         && (verticalScrollBar()->maximum() > 0 || horizontalScrollBar()->maximum() > 0);
    setFocusPolicy(rowCount() > 0 || scrolls || m_onRefresh ? Qt::StrongFocus : Qt::ClickFocus);
}

void ListView::layoutContent()
{
    const QSize content = contentSize();
    const int topInset = isRefreshing() ? kRefreshHeight : 0;
    const int top = topInset + m_pull - verticalScrollBar()->value();
    m_content->setGeometry(-horizontalScrollBar()->value(), top, content.width(),
                           std::max(content.height(), viewSize().height()));
    if (m_header)
        m_header->setGeometry(0, 0, content.width(), m_header->height());
    if (m_refreshView) {
        m_refreshView->setGeometry(0, top - kRefreshHeight, viewSize().width(), kRefreshHeight);
        m_refreshView->setVisible(m_pull > 0 || isRefreshing());
    }
    if (m_moreView)
        m_moreView->setGeometry(0, content.height() - kMoreHeight, content.width(), kMoreHeight);
    placeRows();
    if (m_deleteControl->row() >= 0)
        m_deleteControl->follow(rowRect(m_deleteControl->row()).adjusted(0, 0, -m_trailingInset, 0));
    updateFocusFrame();
}

void ListView::placeRows()
{
    const int rows = rowCount();
    const int top = -m_content->y() - headerHeight();
    const int bottom = top + viewSize().height();
    const auto rowAt = [this](int y) { return int(std::upper_bound(m_offsets.begin(), m_offsets.end(), y) - m_offsets.begin()) - 1; };
    const int first = std::clamp(rowAt(std::max(top, 0)), 0, std::max(0, rows - 1));
    const int last = std::min(rowAt(std::max(bottom - 1, 0)), rows - 1);

    for (int row : m_visible.keys()) {
        if (row < first || row > last || !m_visible.value(row))
            recycle(row);
    }
    // After a reload, a row in view takes back the widget it showed before when it is of the same
    // kind; whatever else the reload set aside goes back to the pools before any row takes from them.
    if (!m_reloading.isEmpty()) {
        QMap<int, QPointer<QWidget>> claimed;
        for (int row = first; m_source && row <= last; ++row) {
            QWidget *before = m_reloading.value(row);
            if (before && m_kinds.value(before) == m_source->kindOfRow(this, row))
                claimed.insert(row, m_reloading.take(row));
        }
        for (const QPointer<QWidget> &widget : std::exchange(m_reloading, claimed))
            park(widget);
    }
    for (int row = first; m_source && row <= last; ++row) {
        if (QWidget *shown = m_visible.value(row)) {
            shown->setGeometry(rowRect(row));
            continue;
        }
        const QString kind = m_source->kindOfRow(this, row);
        QList<QPointer<QWidget>> &pool = m_pool[kind];
        QWidget *reused = m_reloading.take(row);
        while (!reused && !pool.isEmpty())
            reused = pool.takeLast();
        QWidget *widget = m_source->widgetForRow(this, row, reused);
        if (reused && widget != reused)
            park(reused);
        if (!widget)
            continue;
        if (widget->parentWidget() != m_content)
            widget->setParent(m_content);
        m_kinds.insert(widget, kind);
        widget->setGeometry(rowRect(row));
        widget->show();
        m_visible.insert(row, widget);
    }
}

void ListView::recycle(int row)
{
    park(m_visible.take(row));
}

void ListView::park(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    m_pool[m_kinds.value(widget)].append(widget);
}

void ListView::scrollToRow(int row)
{
    const QRect rect = rowRect(row);
    if (rect.isNull())
        return;
    const QScopedValueRollback placing(m_placingRow, true);
    const int topInset = isRefreshing() ? kRefreshHeight : 0;
    QScrollBar *bar = verticalScrollBar();
    const int shownTop = topInset - bar->value() + rect.top();
    if (shownTop < 0)
        bar->setValue(rect.top() + topInset);
    else if (shownTop + rect.height() > viewSize().height())
        bar->setValue(rect.bottom() + 1 + topInset - viewSize().height());
}

void ListView::selectRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    setCurrentRow(row);
    emit rowSelected(row);
    if (m_source)
        m_source->didSelectRow(this, row);
}

void ListView::activateRow(int row)
{
    // A row that is a button in whole (a heading that opens a map) takes a tap itself, and the list
    // never hears of it: the keys press it the same way.
    auto *button = qobject_cast<QAbstractButton *>(rowWidget(row));
    if (!button)
        return selectRow(row);
    if (button->isEnabled())
        button->click();
}

void ListView::setCurrentRow(int row)
{
    const int before = m_currentRow;
    m_currentRow = (row >= 0 && row < rowCount()) ? row : -1;
    noteCurrentRecord();
    updateFocusFrame();
    if (m_currentRow != before)
        announceCurrentRow();
}

int ListView::nextStop(int row, int step)
{
    for (int next = row + step; next >= 0 && next < rowCount(); next += step) {
        if (!m_source || m_source->isRowStop(this, next))
            return next;
    }
    return row;
}

int ListView::firstStopInView()
{
    const int shownTop = verticalScrollBar()->value() - (isRefreshing() ? kRefreshHeight : 0);
    for (int row = nextStop(-1, 1); row >= 0; ) {
        if (rowRect(row).bottom() >= shownTop)
            return row;
        const int next = nextStop(row, 1);
        if (next == row)
            return row;
        row = next;
    }
    return -1;
}

bool ListView::isRowInSight(int row) const
{
    const QRect rect = rowRect(row);
    const int middle = m_content->y() + rect.center().y();
    return !rect.isNull() && middle >= 0 && middle < viewSize().height();
}

void ListView::keepCurrentInSight()
{
    if (m_placingRow || !m_source || m_currentRow < 0 || m_currentRow >= rowCount() || isRowInSight(m_currentRow))
        return;
    const bool above = m_content->y() + rowRect(m_currentRow).center().y() < 0;
    int nearest = -1;
    for (int row = nextStop(-1, 1); row >= 0; ) {
        if (isRowInSight(row)) {
            nearest = row;
            if (above)
                break;
        } else if (nearest >= 0) {
            break;
        }
        const int next = nextStop(row, 1);
        if (next == row)
            break;
        row = next;
    }
    if (nearest >= 0)
        setCurrentRow(nearest);
}

void ListView::announceCurrentRow()
{
    if (!hasFocus() || m_currentRow < 0 || !m_source)
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(m_currentRow);
    QAccessible::updateAccessibility(&event);
}

void ListView::updateFocusFrame()
{
    const bool onRow = m_currentRow >= 0 && m_currentRow < rowCount();
    // With no current row (a plain scroll area, a list whose rows have not come) the keys scroll what
    // shows: the ring goes round all of it.
    const QRect shown = onRow ? rowRect(m_currentRow) : QRect(m_content->mapFrom(viewport(), QPoint()), viewSize());
    if (hasFocus()) {
        m_focusFrame->setGeometry(shown);
        m_focusFrame->raise();
    }
    m_focusFrame->setVisible(hasFocus());
}

bool ListView::canDeleteRow(int row)
{
    return m_source && row >= 0 && row < rowCount() && !m_source->deleteTitleOfRow(this, row).isEmpty();
}

void ListView::showDeleteControl(int row)
{
    if (!canDeleteRow(row))
        return;
    const QString title = m_source->deleteTitleOfRow(this, row);
    m_deleteControl->present(row, rowRect(row).adjusted(0, 0, -m_trailingInset, 0), title);
}

void ListView::setTrailingInset(int inset)
{
    m_trailingInset = std::max(0, inset);
}

void ListView::hideDeleteControl()
{
    m_deleteControl->withdraw();
}

int ListView::deleteControlRow() const
{
    return m_deleteControl->row();
}

QAbstractButton *ListView::deleteControl() const
{
    return m_deleteControl;
}

void ListView::setHeaderWidget(QWidget *header)
{
    if (m_header && m_header != header)
        delete m_header;
    m_header = header;
    if (header) {
        header->setParent(m_content);
        header->show();
    }
    updateScrollRange();
    layoutContent();
}

QPoint ListView::contentOffset() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void ListView::setContentOffset(const QPoint &offset)
{
    horizontalScrollBar()->setValue(offset.x());
    verticalScrollBar()->setValue(offset.y());
}

void ListView::addPullToRefresh(std::function<void()> onRefresh)
{
    m_onRefresh = std::move(onRefresh);
    if (!m_refreshView) {
        m_refreshView = new ListRefreshView(viewport());
        setRefreshTitles(m_idleTitle, m_readyTitle, m_loadingTitle);
    }
    layoutContent();
    updateTabStop();
}

void ListView::setRefreshTitles(const QString &idle, const QString &ready, const QString &loading)
{
    m_idleTitle = idle;
    m_readyTitle = ready;
    m_loadingTitle = loading;
    if (!m_refreshView)
        return;
    m_refreshView->setTitle(ListRefreshView::State::Idle, idle);
    m_refreshView->setTitle(ListRefreshView::State::Ready, ready);
    m_refreshView->setTitle(ListRefreshView::State::Loading, loading);
}

bool ListView::isRefreshing() const
{
    return m_refreshView && m_refreshView->state() == ListRefreshView::State::Loading;
}

void ListView::beginRefreshing()
{
    if (!m_onRefresh || isRefreshing())
        return;
    // The strip above the rows comes and goes: no scroll of the user's.
    const QScopedValueRollback placing(m_placingRow, true);
    m_pull = 0;
    m_refreshView->setState(ListRefreshView::State::Loading);
    updateScrollRange();
    verticalScrollBar()->setValue(0);
    layoutContent();
    // Paging is the list's own doing, whatever gesture or key asked for it: the owner may be keeping
    // account of its pages by request.
    const UserAction::Suspend paging;
    m_onRefresh();
}

void ListView::endRefreshing()
{
    if (!isRefreshing())
        return;
    const QScopedValueRollback placing(m_placingRow, true);
    m_refreshView->setState(ListRefreshView::State::Idle);
    updateScrollRange();
    layoutContent();
}

void ListView::setPull(int pull)
{
    m_pull = std::clamp(pull, 0, kMaxPull);
    if (m_refreshView && !isRefreshing())
        m_refreshView->setState(m_pull >= kRefreshHeight ? ListRefreshView::State::Ready : ListRefreshView::State::Idle);
    layoutContent();
}

void ListView::releasePull()
{
    if (m_pull >= kRefreshHeight)
        beginRefreshing();
    else if (m_pull > 0)
        setPull(0);
}

void ListView::addInfiniteScrolling(std::function<void()> onMore)
{
    m_onMore = std::move(onMore);
    if (!m_moreView) {
        m_moreView = new ListRefreshView(m_content);
        m_moreView->setShowsArrow(false);
        m_moreView->show();
    }
    updateScrollRange();
    layoutContent();
}

void ListView::endLoadingMore()
{
    m_loadingMore = false;
    if (m_moreView)
        m_moreView->setState(ListRefreshView::State::Idle);
}

void ListView::maybeLoadMore()
{
    if (!m_onMore || m_loadingMore || isRefreshing())
        return;
    const int contentHeight = contentSize().height();
    // A list that fits its view cannot be scrolled to its end by the user, so it never asks for more.
    if (contentHeight <= viewSize().height())
        return;
    if (-m_content->y() + viewSize().height() <= contentHeight - kMoreHeight)
        return;
    m_loadingMore = true;
    m_moreView->setState(ListRefreshView::State::Loading);
    const UserAction::Suspend paging;
    m_onMore();
}

void ListView::scrollContentsBy(int, int)
{
    layoutContent();
    // Scrolled by the user (wheel, drag, pages, a jump), the view leaves the keyboard no row off
    // screen: what Return acts on is what shows.
    keepCurrentInSight();
    if (!m_adjustingRange)
        maybeLoadMore();
}

bool ListView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        updateScrollRange();
        layoutContent();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void ListView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    // A press beside a row's delete control puts it away, and is no tap on a row.
    if (m_deleteControl->row() >= 0) {
        hideDeleteControl();
        m_pressed = false;
        return event->accept();
    }
    m_pressed = true;
    m_dragging = false;
    m_swiping = false;
    m_pressPos = event->position().toPoint();
    m_pressValue = verticalScrollBar()->value();
    m_pressRow = rowOf(m_content->childAt(m_content->mapFrom(viewport(), m_pressPos)));
    event->accept();
}

void ListView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !m_scrollEnabled)
        return QAbstractScrollArea::mouseMoveEvent(event);
    const QPoint moved = event->position().toPoint() - m_pressPos;
    if (!m_dragging && moved.manhattanLength() < QApplication::startDragDistance())
        return;
    if (!m_dragging)
        m_swiping = std::abs(moved.x()) > std::abs(moved.y()) && canDeleteRow(m_pressRow);
    m_dragging = true;
    if (m_swiping)
        return event->accept();
    const int target = m_pressValue - moved.y();
    // Past the top the content follows the finger at half speed: the pull that refreshes.
    if (target < 0 && m_onRefresh && !isRefreshing()) {
        verticalScrollBar()->setValue(0);
        setPull(-target / 2);
    } else {
        if (m_pull > 0)
            setPull(0);
        verticalScrollBar()->setValue(target);
    }
    event->accept();
}

void ListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    m_pressed = false;
    if (m_swiping) {
        if (event->position().toPoint().x() - m_pressPos.x() <= -kSwipeDistance)
            showDeleteControl(m_pressRow);
    } else if (m_dragging) {
        releasePull();
    } else if (m_pressRow >= 0) {
        const QPoint at = m_content->mapFrom(viewport(), event->position().toPoint());
        if (rowOf(m_content->childAt(at)) == m_pressRow)
            selectRow(m_pressRow);
    }
    event->accept();
}

void ListView::wheelEvent(QWheelEvent *event)
{
    if (!m_scrollEnabled)
        return event->ignore();
    const int delta = event->pixelDelta().isNull() ? event->angleDelta().y() / 4 : event->pixelDelta().y();
    if (m_onRefresh && !isRefreshing() && verticalScrollBar()->value() == 0 && (delta > 0 || m_pull > 0)) {
        setPull(m_pull + delta);
        m_wheelSettle->start();
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

bool ListView::event(QEvent *event)
{
    // A delete control a swipe brought out, the keyboard still on the list: Escape puts it away first.
    if (event->type() == QEvent::ShortcutOverride && m_deleteControl->row() >= 0) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && PlatformShared::isPlainKey(key)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void ListView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_deleteControl->row() >= 0 && PlatformShared::isPlainKey(event))
        return hideDeleteControl();
    const int rows = m_source ? rowCount() : 0;
    const bool select = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    // A key typed into a widget inside the list (a search field in the header, a control in a row) that
    // the widget let through is not meant for the current row, which may be any row by then.
    const QWidget *focus = QApplication::focusWidget();
    if (select && focus && focus != this && isAncestorOf(focus))
        return QAbstractScrollArea::keyPressEvent(event);
    // The key only brings out the row's delete control, which takes the keyboard: deleting is a press
    // of its own. A Delete let through by an input in the list was the input's.
    if (event->key() == Qt::Key_Delete && focus == this && canDeleteRow(m_currentRow)) {
        scrollToRow(m_currentRow);
        showDeleteControl(m_currentRow);
        m_deleteControl->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!m_scrollEnabled) {
        if (select && m_currentRow >= 0 && m_currentRow < rows)
            return activateRow(m_currentRow);
        return QWidget::keyPressEvent(event);
    }
    switch (event->key()) {
    case Qt::Key_F5:
        if (m_onRefresh)
            return beginRefreshing();
        break;
    case Qt::Key_Home:
        return verticalScrollBar()->setValue(0);
    case Qt::Key_End:
        return verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (rows > 0) {
            const int step = event->key() == Qt::Key_Up ? -1 : 1;
            const int row = m_currentRow < 0 ? nextStop(-1, 1) : nextStop(m_currentRow, step);
            if (row < 0)
                return;
            // A title passed over still comes into view when it is the first row. The row is in view
            // before it is current, so that a screen reader hears what it shows.
            if (row == nextStop(-1, 1) && step < 0)
                scrollToRow(0);
            scrollToRow(row);
            setCurrentRow(row);
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_currentRow >= 0 && m_currentRow < rows && m_source->isRowStop(this, m_currentRow))
            return activateRow(m_currentRow);
        break;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void ListView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Reached by keyboard with no current row, the list would take the keys with nothing on screen
    // saying so: the keyboard lands on the first row in view, as on Qt's own item views. That is by Tab,
    // and by the program while the keyboard is the user's hand (a screen opened by Enter focuses its
    // list).
    const bool tabbed = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if ((tabbed || KeyboardFocus::showsFrame(this)) && landOnFirstRow())
        return;
    // Back to a list whose rows moved meanwhile: the row it was on comes into sight.
    if ((tabbed || KeyboardFocus::showsFrame(this)) && m_currentRow >= 0 && !isRowInSight(m_currentRow))
        scrollToRow(m_currentRow);
    updateFocusFrame();
    // Coming to the list, the reader tells the row the keyboard is on, not only the list's name.
    announceCurrentRow();
}

void ListView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    updateFocusFrame();
}
