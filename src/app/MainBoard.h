#pragma once

#include "widgets/BaseBoard.h"

class AppTabbar_iPhone;
class CheckinEngine;
class ScreenRouter;

// The one main screen of a signed-in user: a router of five tab roots and the tab bar over its
// bottom edge. It is the first screen of the "root" stack, which receives every screen pushed later.
// The automatic check-in belongs to this class as well.
class MainBoard : public BaseBoard
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("MainBoard");
    static QString tabKey(int index);

    // The one main screen while it lives; nullptr before the shell has made it (no user has signed in
    // yet) and after it is gone. Reading it never makes it.
    static MainBoard *sharedInstance();
    // Makes the one main screen unless it exists; the shell calls this when a signed-in session
    // starts or is found at launch.
    static MainBoard *createSharedInstance();

    AppTabbar_iPhone *tabbar() const { return m_tabbar; }
    ScreenRouter *router() const { return m_router; }
    int tabbarOriginY() const { return m_tabbarOriginY; }

    // Today's check-in windows and their attempts; does nothing unless a user is signed in.
    void getSignTime();
    CheckinEngine *checkinEngine() const { return m_checkin; }

private:
    MainBoard();
    void createViews();
    void layoutViews();
    void selectTab(int index);

    AppTabbar_iPhone *m_tabbar = nullptr;
    ScreenRouter *m_router = nullptr;
    int m_tabbarOriginY = 0;
    CheckinEngine *m_checkin = nullptr;
};
