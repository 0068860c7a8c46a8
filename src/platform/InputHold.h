#pragma once

class QEvent;
class QKeyEvent;
class QObject;
class QWidget;

// One hold per window. Whatever comes or goes at a press, or in answer to one (a screen or layer
// sliding, an alert, a sheet, a menu, a popup, a picker, full screen), holds the window's next
// activation until it has arrived: a phone takes no touches while it animates, and the second press of
// a double press, or a second key pressed a moment after the first, was aimed at what stood there
// before, not at what has taken its place. Whatever moves (a slide, a sheet rising, a page turning)
// holds while it runs, whoever started it: what it moves is not where it will be.
//
// Held back is only what would activate something: a mouse press or double click (and the release of
// a held press, whenever it comes), Escape, and Return, Enter or Space when the focus is on a control
// they would press. Navigation (Tab, Shift+Tab, arrows) and text typed into an input (Space is a
// character there, Return a line break in a multi-line one) always arrive, so nothing typed is lost.
// Held presses are dropped, never replayed.
//
// A hold ends at an animation's end (an arrival) or after a fixed time on the project's Clock (a
// fade), the later of them when both hold; under the test clock it lasts until the test advances the
// clock, as a user's pause would. An animation holds by running: every one is a ClockAnimation, and
// one running in the window holds it, whoever started it and on whichever clock. A mouse button or
// Space pressed before the hold began and released during it makes no click: the control it was
// pressed on is being covered or taken away.
namespace InputHold {

// The time an alert, a menu or a popup takes to fade in or out on a phone, and a sheet to fade out;
// here they come and go at once, and the window holds for that time instead.
inline constexpr int kFadeMs = 200;

// Whether what comes or goes now comes at a press: while a press is handled, or while the reply to a
// request a press sent is (see UserAction). What the program shows by itself holds nothing unless it
// moves (a slide).
bool atPress();

// Holds the window's next activation for ms from now.
void forMs(QWidget *window, int ms);

bool isHolding(const QWidget *window);

// Whether the key would press something with the keyboard on focus: Escape, and Return, Enter or
// Space unless they type into it.
bool activates(const QKeyEvent *key, const QWidget *focus);

// The hold's step in the application's input filter (see InputRules): whether the event is held back.
bool takes(QObject *receiver, QEvent *event);

} // namespace InputHold
