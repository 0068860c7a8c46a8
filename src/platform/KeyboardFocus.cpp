#include "platform/KeyboardFocus.h"

#include "platform/InputRules.h"
#include "platform/PlatformShared.h"
#include "platform/SoftKeyboard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QFocusFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QWidget>

namespace KeyboardFocus {

namespace {

// Keys that move through a window or a list: the user has taken to the keyboard.
bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

void setMode(QWidget *window, bool keyboard)
{
    if (!window || window->testAttribute(Qt::WA_KeyboardFocusChange) == keyboard)
        return;
    window->setAttribute(Qt::WA_KeyboardFocusChange, keyboard);
    // Frames are drawn by the controls themselves and by rings laid over lists: all of the window
    // redraws, once, when the user changes hands.
    window->update();
}

// A field shown but not typed into (a name chosen from a list, a number given earlier) has no caret
// and, under a style sheet, no frame of its own: Tab would land on it with nothing on screen saying so.
KELVARO_CASTS_FOREIGN_OBJECTS bool isReadOnlyText(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return line->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return plain->isReadOnly();
    if (const auto *rich = qobject_cast<const QTextEdit *>(widget))
        return rich->isReadOnly();
    return false;
}

// Qt's focus frame follows its field's moves, sizes and stacking and stays out of the accessibility
// tree; only its drawing is ours, in the mode's green and only while the keyboard is the user's hand.
class ReadOnlyFrame : public QFocusFrame
{
public:
    explicit ReadOnlyFrame(QWidget *field) : QFocusFrame(field->parentWidget())
    {
        setObjectName(QStringLiteral("kelvaro_readOnlyFrame"));
        setWidget(field);
    }

    static ReadOnlyFrame *of(QWidget *field)
    {
        if (!field->parentWidget())
            return nullptr;
        for (auto *frame : field->parentWidget()->findChildren<ReadOnlyFrame *>(
                 QStringLiteral("kelvaro_readOnlyFrame"), Qt::FindDirectChildrenOnly))
            if (frame->widget() == field)
                return frame;
        return nullptr;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QWidget *field = widget();
        if (!field || !showsFrame(field))
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgb(kFrameRgb), 2));
        // Qt masks the frame to the ring outside its field, where the style leaves room for it.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
    }
};

void frameReadOnly(QWidget *field, bool focusIn)
{
    ReadOnlyFrame *frame = ReadOnlyFrame::of(field);
    if (!frame && focusIn && field->parentWidget())
        frame = new ReadOnlyFrame(field);
    if (!frame)
        return;
    // Qt puts a frame under its field where the style draws one around it; ours is over the field,
    // whose style sheet paints to its edges.
    frame->raise();
    frame->update();
}

