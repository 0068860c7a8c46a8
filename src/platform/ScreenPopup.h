#pragma once

#include <QWidget>

class FocusTrap;

// A popup laid over part of a screen: transparent, but it takes every touch inside its frame, so the
// screen under it waits, and it holds the keyboard while it shows (Tab stays inside; Escape presses
// the control marked with KeyPath::markClosing()).
class ScreenPopup : public QWidget
{
    Q_OBJECT
public:
    explicit ScreenPopup(QWidget *parent = nullptr);
    ~ScreenPopup() override;

protected:
    // Where the keyboard goes when the popup shows; nullptr: its first control in tab order.
    virtual QWidget *initialFocus() const { return nullptr; }

    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    FocusTrap *m_trap;
};
