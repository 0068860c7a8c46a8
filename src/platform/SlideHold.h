#pragma once

#include <QObject>
#include <QPointer>

class QAbstractAnimation;
class QWidget;

// While a slide runs, the taps, clicks and keys meant for what slides are held back, as a phone takes
// no touches then: a second press of a double click, or a second Escape, would act on a screen that is
// already leaving or on the one beneath it. A mouse button pressed during the slide has its release held
// too, also after the slide; a button pressed before the slide began stays down but makes no click.
class SlideHold : public QObject
{
public:
    enum class Reach {
        Owner,  // what lies within the owner (a stack of screens); keys to its window while nothing has the focus
        Window, // all of the owner's window (a layer over everything)
    };

    SlideHold(QWidget *owner, Reach reach);
    ~SlideHold() override;

    // Holds input until release() or until the slide is deleted.
    void hold(QAbstractAnimation *slide);
    void release();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool reaches(const QObject *receiver, bool key) const;
    void update();

    QWidget *m_owner;
    Reach m_reach;
    QPointer<QAbstractAnimation> m_slide;
    Qt::MouseButtons m_swallowed;
    bool m_filtering = false;
};
