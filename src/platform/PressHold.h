#pragma once

class QWidget;

// Holds back the presses (mouse buttons and keys) that reach one window for a short while, as a
// phone takes no touches while a panel slides: the second press of a double press is meant for what
// is coming or going, not for the control the focus lands on meanwhile. A button whose press was held
// has its release held too. Nothing is held under the test clock, whose time stands still: the presses
// a test makes are its own.
namespace PressHold {

void start(QWidget *window, int ms);

} // namespace PressHold
