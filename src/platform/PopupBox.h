#pragma once

#include <QWidget>

class SignalButton;

// The white rounded box of an alert or an action sheet. Hairlines part its buttons: one above each
// button that does not start at the box's top, one left of each that does not start at its left.
class PopupBox : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRadius = 10;
    static constexpr int kButtonHeight = 44;

    explicit PopupBox(QWidget *parent = nullptr);

    // A text button of the box: the accent colour, grey while pressed, bold for the preferred answer.
    SignalButton *addButton(const QString &title, bool bold);

protected:
    void paintEvent(QPaintEvent *event) override;
};
