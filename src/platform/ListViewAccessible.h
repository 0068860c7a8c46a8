#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>

class ListView;

// What a screen reader sees of a list with rows: a list whose items are the rows, in row order, so
// that the item under the keyboard is told by its name and its place among the rows, as Qt's own item
// views tell theirs. The rows come first, then whatever else the list holds (a header that scrolls
// with the rows). A list without a data source is a plain scroll area and keeps Qt's own view of it.
class ListViewAccessible : public QAccessibleWidget
{
public:
    explicit ListViewAccessible(ListView *list);
    ~ListViewAccessible() override;

    // Puts the interface in place of Qt's for every ListView (once).
    static void install();
    // What a reader says of a row's widget: its accessible name, else the texts it shows.
    static QString nameOfRow(const QWidget *widget);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *focusChild() const override;

private:
    ListView *list() const;
    int rowCount() const;
    QAccessibleInterface *row(int row) const;
    QAccessibleInterface *header() const;

    mutable QHash<int, QAccessible::Id> m_rows;
};
