#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>

#include <functional>

class ListRefreshView;
class QAbstractButton;
class ListView;
class RowDeleteControl;
class Timer;

// What a list shows. Row widgets are made on demand and reused: a row that scrolls away is handed
// back, as `reused`, for a later row of the same kind.
class ListDataSource
{
public:
    virtual ~ListDataSource() = default;
    virtual int numberOfRows(ListView *list) = 0;
    virtual int heightOfRow(ListView *list, int row) = 0;
    // Returns the widget for the row: `reused` filled with the row's data, or a new widget.
    virtual QWidget *widgetForRow(ListView *list, int row, QWidget *reused) = 0;
    // Rows of different kinds (different widget classes) are reused only within their kind.
    virtual QString kindOfRow(ListView *, int) { return {}; }
    virtual void didSelectRow(ListView *, int) {}
    // The record the row shows, as a key that stays with it when rows move (an id). The keyboard's
    // current row follows its record through a reload; without a key the list knows a record by what
    // its row shows, which a row whose text changes as it moves (a conversation's last line) defeats.
    virtual QString keyOfRow(ListView *, int) { return {}; }
    // Whether the keyboard stops on the row: a section's title is read as the rows go by, not chosen.
    virtual bool isRowStop(ListView *, int) { return true; }
    // The title of the row's delete control, in the app's words; a row without one is not deleted
    // from the list. The control comes out by a swipe to the left or the Delete key, and only a press
    // on it calls commitDeleteRow, after which the source removes the row and reloads.
    virtual QString deleteTitleOfRow(ListView *, int) { return {}; }
    virtual void commitDeleteRow(ListView *, int) {}
};

// A scrolling list that keeps widgets only for the rows in view, with an optional header widget that
// scrolls with the rows, pull-to-refresh above and infinite scrolling below. Without a data source it
// is a plain scroll area: add widgets to contentView() and set the content size.
//
// Scrolling works by wheel, by dragging the content, and by keyboard (arrows, Page Up/Down, Home/End);
// with rows, Up/Down move a current row that Enter or Space selects, or presses when the row is a
// button (not when typed into a widget inside the list, such as a field in the header), passing over
// rows that are no stops, and F5 refreshes. A screen reader hears the current row, by its name and place, as the keyboard moves it.
// The current row stays on its record when rows move (a reload re-sorts, inserts or drops rows), and
// stays in sight: scrolled out of view it comes back to the nearest row in view, and a list taking
// the keyboard shows the row it was on.
// A row that can be deleted shows its delete control on Delete or a swipe; Backspace does nothing,
// and Escape puts the control away before the screen hears of the key.
class ListView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr int kRefreshHeight = 60;
    static constexpr int kMoreHeight = 60;

    explicit ListView(QWidget *parent = nullptr);
    ~ListView() override;

    // The source is not owned; it normally is the screen or view that holds the list.
    void setDataSource(ListDataSource *source);
    ListDataSource *dataSource() const { return m_source; }
    void reloadData();
    int rowCount() const { return int(m_offsets.size()) - 1; }
    QRect rowRect(int row) const;              // content coordinates
    QWidget *rowWidget(int row) const;          // nullptr unless the row is in view
    int rowOf(const QWidget *widget) const;     // the row holding the widget (or a child of it); -1
    void scrollToRow(int row);
    void selectRow(int row);
    int currentRow() const { return m_currentRow; }
    void setCurrentRow(int row);

    // The delete control shown over a row (its focus goes there when the keyboard brought it out); -1
    // while none is. A reload puts it away: the row it was shown for may be another one by then.
    void showDeleteControl(int row);
    void hideDeleteControl();
    int deleteControlRow() const;
    QAbstractButton *deleteControl() const;
    // Room along the right edge that something laid over the list takes (an index strip): the delete
    // control stands left of it.
    void setTrailingInset(int inset);

    void setHeaderWidget(QWidget *header);      // owned; its height is kept, its width follows the list
    QWidget *headerWidget() const { return m_header; }

    QWidget *contentView() const { return m_content; }
    void setContentSize(const QSize &size);     // without a data source
    QSize contentSize() const;
    QPoint contentOffset() const;
    void setContentOffset(const QPoint &offset);
    // Off: the user can no longer scroll (drag, wheel, keys); rows still take touches and the
    // content offset can still be set from code.
    void setScrollEnabled(bool enabled)
    {
        m_scrollEnabled = enabled;
        updateTabStop();
    }
    bool isScrollEnabled() const { return m_scrollEnabled; }

    void addPullToRefresh(std::function<void()> onRefresh);
    // What the strip above the rows says while pulled, once pulled far enough, and while loading.
    // The wording is the app's: without it the strip shows only its arrow and indicator.
    void setRefreshTitles(const QString &idle, const QString &ready, const QString &loading);
    void beginRefreshing();                     // as if the user had pulled: shows loading, calls back
    void endRefreshing();
    bool isRefreshing() const;
    ListRefreshView *refreshView() const { return m_refreshView; }

    void addInfiniteScrolling(std::function<void()> onMore);
    void endLoadingMore();
    bool isLoadingMore() const { return m_loadingMore; }

