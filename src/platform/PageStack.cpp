#include "platform/PageStack.h"

#include <QStackedLayout>

PageStack::PageStack(QWidget *parent) : QWidget(parent), m_layout(new QStackedLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void PageStack::addPage(QWidget *page)
{
    if (!page || m_layout->indexOf(page) >= 0)
        return;
    // In place at once: the layout itself places its pages only when it next runs.
    page->setGeometry(rect());
    m_layout->addWidget(page);
}

void PageStack::bringToFront(QWidget *page)
{
    if (!page)
        return;
    addPage(page);
    // The layout hides the page going behind and hands a focus held there to the one in front.
    m_layout->setCurrentWidget(page);
}

QWidget *PageStack::front() const
{
    return m_layout->currentWidget();
}

int PageStack::count() const
{
    return m_layout->count();
}
