#pragma once

#include "platform/Clock.h"
#include "platform/ClockAnimation.h"
#include "platform/InputHold.h"
#include "platform/PlatformShared.h"
#include "platform/PressTarget.h"

#include <QTest>
#include <QWidget>

// The user presses again as soon as the window takes presses: what moves (a screen sliding, a sheet
// rising, a page turning) has arrived and what faded has gone. On the test clock, time runs frame by
// frame for as long as the window holds, and not a moment more.
inline void pauseWhileHolding(const QWidget *window)
{
    if (Clock::isManual()) {
        // Nothing of ours moves for long: a few seconds of the clock end a hold that never would.
        for (int waited = 0; InputHold::isHolding(window) && waited < 5000; waited += ClockAnimation::kFrameMs)
            Clock::advance(ClockAnimation::kFrameMs);
    }
    QTRY_VERIFY(!InputHold::isHolding(window));
}

// The user looks before pressing again: what the last press showed or took away (a screen sliding, an
// alert or a menu fading) has arrived, and the window takes presses once more. On the test clock the
// look lasts a slide at least, and longer while something still moves.
inline void pauseForInput(const QWidget *window)
{
    if (Clock::isManual())
        Clock::advance(PlatformShared::kSlideMs);
    pauseWhileHolding(window);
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
