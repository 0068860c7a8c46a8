#include "platform/RowDeleteControl.h"

#include "platform/KeyboardFocus.h"
#include "platform/PlatformShared.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace {

const QColor kRed(226, 52, 44);

// Keys that go on through the list: the user has moved on from the row.
bool movesThroughList(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

RowDeleteControl::RowDeleteControl(QWidget *list, QWidget *parent) : QAbstractButton(parent), m_list(list)
{
    setFocusPolicy(Qt::StrongFocus);
    hide();
}

void RowDeleteControl::present(int row, const QRect &rowRect, const QString &title)
{
    m_row = row;
    setText(title);
    setAccessibleName(title);
    follow(rowRect);
    show();
    raise();
}

void RowDeleteControl::follow(const QRect &rowRect)
{
    setGeometry(rowRect.right() + 1 - kWidth, rowRect.top(), kWidth, rowRect.height());
}

void RowDeleteControl::withdraw()
{
    if (m_row < 0)
        return;
    m_row = -1;
    // Hidden with the focus, the control would hand it to the next control of the window.
    if (hasFocus())
        m_list->setFocus(Qt::OtherFocusReason);
    hide();
}

bool RowDeleteControl::event(QEvent *event)
{
    // Escape puts the control away before the screen it lies on hears of it.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && PlatformShared::isPlainKey(key)) {
            event->accept();
            return true;
        }
    }
    return QAbstractButton::event(event);
}

void RowDeleteControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), isDown() ? kRed.darker(120) : kRed);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (KeyboardFocus::showsFrame(this)) {
        painter.setPen(QPen(QColor::fromRgb(KeyboardFocus::kFrameRgb), 2));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        // White inside the green, which would not show on the red alone.
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5));
    }
}

void RowDeleteControl::keyPressEvent(QKeyEvent *event)
{
    const bool plain = PlatformShared::isPlainKey(event);
    if (plain && event->key() == Qt::Key_Escape) {
        withdraw();
        return event->accept();
    }
    // Pressed again, the key that brought the control out (or the one people press to erase) is not
    // the press that deletes.
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        return event->accept();
    if (plain && movesThroughList(event->key())) {
        withdraw();
        QCoreApplication::sendEvent(m_list, event);
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void RowDeleteControl::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    // The window going to the back, or a menu opening, is no move away from the row.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        withdraw();
}
