#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class ClockAnimation;
class NavBar;
class Screen;

// A named navigation stack of screens with its navigation bar. The window's root is the stack named
// "root". Push, pop and pop-to-first send each screen its appearance events in the usual order: the
// leaving screen's will-disappear, the arriving screen's will-appear, then (after the slide, when
// animated) did-disappear and did-appear. A popped screen is disposed, unless something keeps it
// (Screen::keepFor): that one is only taken off, views and all, to be pushed again later. Either way
// it is hidden once the change ends, so nothing of it stays in the window's tab order.
//
// One change at a time. While a slide runs its window holds the next activation (see InputHold): a
// second tap meant for the screen that is leaving would act on it again (publish twice, pop past the
// screen below), and one meant for the screen arriving would land on controls still moving. A change asked
// for by the program meanwhile (a reply, a push from the classroom) ends the running slide at once and
// then runs itself. The leaving screen slides from where it stands, whatever bar the arriving one
// shows; when the arriving one hides the bar, a picture of the bar slides away with the leaving
// screen, so that no frame shows the window behind the stack where the bar was.
//
// The keyboard follows the screen in front: it leaves the screen going away as a change starts, and
// when the change ends and the focus was left in a screen no longer shown (or nowhere, in the active
// window), the shown screen takes it, giving it back to the control that opened what covered it (its
// own, or the bar's button it showed), else to its first control in tab order. A focus held elsewhere
// (the shown screen, a blocking layer, another window) stays where it is.
class ScreenStack : public QWidget
{
    Q_OBJECT
public:
    ScreenStack(const QString &name, Screen *first, QWidget *parent = nullptr);
    ~ScreenStack() override;

    // The living stack of that name, or nullptr.
    static ScreenStack *named(const QString &name);

    QString name() const { return m_name; }
    Screen *top() const;
    Screen *first() const;
    QList<Screen *> screens() const;
    int depth() const { return int(m_screens.size()); }

    void push(Screen *screen, bool animated);
    void pop(bool animated);
    void popToFirst(bool animated);
    // Takes off every screen above screen, which comes to the front; nothing when screen is not on
    // this stack or is already its top.
    void popTo(Screen *screen, bool animated);

    NavBar *navBar() const { return m_navBar; }
    bool isNavBarHidden() const { return m_navBarHidden; }
    void setNavBarHidden(bool hidden, bool animated);

    // Whether the stack is on screen: a router shows one of its stacks at a time.
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    // Appearance of the whole stack (a router switching tabs, a modal covering it) reaches its top.
    void forwardAppearance(const QString &event);

    // The area a screen occupies: under the bar when it shows, else the whole stack.
    QRect contentRect() const;

    // Gives the keyboard to the screen in front: to the control that had it when the screen was
    // covered, else to its first control in tab order.
    void focusShownScreen();

    // The screen the user sees in front within `within` (a window, a modal): the front screen of its
    // outermost shown stack, and inside that the front screen of a stack built into it (the shown tab
    // of a router), and so on down; `within` itself when it shows no stack.
    static QWidget *frontScreen(QWidget *within);

    // Whether a slide between two screens is running.
    bool isSliding() const;
    // Whether screen is one of the stack's screens (it has not been popped).
    bool holds(const Screen *screen) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // One push or pop: the screen that was in front, the one that comes to the front, the screens
    // taken off, and whether the stack showed (only a shown stack tells its screens they appear).
    struct Change
    {
        QPointer<Screen> from;
        QPointer<Screen> to;
        QList<QPointer<Screen>> leaving;
        bool visible = false;
        // The bar as the leaving screen showed it, sliding with it, when the arriving screen hides it.
        QPointer<QWidget> leavingBar;
    };

    void place(Screen *screen);
    void transition(Screen *from, Screen *to, bool forward, bool animated, const QList<Screen *> &leaving);
    void finishTransition(const Change &change);
    // Ends a running slide at once, as if it had run its course, before another change starts.
    void settleSlide();
    // Called as a screen starts going away, before it hides: a hidden widget holding the focus would
    // hand it on along the window's tab order, to wherever that leads.
    void releaseFocus(Screen *screen, QWidget *opener);
    void settleFocus(const QList<Screen *> &leaving);

    QString m_name;
    QList<QPointer<Screen>> m_screens;
    // The control each covered screen had the focus on, given back when it is in front again.
    QHash<const Screen *, QPointer<QWidget>> m_coveredFocus;
    NavBar *m_navBar;
    bool m_navBarHidden = false;
    bool m_shown = true;
    QPointer<ClockAnimation> m_slide;
    Change m_sliding;
};
