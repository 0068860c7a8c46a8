#pragma once

class QEvent;
class QObject;

// The second press of a pair lands where the first was aimed, or nowhere. Shortly after an activation
// (a mouse press or double click, Return, Enter or Space on a control), the next activation is taken
// only when it reaches the same control, still at the same place in its window and showing the same
// thing (its text, picture, state; for a list row, the same row showing the same contents). Otherwise
// it is dropped, with the release that belongs to it: the first press deleted a row, re-sorted a list,
// put a control away or replaced it, and the second was aimed at what stood there before. Nothing has
// to report what it changed: the two targets are compared as they are at each press.
//
// A second press that is taken is the first one again (see UserAction::repeatedActivation): the
// request layer lets it neither repeat nor undo what the first one sent.
//
// Escape is one too, aimed at what has the keyboard (see KeyPath): a second Escape after the first put
// away what the focused control had brought out is not taken to the screen behind it. Navigation keys
// and typed text are no activation. Presses further apart than kPairMs on the project's Clock are each
// judged alone.
namespace PressTarget {

// The longest a person takes to press again without having looked at what the first press did; no
// longer than a fade's hold (InputHold::kFadeMs), so that a press the hold let through is judged alone.
inline constexpr int kPairMs = 200;

// The rule's step in the application's input filter (see InputRules): whether the event is dropped.
bool takes(QObject *receiver, QEvent *event);

} // namespace PressTarget
