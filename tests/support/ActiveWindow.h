#pragma once

#include "platform/Screen.h"

#include <QTest>
#include <QWidget>

// A phone-sized window holding the keyboard, as the application's does; a bare X server has no window
// manager to hand it out. Unlike PhoneWindow it keeps the real clock: slides and fades run in real time.
class ActiveWindow : public QWidget
{
public:
    ActiveWindow()
    {
        resize(Screen::screenSize());
        show();
        activateWindow();
        m_active = QTest::qWaitForWindowActive(this);
    }
    bool isActive() const { return m_active; }

private:
    bool m_active = false;
};
