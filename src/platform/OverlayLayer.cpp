#include "platform/OverlayLayer.h"

#include "platform/FocusTrap.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
QPointer<QWidget> g_applicationWindow;
// Presented and not yet dismissed, in the order presented.
QList<OverlayLayer *> g_presented;
} // namespace

OverlayLayer::OverlayLayer(QWidget *window, bool blocking) : QWidget(window), m_blocking(blocking)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, !blocking);
    // The layer holds the focus only when given it (it has no control of its own): a press on its
    // dimmed area or its box's text, which a phone ignores, leaves the focus where it is (the
    // alert's input), and so does a double click's second press that the layer swallows.
    setFocusPolicy(blocking ? Qt::TabFocus : Qt::NoFocus);
    if (blocking)
        m_trap = new FocusTrap(this);
    // A style sheet set on the window must not paint the overlay's texts over with its background.
    setStyleSheet(QStringLiteral("QLabel { background: transparent; }"));
    if (window) {
        setGeometry(window->rect());
        window->installEventFilter(this);
    }
}

OverlayLayer::~OverlayLayer()
{
    g_presented.removeAll(this);
}

QList<OverlayLayer *> OverlayLayer::presentedLayers()
{
    return g_presented;
}

QWidget *OverlayLayer::applicationWindow()
{
    if (g_applicationWindow)
        return g_applicationWindow;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        const Qt::WindowType type = window->windowType();
        if (window->isVisible() && (type == Qt::Window || type == Qt::Dialog))
            return window;
    }
    return nullptr;
}

void OverlayLayer::setApplicationWindow(QWidget *window)
{
    g_applicationWindow = window;
}

QWidget *OverlayLayer::windowFor(QWidget *widget)
{
    return widget ? widget->window() : applicationWindow();
}

void OverlayLayer::setDimColor(const QColor &color)
{
    m_dimColor = color;
    update();
}

void OverlayLayer::present(QWidget *focus)
{
    if (m_dismissed)
        return;
    g_presented.removeAll(this);
    g_presented.append(this);
    show();
    raise();
    if (m_trap)
        m_trap->engage(focus ? focus : this);
}

void OverlayLayer::dismiss()
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    g_presented.removeAll(this);
    // Before hiding: a hidden layer holding the focus would hand it on along the window's tab order.
    if (m_trap)
        m_trap->release();
    hide();
    deleteLater();
}

bool OverlayLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // A later child of the window (a pushed screen, a modal) must not slide over the layer.
        else if (event->type() == QEvent::ChildAdded && isVisible())
            raise();
    }
    return QWidget::eventFilter(watched, event);
}

void OverlayLayer::paintEvent(QPaintEvent *)
{
    if (m_dimColor.alpha() == 0)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), m_dimColor);
}

bool OverlayLayer::event(QEvent *event)
{
    // A deferred delete frees this layer inside QWidget::event: nothing of it may be read after.
    if (event->type() == QEvent::DeferredDelete)
        return QWidget::event(event);
    const bool handled = QWidget::event(event);
    if (!m_blocking)
        return handled;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A press that a child of the layer let through is not a press on the background.
        if (!childAt(static_cast<QMouseEvent *>(event)->position().toPoint()))
            backgroundPressed();
        [[fallthrough]];
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Input that reaches the layer ends here instead of travelling on to the window beneath.
        event->accept();
        return true;
    default:
        return handled;
    }
}

bool OverlayLayer::focusNextPrevChild(bool next)
{
    return (m_trap && m_trap->focusNextPrevChild(next)) || QWidget::focusNextPrevChild(next);
}
