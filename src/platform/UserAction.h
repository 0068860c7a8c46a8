#pragma once

#include <QtGlobal>

class QCoreApplication;
class QEvent;

// Whether the program is answering a press of the user (a click, a tap, a key) right now, or doing
// its own work: a timer, a reply, a screen coming or going, a list fetching a page. The request
// layer holds back a second press's request while the first press's is still on its way, and it must
// never hold back what the program asks for by itself.
//
// The application's input filter (see InputRules) opens a new action whenever a press, a release or
// a key starts being delivered, wherever in the application it goes (screens, alerts, sheets, list
// rows). It cannot see the delivery end, so the action closes at the next thing that only the event
// loop delivers, never from inside an input handler (a call the press posts for that, a timer, a
// ready socket, the pointer moving, the wheel) and whenever the loop is about to wait.
namespace UserAction {

// Starts watching the application's input (InputRules::install(), once per application object).
void install();

// Called by the application's input filter for every event, and once for its application object.
void see(const QEvent *event);
void start(QCoreApplication *app);

// The number of the press being handled, 0 when none is (or the program's own work runs inside it,
// see Suspend). Each press, release and key has a number of its own, so a request knows whether a
// request before it came from another press.
quint64 current();
inline bool isActive() { return current() != 0; }
// The number of the press being handled, also while the program's own work runs inside it: what a
// press sets going, a screen it opens and what that screen asks for, is what the user waits for. 0
// when no press is being handled.
quint64 underway();

// Whether the program is answering a press: handling what became of a request that a press sent (its
// reply). What comes then (an alert, a popup) comes at the press as much as what the press showed.
bool isAnswering();

// An activation of a control (see PressTarget): a mouse press with its release, or Return, Enter or
// Space with theirs. A second activation that lands on what the first was aimed at, shortly after it,
// repeats it: `repeats` is the first one's id.
struct Activation
{
    quint64 id = 0;
    quint64 repeats = 0;
};

// Called by PressTarget for an activation it takes (the press that starts it) and for the release
// that belongs to it.
void beginActivation(bool repeat);
void continueActivation();

// The activation being handled: while its press or release is (not the program's own work inside it,
// see Suspend), or inside a carried call of it (see OnBehalf). Empty when none is.
Activation activation();

// While one lives, what runs is the given activation's doing: a press's work that went through the
// loop on its way (a picture encoded off the main thread, then sent) still belongs to the press.
class OnBehalf
{
public:
    explicit OnBehalf(Activation activation);
    ~OnBehalf();
    OnBehalf(const OnBehalf &) = delete;
    OnBehalf &operator=(const OnBehalf &) = delete;

private:
    const Activation m_outer;
};

class Answering
{
public:
    // Nothing for press 0, the program's own request.
    explicit Answering(quint64 press);
    ~Answering();
    Answering(const Answering &) = delete;
    Answering &operator=(const Answering &) = delete;

private:
    const bool m_counts;
};

// While one lives, what runs is the program's own doing even inside a press: a screen's life-cycle
// events (a back press makes the screen below appear), a list paging. Nests.
class Suspend
{
public:
    Suspend();
    ~Suspend();
    Suspend(const Suspend &) = delete;
    Suspend &operator=(const Suspend &) = delete;
};

} // namespace UserAction
