#pragma once

#include "platform/Clock.h"
#include "platform/InputHold.h"
#include "platform/PlatformShared.h"
#include "platform/PressTarget.h"

#include <QTest>
#include <QWidget>

// The user looks before pressing again: what the last press showed or took away (a screen sliding, an
// alert or a menu fading) has arrived, and the window takes presses once more.
inline void pauseForInput(const QWidget *window)
{
    if (Clock::isManual())
        Clock::advance(PlatformShared::kSlideMs);
    QTRY_VERIFY(!InputHold::isHolding(window));
}

// The user turns to another control: later than the second press of a pair would come, which would
// be dropped there (see PressTarget).
inline void aimAnew()
{
    if (Clock::isManual())
        Clock::advance(PressTarget::kPairMs);
    else
        QTest::qWait(PressTarget::kPairMs);
}
