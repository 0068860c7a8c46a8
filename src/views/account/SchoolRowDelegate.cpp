/*
 * Paints the school chooser's rows according to the model's IsHeaderRole. Header rows get a grey
 * fill and bold 14-pixel text. Item rows are white, or grey while pressed, with a separator and a
 * focus frame and 17-pixel text. sizeHint reads the same role to give fixed heights, and
 * styleAsHeader gives a QLabel the header colours so it matches.
 */
#include "views/account/SchoolRowDelegate.h"

#include "views/account/SchoolSectionModel.h"

#include <QLabel>
#include <QPainter>

namespace {
constexpr int kTextLeft = 15;
const QColor kHeaderBackground(0xF7, 0xF7, 0xF7);
const QColor kHeaderText(0x55, 0x55, 0x55);
const QColor kSeparator(0xE0, 0xE0, 0xE0);
const QColor kPressed(0xD9, 0xD9, 0xD9);
} // namespace

SchoolRowDelegate::SchoolRowDelegate(int rightInset, QObject *parent)
    : QStyledItemDelegate(parent), m_rightInset(rightInset)
{
}

void SchoolRowDelegate::styleAsHeader(QLabel *label, bool bold)
{
    label->setIndent(kTextLeft);
    label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; font-size: 14px; font-weight: %3; }")
                             .arg(kHeaderBackground.name(), kHeaderText.name(),
                                  bold ? QStringLiteral("bold") : QStringLiteral("normal")));
}

QSize SchoolRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool header = index.data(SchoolSectionModel::IsHeaderRole).toBool();
    return {option.rect.width(), header ? kHeaderHeight : kRowHeight};
}

void SchoolRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // save and restore keep this row's pen and font from reaching the next row painted.
    painter->save();
    const QRect row = option.rect;
    // Example: with a row width of 320 and rightInset 20, the text starts 15 in and is 320 - 15 -
    // 35 = 270 wide.
    const QRect text = row.adjusted(kTextLeft, 0, -(kTextLeft + m_rightInset), 0);
    QFont font = option.font;
    if (index.data(SchoolSectionModel::IsHeaderRole).toBool()) {
        painter->fillRect(row, kHeaderBackground);
        font.setPixelSize(14);
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(kHeaderText);
    } else {
        // A selected row and a row held down both count as pressed.
        const bool pressed = option.state & (QStyle::State_Selected | QStyle::State_Sunken);
        painter->fillRect(row, pressed ? kPressed : QColor(Qt::white));
        // The separator starts under the text and runs to the row's right edge, on the row's last
        // pixel line.
        painter->fillRect(QRect(row.left() + kTextLeft, row.bottom(), row.width() - kTextLeft, 1), kSeparator);
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(QColor(117, 213, 73), 2));
            // The inward adjustment keeps the 2-pixel pen inside the row.
            painter->drawRect(row.adjusted(1, 1, -2, -2));
        }
        font.setPixelSize(17);
        painter->setFont(font);
        painter->setPen(Qt::black);
    }
    // Text wider than the inset area is cut with an ellipsis.
    const QString shown = painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(),
                                                            Qt::ElideRight, text.width());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, shown);
    painter->restore();
}
