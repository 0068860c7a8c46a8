#pragma once

#include <QAbstractButton>

// The red control at a list row's trailing edge that deletes the row, brought out by a swipe to the
// left or by the Delete key. Bringing it out deletes nothing: only a press on it does, so no single key
// or slip of the finger ever loses a row. Escape, a key that moves through the list, or the focus going
// elsewhere puts it away again, and the keyboard goes back to the list it came from.
class RowDeleteControl : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kWidth = 74;

    // `list` takes the keyboard back when the control goes away under it; the control lies over
    // the rows inside `parent`.
    RowDeleteControl(QWidget *list, QWidget *parent);

    // The row it would delete; -1 while it is put away.
    int row() const { return m_row; }
    // Shows it over the trailing edge of `rowRect` (in the parent's coordinates) for row.
    void present(int row, const QRect &rowRect, const QString &title);
    void follow(const QRect &rowRect);
    void withdraw();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QWidget *m_list;
    int m_row = -1;
};
