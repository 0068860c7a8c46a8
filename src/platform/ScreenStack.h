#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class NavBar;
class Screen;

// A named navigation stack of screens with its navigation bar. The window's root is the stack named
// "root". Push, pop and pop-to-first send each screen its appearance events in the usual order: the
// leaving screen's will-disappear, the arriving screen's will-appear, then (after the slide, when
// animated) did-disappear and did-appear. A popped screen is disposed, unless something keeps it
// (Screen::keepFor): that one is only taken off, views and all, to be pushed again later.
//
// The keyboard follows the screen in front: when a change ends and the focus was left in a screen no
// longer shown (or nowhere, in the active window), the shown screen takes it, giving it to the
// control that had it when the screen was covered, else to its first control in tab order. A focus
// held elsewhere (the shown screen, a blocking layer, another window) stays where it is.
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

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place(Screen *screen);
    void transition(Screen *from, Screen *to, bool forward, bool animated, QList<Screen *> leaving);
    void finishTransition(Screen *from, Screen *to, QList<Screen *> leaving);
    // Called before a screen hides: a hidden widget holding the focus would hand it on along the
    // window's tab order, to wherever that leads.
    void releaseFocus(Screen *screen);
    void settleFocus(const QList<Screen *> &leaving);

    QString m_name;
    QList<QPointer<Screen>> m_screens;
    // The control each covered screen had the focus on, given back when it is in front again.
    QHash<const Screen *, QPointer<QWidget>> m_coveredFocus;
    NavBar *m_navBar;
    bool m_navBarHidden = false;
    bool m_shown = true;
    bool m_animating = false;
};
