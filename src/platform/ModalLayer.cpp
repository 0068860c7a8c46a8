/*
 * Lays a widget over the presenter's whole window as a child layer and keeps appearance events in
 * order on both sides. present builds the layer, sends will-disappear to the presenter and
 * will-appear to the content, shows it, and hands the keyboard to the focus trap; the did-events
 * follow at once or when the rise ends. dismiss releases the trap and sends the mirrored
 * will-events, and finishDismiss hides the layer, sends the did-events, disposes the presented
 * screens and deletes the layer. The window's resizes reach the layer through an event filter.
 */
#include "platform/ModalLayer.h"

#include "platform/ClockAnimation.h"
#include "platform/FocusTrap.h"
#include "platform/PlatformShared.h"
#include "platform/Screen.h"
#include "platform/ScreenStack.h"

#include <QEvent>

namespace {
using PlatformShared::kSlideMs;
}

ModalLayer::ModalLayer(Screen *presenter, QWidget *content, QWidget *window)
    : QWidget(window), m_presenter(presenter), m_content(content), m_trap(new FocusTrap(this))
{
    setAttribute(Qt::WA_StyledBackground, true);
    setGeometry(window->rect());
    content->setParent(this);
    content->setGeometry(rect());
    // The filter keeps the layer the size of the window whenever the window is resized.
    window->installEventFilter(this);
}

ModalLayer *ModalLayer::present(Screen *presenter, QWidget *content, bool animated)
{
    if (!presenter || !content)
        return nullptr;
    QWidget *window = presenter->window();
    auto *layer = new ModalLayer(presenter, content, window);
    if (auto *screen = qobject_cast<Screen *>(content))
        screen->ensureViews();
    layer->m_content->setGeometry(layer->rect());
    presenter->sendAppearance(Screen::WILL_DISAPPEAR);
    layer->sendToContent(Screen::WILL_APPEAR);
    layer->show();
    layer->raise();
    content->show();
    // The focus goes where the content put it while it was built, else to its first control.
    layer->m_trap->engage(content->focusWidget());

    const auto finish = [layer] {
        if (layer->m_presenter)
            layer->m_presenter->sendAppearance(Screen::DID_DISAPPEAR);
        layer->sendToContent(Screen::DID_APPEAR);
    };
    if (!animated) {
        finish();
        return layer;
    }
    // It rises from below the window's bottom edge.
    const int bottom = window->height();
    // The layer starts at y equal to the window height and ends at 0: in an 800-pixel window,
    // progress 0.5 puts its top at 400. It is kept in m_rise so that dismiss can end it.
    layer->m_rise = ClockAnimation::start(
        layer, kSlideMs, [layer, bottom](qreal progress) { layer->move(0, qRound(bottom * (1 - progress))); }, finish,
        QEasingCurve::OutCubic);
    return layer;
}

ModalLayer *ModalLayer::topOf(QWidget *window)
{
    if (!window)
        return nullptr;
    const auto layers = window->findChildren<ModalLayer *>(QString(), Qt::FindDirectChildrenOnly);
    // The last direct child is taken as the top. Layers already sliding away are skipped, so a
    // second Escape reaches the layer beneath.
    for (auto it = layers.crbegin(); it != layers.crend(); ++it) {
        if (!(*it)->m_dismissing)
            return *it;
    }
    return nullptr;
}

void ModalLayer::dismissFrom(QWidget *from, bool animated)
{
    // A widget anywhere inside a layer's content dismisses the layer that holds it.
    for (QWidget *widget = from; widget; widget = widget->parentWidget()) {
        if (auto *layer = qobject_cast<ModalLayer *>(widget)) {
            layer->dismiss(animated);
            return;
        }
    }
    // Not inside a modal: dismiss the one this screen presented, if any.
    const auto layers = from->window()->findChildren<ModalLayer *>(QString(), Qt::FindDirectChildrenOnly);
    for (ModalLayer *layer : layers) {
        if (layer->m_presenter == from) {
            layer->dismiss(animated);
            return;
        }
    }
}

void ModalLayer::dismiss(bool animated)
{
    // A second dismissal while one is under way does nothing, so the events are sent once.
    if (m_dismissing)
        return;
    m_dismissing = true;
    // Ending the rise first lets its finish callback send did-appear before will-disappear goes
    // out.
    if (m_rise)
        m_rise->finish();
    // The keyboard goes back at once, not after the slide: the screen beneath is the one in use.
    m_trap->release();
    sendToContent(Screen::WILL_DISAPPEAR);
    if (m_presenter)
        m_presenter->sendAppearance(Screen::WILL_APPEAR);
    if (!animated) {
        finishDismiss();
        return;
    }
    // It goes down past the window's bottom edge.
    const QPoint start = pos();
    // The slide ends at the parent's bottom edge with x at 0, wherever the rise had reached.
    const QPoint end(0, parentWidget() ? parentWidget()->height() : height());
    ClockAnimation::start(
        this, kSlideMs, [this, start, end](qreal progress) { move(start + (end - start) * progress); },
        [this] { finishDismiss(); }, QEasingCurve::InCubic);
}

void ModalLayer::finishDismiss()
{
    hide();
    sendToContent(Screen::DID_DISAPPEAR);
    if (m_presenter)
        m_presenter->sendAppearance(Screen::DID_APPEAR);
    // The presented screens leave for good.
    if (auto *screen = qobject_cast<Screen *>(m_content.data())) {
        screen->dispose();
    } else if (auto *stack = qobject_cast<ScreenStack *>(m_content.data())) {
        for (Screen *screen : stack->screens())
            screen->dispose();
    }
    // The content was reparented to the layer in the constructor, so it is deleted along with the
    // layer unless it has been moved elsewhere.
    deleteLater();
}

void ModalLayer::sendToContent(const QString &event)
{
    if (auto *screen = qobject_cast<Screen *>(m_content.data()))
        screen->sendAppearance(event);
    else if (auto *stack = qobject_cast<ScreenStack *>(m_content.data()))
        stack->forwardAppearance(event);
}

void ModalLayer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_content)
        m_content->setGeometry(rect());
}

bool ModalLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        resize(parentWidget()->size());
    return QWidget::eventFilter(watched, event);
}

bool ModalLayer::focusNextPrevChild(bool next)
{
    // The trap handles Tab first, keeping focus inside the layer; the default handling runs only
    // when the trap does not take it.
    return m_trap->focusNextPrevChild(next) || QWidget::focusNextPrevChild(next);
}
