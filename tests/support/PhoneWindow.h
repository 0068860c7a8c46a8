#pragma once

#include "platform/Clock.h"
#include "platform/OverlayLayer.h"
#include "platform/TipsCenter.h"
#include "support/SignalRecorder.h"

#include <QTest>

// A phone-sized window, shown and active, that alerts, sheets and tips attach to; it records the UI
// signals that reach it. The manual clock runs while it lives, so tips and animations wait for the test.
class PhoneWindow : public SignalRecorder
{
public:
    PhoneWindow()
    {
        Clock::useManualClock(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL, Qt::UTC));
        resize(320, 568);
        show();
        // Asked for, not left to a window manager: a bare X server has none to hand out the focus.
        activateWindow();
        m_active = QTest::qWaitForWindowActive(this);
        OverlayLayer::setApplicationWindow(this);
    }

    ~PhoneWindow() override
    {
        TipsCenter::instance().dismissTips();
        OverlayLayer::setApplicationWindow(nullptr);
        Clock::useRealClock();
    }

    bool isActive() const { return m_active; }

    // A click on control as the user makes it: through the window at the control's centre, so that
    // whatever covers the control (a busy tip, an alert) takes it instead. delayMs after the last.
    void tap(QWidget *control, int delayMs = -1)
    {
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, control->mapTo(this, control->rect().center()),
                          delayMs);
    }

private:
    bool m_active = false;
};
