#pragma once

#include <QWidget>

class QStackedLayout;

// Pages that lie in one place, of which the user sees one: the page in front. The others are hidden,
// so no Tab, key, click or screen reader reaches a page the user cannot see, yet each keeps what it
// holds (its scroll position, typed text, the list's current row) for when it comes to the front
// again. A focus left on the page that goes behind moves to the page that comes to the front.
class PageStack : public QWidget
{
    Q_OBJECT
public:
    explicit PageStack(QWidget *parent = nullptr);

    // Takes the page in, filling the stack; the first page comes to the front, later ones wait behind.
    void addPage(QWidget *page);
    // Brings the page to the front, taking it in first if it is not one of the pages yet.
    void bringToFront(QWidget *page);
    QWidget *front() const;
    int count() const;

private:
    QStackedLayout *m_layout;
};
