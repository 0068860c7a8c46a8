/*
 * Navigation helpers that act on the ScreenStack holding a page; for a page outside any stack, pop
 * and showBar do nothing.
 */
#include "views/account/AccountPages.h"

#include "platform/NavBar.h"
#include "platform/Screen.h"
#include "platform/ScreenStack.h"

namespace AccountPages {

void push(Screen *from, Screen *next)
{
    // A page that has no stack to go on is deleted later rather than left alive with nowhere to
    // show.
    if (ScreenStack *own = from->stack())
        own->push(next, true);
    else
        next->deleteLater();
}

void pop(Screen *page)
{
    if (ScreenStack *own = page->stack())
        own->pop(true);
}

void showBar(Screen *page)
{
    if (ScreenStack *own = page->stack())
        own->setNavBarHidden(false, true);
}

void setUpPlainBar(Screen *page, const QString &title)
{
    page->setTitle(title);
    // The colour and background are set through NavBar's static setters, not on the page.
    NavBar::setTitleColor(Qt::white);
    NavBar::setBackgroundImage(QStringLiteral("navi_bg"), 1, 0);
    page->setLeftBarButton(QStringLiteral("navi_back"), QStringLiteral("返回"));
    page->onSignal(NavBar::kClass, NavBar::LEFT_TOUCHED, [page](const UiSignal &) { pop(page); });
    // The right button of these pages does nothing.
    page->onSignal(NavBar::kClass, NavBar::RIGHT_TOUCHED, [](const UiSignal &) {});
    showBar(page);
}

} // namespace AccountPages
