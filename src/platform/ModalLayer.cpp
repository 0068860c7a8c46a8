#include "platform/ModalLayer.h"

#include "platform/Clock.h"
#include "platform/FocusTrap.h"
#include "platform/PlatformShared.h"
#include "platform/Screen.h"
#include "platform/ScreenStack.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPropertyAnimation>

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
    if (!animated || Clock::isManual()) {
        finish();
        return layer;
    }
    auto *animation = new QPropertyAnimation(layer, "pos", layer);
    animation->setDuration(kSlideMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(QPoint(0, window->height()));
    animation->setEndValue(QPoint(0, 0));
    connect(animation, &QAbstractAnimation::finished, layer, finish);
    layer->holdInputDuring(animation);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return layer;
}

ModalLayer *ModalLayer::topOf(QWidget *window)
{
    if (!window)
        return nullptr;
    const auto layers = window->findChildren<ModalLayer *>(QString(), Qt::FindDirectChildrenOnly);
    for (auto it = layers.crbegin(); it != layers.crend(); ++it) {
        if (!(*it)->m_dismissing)
            return *it;
    }
    return nullptr;
}

void ModalLayer::dismissFrom(QWidget *from, bool animated)
{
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
    if (m_dismissing)
        return;
    m_dismissing = true;
    // The keyboard goes back at once, not after the slide: the screen beneath is the one in use.
    m_trap->release();
    sendToContent(Screen::WILL_DISAPPEAR);
    if (m_presenter)
        m_presenter->sendAppearance(Screen::WILL_APPEAR);
    if (!animated || Clock::isManual()) {
        finishDismiss();
        return;
    }
    auto *animation = new QPropertyAnimation(this, "pos", this);
    animation->setDuration(kSlideMs);
    animation->setEasingCurve(QEasingCurve::InCubic);
    animation->setStartValue(pos());
    animation->setEndValue(QPoint(0, parentWidget() ? parentWidget()->height() : height()));
    connect(animation, &QAbstractAnimation::finished, this, &ModalLayer::finishDismiss);
    holdInputDuring(animation);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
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

void ModalLayer::holdInputDuring(QAbstractAnimation *slide)
{
    m_slide = slide;
    connect(slide, &QObject::destroyed, this, &ModalLayer::updateInputHold);
    updateInputHold();
}

void ModalLayer::updateInputHold()
{
    const bool hold = m_slide || m_swallowed != Qt::NoButton;
    if (hold == m_holdingInput)
        return;
    m_holdingInput = hold;
    if (hold)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

KELVARO_CASTS_FOREIGN_OBJECTS bool ModalLayer::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize && watched == parentWidget()) {
        resize(parentWidget()->size());
        return false;
    }
    if (!m_holdingInput || !watched->isWidgetType()
        || static_cast<QWidget *>(watched)->window() != window())
        return false;
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (!m_slide)
            return false;
        m_swallowed |= static_cast<QMouseEvent *>(event)->button();
        return true;
    case QEvent::MouseButtonRelease: {
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        if (m_swallowed & button) {
            m_swallowed &= ~button;
            updateInputHold();
            return true;
        }
        if (!m_slide)
            return false;
        // Pressed before the slide began: the press stays, the click it would make does not.
        if (auto *pressed = qobject_cast<QAbstractButton *>(watched))
            pressed->setDown(false);
        return true;
    }
    case QEvent::KeyPress:
        return bool(m_slide);
    default:
        return false;
    }
}

bool ModalLayer::focusNextPrevChild(bool next)
{
    return m_trap->focusNextPrevChild(next) || QWidget::focusNextPrevChild(next);
}
