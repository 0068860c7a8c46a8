#pragma once

#include <QPointer>
#include <QWidget>

class ClockAnimation;
class FocusTrap;
class Screen;

// A screen (or a stack of screens) presented modally: it covers the whole window, slides up when
// animated, and the presenting screen hears will/did-disappear and, on dismissal, will/did-appear.
// While presented it holds the keyboard (see FocusTrap), and Escape asks its screen in front (see
// KeyPath). While it slides in or out, the window holds its next activation (see InputHold), as a
// screen stack does during its slides: a second Escape or click meant for the layer going away would
// otherwise close what lies beneath it too.
class ModalLayer : public QWidget
{
    Q_OBJECT
public:
    static ModalLayer *present(Screen *presenter, QWidget *content, bool animated);
    // Dismisses the modal layer that holds from, or else the one that from presented.
    static void dismissFrom(QWidget *from, bool animated);
    // The top-most modal layer of a window, or nullptr.
    static ModalLayer *topOf(QWidget *window);

    QWidget *content() const { return m_content; }
    Screen *presenter() const { return m_presenter; }
    void dismiss(bool animated);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    ModalLayer(Screen *presenter, QWidget *content, QWidget *window);
    void sendToContent(const QString &event);
    void finishDismiss();

    QPointer<Screen> m_presenter;
    QPointer<QWidget> m_content;
    FocusTrap *m_trap;
    // The rise while it runs: a dismissal meanwhile ends it first, so the content has appeared before
    // it starts to go.
    QPointer<ClockAnimation> m_rise;
    bool m_dismissing = false;
};
