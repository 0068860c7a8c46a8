#pragma once

#include <QStyledItemDelegate>

class QLabel;

// Draws the chooser's rows like a phone table: 44-point rows with a hairline under the text, and
// 22-point grey section headers. Sizes are fixed, so laying out thousands of rows stays cheap.
class SchoolRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 44;
    static constexpr int kHeaderHeight = 22;

    // rightInset keeps the text clear of an index strip drawn over the list's right edge.
    explicit SchoolRowDelegate(int rightInset = 0, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // A label that stands over a list as a section header looks like the header rows.
    static void styleAsHeader(QLabel *label, bool bold);

private:
    int m_rightInset;
};