// The frame laid over a control that draws none: a child on top of it, as large as it, that takes no
// input and is drawn only while the control shows its frame.
class InnerFrame : public QWidget
{
public:
    explicit InnerFrame(QWidget *control) : QWidget(control), m_control(control)
    {
        setObjectName(QStringLiteral("kelvaro_innerFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        control->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_control) {
            switch (event->type()) {
            case QEvent::Resize:
            case QEvent::FocusIn:
            case QEvent::FocusOut:
            // A child added later (a scroll area's viewport made anew) must not cover the frame.
            case QEvent::ChildAdded:
                follow();
                break;
            default:
                break;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        if (!showsFrame(m_control))
            return;
        QPainter painter(this);
        painter.setPen(QPen(QColor::fromRgb(kFrameRgb), 2));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    void follow()
    {
        setGeometry(m_control->rect());
        // Shown only with the focus: otherwise the control's readers and hit tests never meet it.
        setVisible(m_control->hasFocus());
        raise();
        update();
    }

    QWidget *m_control;
};

// Qt's item views keep the keyboard's current row where the view may have scrolled away from it (a
// jump to a section, the wheel), and a view reached by Tab starts on its first row, maybe far above
// what shows: the frame is drawn nowhere in sight and Return acts on a row the user cannot see. Here
// the current row is always one in sight while the keyboard is in the view.
bool isItemInSight(const QAbstractItemView *view, const QModelIndex &index)
{
    const QRect shown = view->visualRect(index);
    return index.isValid() && !shown.isEmpty() && view->viewport()->rect().contains(shown.center());
}

// The row the keyboard can stop on nearest the top (or the bottom) of the view; invalid when none shows.
QModelIndex itemInSight(const QAbstractItemView *view, bool fromTop)
{
    const QRect area = view->viewport()->rect();
    const int x = area.center().x();
    for (int y = fromTop ? area.top() : area.bottom(); y >= area.top() && y <= area.bottom();) {
        const QModelIndex index = view->indexAt(QPoint(x, y));
        if (index.isValid() && (index.flags() & Qt::ItemIsEnabled) && isItemInSight(view, index))
            return index;
        // Past the row (or the gap between rows) at y.
        const QRect shown = index.isValid() ? view->visualRect(index) : QRect(x, y, 1, 1);
        y = fromTop ? std::max(y + 1, shown.bottom() + 1) : std::min(y - 1, shown.top() - 1);
    }
    return {};
}

void bringCurrentItemInSight(QAbstractItemView *view)
{
    const QModelIndex current = view->currentIndex();
    if (!view->model() || isItemInSight(view, current))
        return;
    const bool above = current.isValid() && view->visualRect(current).center().y() < 0;
    const QModelIndex nearest = itemInSight(view, !current.isValid() || above);
    if (nearest.isValid())
        view->selectionModel()->setCurrentIndex(nearest, QItemSelectionModel::NoUpdate);
}

KELVARO_CASTS_FOREIGN_OBJECTS void keepItemsInSight(QWidget *widget)
{
    auto *view = qobject_cast<QAbstractItemView *>(widget);
    if (!view || !view->selectionModel())
        return;
    constexpr char kFollows[] = "kelvaroCurrentFollowsView";
    if (!view->property(kFollows).toBool()) {
        view->setProperty(kFollows, true);
        QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged, view, [view] {
            if (view->hasFocus())
                bringCurrentItemInSight(view);
        });
    }
    bringCurrentItemInSight(view);
}

} // namespace

void install()
{
    InputRules::install();
}

KELVARO_CASTS_FOREIGN_OBJECTS void see(QWidget *widget, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        setMode(widget->window(), false);
        break;
    case QEvent::KeyPress: {
        // Arrows in a list clicked into move its current row, which the ring then shows; in an input
        // they move the caret, which shows anyway. Only the key as first delivered counts, not as it
        // travels up from an input that let it through.
        QWidget *focus = QApplication::focusWidget();
        if (widget == (focus ? focus : widget->window()) && !SoftKeyboard::isTextInput(focus)
            && isNavigationKey(static_cast<QKeyEvent *>(event)->key()))
            setMode(widget->window(), true);
        break;
    }
    case QEvent::FocusIn:
        // Qt itself sets the mode for a Tab or a shortcut the user pressed. A Tab reason alone proves
        // nothing: a focused control that hides hands the focus on with it too.
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
            setMode(widget->window(), false);
        else if (widget->window()->testAttribute(Qt::WA_KeyboardFocusChange))
            keepItemsInSight(widget);
        if (isReadOnlyText(widget))
            frameReadOnly(widget, true);
        break;
    case QEvent::FocusOut:
        if (isReadOnlyText(widget))
            frameReadOnly(widget, false);
        break;
    default:
        break;
    }
}

void frameOver(QWidget *control)
{
    if (control && !control->findChild<InnerFrame *>(QStringLiteral("kelvaro_innerFrame"), Qt::FindDirectChildrenOnly))
        new InnerFrame(control);
}

bool showsFrame(const QWidget *widget)
{
    if (!widget || !widget->hasFocus())
        return false;
    return SoftKeyboard::isTextInput(widget) || widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

} // namespace KeyboardFocus
