/*
 * Gives screen readers one list item per row of a ListView that has a data source, with the rows
 * first and the header widget after them; without a data source every query falls back to
 * QAccessibleWidget. Row items are ListRowAccessible objects. Each is made the first time its row
 * is asked for, registered with QAccessible and cached by row index in m_rows, so later queries
 * return the same id. They are deleted along with the list's interface. A row item reaches its
 * controls, name and visibility only through the row's widget, while the list has one for it; a
 * row out of view still answers with its role and rectangle.
 */
#include "platform/ListViewAccessible.h"

#include "platform/ListView.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace {

// One row of a list, whether its widget is in view or not.
class ListRowAccessible : public QAccessibleInterface
{
public:
    ListRowAccessible(ListView *list, int row) : m_list(list), m_row(row) {}

    // A row left past the end by a reload turns invalid instead of being deleted, and is valid
    // again if the rows grow back.
    bool isValid() const override { return m_list && m_row < m_list->rowCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_list.data()); }

    // The controls inside the row's widget, while it is in view.
    QAccessibleInterface *child(int index) const override
    {
        // The row adds no level of its own: child indexes are those of the row widget's interface.
        QAccessibleInterface *shown = widgetInterface();
        return shown ? shown->child(index) : nullptr;
    }
    int childCount() const override
    {
        QAccessibleInterface *shown = widgetInterface();
        return shown ? shown->childCount() : 0;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        QAccessibleInterface *shown = widgetInterface();
        return shown ? shown->indexOfChild(child) : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAccessibleInterface *shown = widgetInterface();
        return shown ? shown->childAt(x, y) : nullptr;
    }

    QString text(QAccessible::Text type) const override
    {
        // Only the name is given, and only while the row has a widget, so a row out of view reads
        // as empty.
        QWidget *widget = m_list ? m_list->rowWidget(m_row) : nullptr;
        if (type != QAccessible::Name || !widget)
            return {};
        return ListViewAccessible::nameOfRow(widget);
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!m_list)
            return {};
        const QRect area = m_list->rowRect(m_row);
        // rowRect is in content coordinates, so mapping through contentView makes the scroll
        // offset count; a row partly scrolled out keeps its full height.
        return QRect(m_list->contentView()->mapToGlobal(area.topLeft()), area.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.selectable = true;
        const bool current = m_list && m_list->currentRow() == m_row;
        // The current row is active even while the keyboard is elsewhere, but focused only while
        // the list holds focus.
        state.focused = current && m_list->hasFocus();
        state.active = current;
        state.invisible = !m_list || !m_list->isVisible() || !m_list->rowWidget(m_row);
        return state;
    }

private:
    QAccessibleInterface *widgetInterface() const
    {
        QWidget *widget = m_list ? m_list->rowWidget(m_row) : nullptr;
        return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    }

    QPointer<ListView> m_list;
    int m_row;
};

QAccessibleInterface *listFactory(const QString &className, QObject *object)
{
    // Qt calls factories with each class name up the object's meta-object chain, so subclasses of
    // ListView get this interface too.
    if (className == QLatin1String("ListView") && object && object->isWidgetType())
        return new ListViewAccessible(static_cast<ListView *>(object));
    return nullptr;
}

} // namespace

QString ListViewAccessible::nameOfRow(const QWidget *widget)
{
    if (!widget)
        return {};
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    // A row that names itself nowhere is read by what it shows.
    QStringList shown;
    // Labels hidden within the row are skipped; the texts are joined by spaces.
    const auto labels = widget->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->isVisibleTo(widget) && !label->text().isEmpty())
            shown.append(label->text());
    }
    // findChildren leaves out the widget itself, so a row that is itself a label adds its own text
    // here, in front.
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        shown.prepend(label->text());
    return shown.join(u' ');
}

ListViewAccessible::ListViewAccessible(ListView *list) : QAccessibleWidget(list, QAccessible::List) {}

ListViewAccessible::~ListViewAccessible()
{
    // The row items are registered, so they are deleted by id, which also removes them from Qt's
    // registry.
    for (QAccessible::Id id : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
}

void ListViewAccessible::install()
{
    // A function-local static runs its initializer once, so repeated calls install the factory
    // only once.
    static const bool installed = [] {
        QAccessible::installFactory(listFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

ListView *ListViewAccessible::list() const
{
    return static_cast<ListView *>(widget());
}

int ListViewAccessible::rowCount() const
{
    return list()->dataSource() ? list()->rowCount() : 0;
}

QAccessibleInterface *ListViewAccessible::row(int row) const
{
    // A row with no cached item yields id 0, which means none has been made yet.
    if (const QAccessible::Id id = m_rows.value(row))
        return QAccessible::accessibleInterface(id);
    auto *item = new ListRowAccessible(list(), row);
    m_rows.insert(row, QAccessible::registerAccessibleInterface(item));
    return item;
}

QAccessibleInterface *ListViewAccessible::header() const
{
    QWidget *header = list()->headerWidget();
    return header ? QAccessible::queryAccessibleInterface(header) : nullptr;
}

int ListViewAccessible::childCount() const
{
    if (!list()->dataSource())
        return QAccessibleWidget::childCount();
    // The header, when there is one, sits at index rowCount(), just after the rows.
    return rowCount() + (header() ? 1 : 0);
}

QAccessibleInterface *ListViewAccessible::child(int index) const
{
    if (!list()->dataSource())
        return QAccessibleWidget::child(index);
    if (index >= 0 && index < rowCount())
        return row(index);
    return index == rowCount() ? header() : nullptr;
}

int ListViewAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!list()->dataSource())
        return QAccessibleWidget::indexOfChild(child);
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        // Cached items for rows beyond the current count are skipped, so items left from a longer
        // list get no index.
        if (it.key() < rowCount() && QAccessible::accessibleInterface(it.value()) == child)
            return it.key();
    }
    return child && child == header() ? rowCount() : -1;
}

QAccessibleInterface *ListViewAccessible::focusChild() const
{
    const int current = list()->currentRow();
    // The current row is the focus child only while the list holds focus and the row is in range;
    // otherwise Qt's default answer is used.
    if (list()->dataSource() && list()->hasFocus() && current >= 0 && current < rowCount())
        return row(current);
    return QAccessibleWidget::focusChild();
}
