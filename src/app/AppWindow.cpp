/*
 * Holds the shell's single content widget at the window's size, and turns minimising and restoring
 * into the application's active state and these signals.
 */
#include "app/AppWindow.h"

#include "platform/ApplicationState.h"
#include "platform/Screen.h"

#include <QEvent>

AppWindow::AppWindow(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Kelvaro"));
    setFixedSize(Screen::screenSize());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::red);
    setPalette(palette);
    setAutoFillBackground(true);
}

void AppWindow::setContent(QWidget *content)
{
    if (m_content && m_content != content)
        m_content->deleteLater();
    m_content = content;
    if (!content)
        return;
    content->setParent(this);
    content->setGeometry(rect());
    content->show();
    // Lowered beneath the window's other children, so whatever they show stays above the content.
    content->lower();
}

void AppWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const bool minimized = windowState().testFlag(Qt::WindowMinimized);
    // Only a real change of minimised state counts; a state change with the same result emits
    // nothing.
    if (minimized == m_minimized)
        return;
    m_minimized = minimized;
    ApplicationState::instance().setActive(!minimized);
    if (minimized)
        emit resignedActive();
    else
        emit becameActive();
}

void AppWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_content)
        m_content->setGeometry(rect());
}