signals:
    void rowSelected(int row);

protected:
    bool event(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QSize viewSize() const;
    int headerHeight() const;
    int moreHeight() const;
    void updateScrollRange();
    void layoutContent();
    void placeRows();
    void recycle(int row);
    void park(QWidget *widget);
    void setPull(int pull);
    void releasePull();
    void maybeLoadMore();
    void updateFocusFrame();
    void updateTabStop();
    // The next row the keyboard stops on from row, one step at a time; row itself when there is none.
    int nextStop(int row, int step);
    // Scrolls the least that shows all of widget, a control inside the list (its top when it is taller).
    void bringIntoView(const QWidget *widget);
    // The first row the keyboard stops on that is at least partly in view; -1 when none is a stop.
    int firstStopInView();
    // Whether the middle of the row shows in the view.
    bool isRowInSight(int row) const;
    // The current row, scrolled out of view, becomes the row the keyboard stops on nearest the edge it
    // left by.
    void keepCurrentInSight();
    // What identifies the current row's record now, to find it again after a reload.
    void noteCurrentRecord();
    // The row that shows the noted record after a reload, the one nearest `near` of several; -1 when
    // none does.
    int rowOfNotedRecord(int near);
    // Makes that row current when there is none; whether it did.
    bool landOnFirstRow();
    void announceCurrentRow();
    // Enter or Space on the row: what a tap on it does.
    void activateRow(int row);
    bool canDeleteRow(int row);

    ListDataSource *m_source = nullptr;
    QWidget *m_content;
    QPointer<QWidget> m_header;
    QList<int> m_offsets{0};                     // row tops from the first row; one more than rows
    QMap<int, QPointer<QWidget>> m_visible;      // row -> widget
    QMap<int, QPointer<QWidget>> m_reloading;    // during a reload: the widget each row showed before
    QHash<QString, QList<QPointer<QWidget>>> m_pool;
    QHash<const QWidget *, QString> m_kinds;
    QSize m_contentSize;
    int m_currentRow = -1;
    // The current row's record: the source's key, else what the row showed.
    QString m_currentKey;
    QString m_currentShown;
    // While the list itself moves the view to a row, the current row does not chase the view.
    bool m_placingRow = false;
    QWidget *m_focusFrame;
    RowDeleteControl *m_deleteControl;

    ListRefreshView *m_refreshView = nullptr;
    QString m_idleTitle;
    QString m_readyTitle;
    QString m_loadingTitle;
    std::function<void()> m_onRefresh;
    int m_pull = 0;
    Timer *m_wheelSettle;
    ListRefreshView *m_moreView = nullptr;
    std::function<void()> m_onMore;
    bool m_loadingMore = false;

    bool m_pressed = false;
    bool m_dragging = false;
    bool m_swiping = false;
    QPoint m_pressPos;
    int m_pressValue = 0;
    int m_pressRow = -1;
    bool m_adjustingRange = false;
    bool m_scrollEnabled = true;
    int m_trailingInset = 0;
};
