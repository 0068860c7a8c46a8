/*
 * Builds the signed-in user's main screen. It holds a router that maps each tab key to a factory
 * for that tab's root board, the tab bar laid over the router's bottom, and the check-in engine it
 * owns. The tab bar's button signals reach selectTab, which updates the bar and opens that tab's
 * root.
 */
#include "app/MainBoard.h"

#include "app/AppTabbar_iPhone.h"
#include "app/CheckinEngine.h"
#include "app/MeBoard.h"
#include "platform/NavBar.h"
#include "platform/ScreenRouter.h"
#include "platform/ScreenStack.h"
#include "views/classroom/ClassRoomBoard.h"
#include "views/messages/CommunicationBoard.h"
#include "views/social/NotesBoard.h"
#include "views/social/PublicBoard.h"

#include <QPointer>

namespace {
// A QPointer, so it reads null once the board is destroyed, and createSharedInstance then makes a
// new one.
QPointer<MainBoard> g_instance;
}

QString MainBoard::tabKey(int index)
{
    return UiSignal::fullName(kClass, QStringLiteral("TAB_%1").arg(index));
}

MainBoard *MainBoard::sharedInstance()
{
    return g_instance;
}

MainBoard *MainBoard::createSharedInstance()
{
    if (!g_instance)
        g_instance = new MainBoard();
    return g_instance;
}

MainBoard::MainBoard() : m_checkin(new CheckinEngine(this))
{
    onEvents([this](const UiSignal &signal) {
        handleUiSignal(signal);
        // Each event first goes to handleUiSignal. Then, by its name, the views are made or laid
        // out, or the own stack's navigation bar is hidden.
        if (signal.name() == CREATE_VIEWS) {
            createViews();
        } else if (signal.name() == LAYOUT_VIEWS) {
            layoutViews();
        } else if (signal.name() == WILL_APPEAR) {
            if (ScreenStack *own = stack())
                own->setNavBarHidden(true, true);
        }
    });
    // The main screen shows no navigation bar of its own.
    onSignals(NavBar::kClass, [](const UiSignal &) {});
    for (int n = 0; n < AppTabbar_iPhone::kTabCount; ++n) {
        // n is captured by value, so button btn_tab2 selects tab 2.
        onSignal(QStringLiteral("AppTabbar_iPhone"), QStringLiteral("btn_tab%1").arg(n),
                 [this, n](const UiSignal &) { selectTab(n); });
    }
}

void MainBoard::createViews()
{
    // Palette, not a style sheet: a sheet here would pass down and override the children's colours.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    m_router = new ScreenRouter(this);
    m_router->map(tabKey(0), [] { return new ClassRoomBoard; });
    m_router->map(tabKey(1), [] { return new NotesBoard; });
    m_router->map(tabKey(2), [] { return new PublicBoard; });
    m_router->map(tabKey(3), [] { return new CommunicationBoard; });
    m_router->map(tabKey(4), [] { return new MeBoard; });
    m_router->setGeometry(rect());
    m_router->show();

    m_tabbar = new AppTabbar_iPhone(this);
    m_tabbar->show();
    m_tabbar->raise();

    m_router->open(tabKey(0), true);
    // On a board 568 high this gives 519, so the 50-high bar ends one point below the board's
    // bottom edge.
    m_tabbarOriginY = height() - AppTabbar_iPhone::kHeight + 1;
    getSignTime();
}

void MainBoard::layoutViews()
{
    // Layout may come before createViews has made the tab bar; nothing is placed until then.
    if (!m_tabbar)
        return;
    m_tabbar->setGeometry(0, m_tabbarOriginY, width(), AppTabbar_iPhone::kHeight);
    m_router->setGeometry(0, 0, width(), height());
    m_tabbar->raise();
    m_tabbar->applyShiftRule();
}

void MainBoard::selectTab(int index)
{
    // The bar is updated before the router opens the tab's root.
    m_tabbar->selectTab(index);
    m_router->open(tabKey(index), true);
}

void MainBoard::getSignTime()
{
    m_checkin->getSignTime();
}
