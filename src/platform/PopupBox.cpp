/*
 * A white rounded panel that creates its own text buttons and draws hairlines between them.
 * addButton makes a SignalButton child with a green title and a faint grey highlight, and leaves
 * its placement to the caller. paintEvent fills the rounded shape, then draws a line along the top
 * and left edges of each visible direct SignalButton child, except where that edge lies on the
 * panel's own top or left.
 */
#include "platform/PopupBox.h"

#include "platform/SignalButton.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// The accent green darkened enough to read as text on white.
const QColor kButtonTextColor(58, 164, 40);
const QColor kHairlineColor(0, 0, 0, 40);

QPixmap filled(const QColor &color)
{
    QPixmap pixmap(1, 1);
    pixmap.fill(color);
    return pixmap;
}
} // namespace

PopupBox::PopupBox(QWidget *parent) : QWidget(parent) {}

SignalButton *PopupBox::addButton(const QString &title, bool bold)
{
    auto *button = new SignalButton(this);
    button->setTitle(title);
    button->setTitleColor(kButtonTextColor);
    button->setTitleColor(kButtonTextColor, SignalButton::State::Highlighted);
    button->setBackgroundImage(filled(QColor(0, 0, 0, 22)), SignalButton::State::Highlighted);
    QFont font = button->font();
    font.setPixelSize(17);
    font.setBold(bold);
    button->setFont(font);
    return button;
}

void PopupBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.fillPath(shape, Qt::white);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A pen width of 0 gives Qt's one-pixel cosmetic line, and turning antialiasing off keeps it
    // sharp.
    painter.setPen(QPen(kHairlineColor, 0));
    const auto buttons = findChildren<SignalButton *>(QString(), Qt::FindDirectChildrenOnly);
    for (const SignalButton *button : buttons) {
        if (!button->isVisible())
            continue;
        const QRect area = button->geometry();
        if (area.top() > 0)
            painter.drawLine(area.left(), area.top(), area.right(), area.top());
        if (area.left() > 0)
            painter.drawLine(area.left(), area.top(), area.left(), area.bottom());
    }
}
