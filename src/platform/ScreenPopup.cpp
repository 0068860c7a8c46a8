/*
 * Keeps touches and the keyboard inside the popup: mouse presses stop here instead of reaching the
 * screen beneath, and a FocusTrap is engaged on show and released on hide.
 */
#include "platform/ScreenPopup.h"

#include "platform/FocusTrap.h"

#include <QMouseEvent>

ScreenPopup::ScreenPopup(QWidget *parent) : QWidget(parent), m_trap(new FocusTrap(this)) {}

ScreenPopup::~ScreenPopup() = default;

void ScreenPopup::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void ScreenPopup::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_trap->engage(initialFocus());
}

void ScreenPopup::hideEvent(QHideEvent *event)
{
    m_trap->release();
    QWidget::hideEvent(event);
}

bool ScreenPopup::focusNextPrevChild(bool next)
{
    // The trap handles Tab first; ordinary widget focus movement runs only when the trap declines.
    return m_trap->focusNextPrevChild(next) || QWidget::focusNextPrevChild(next);
}
