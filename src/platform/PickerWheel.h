#pragma once

#include "platform/ClockAnimation.h"
#include "platform/SignalTarget.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

// A turning wheel of text rows, one column. The row under the band across the middle is the selected
// one. The user turns it by dragging, by the mouse wheel, by tapping a row or by keys (Up/Down,
// Page Up/Down, Home/End); each turn that lands on another row emits rowSelected and sends the UI
// signal (by default "signal.PickerWheel.ROW_SELECTED", with the wheel as source). A drag lands on
// the row nearest to where it was let go. selectRow() and setRows() from code report nothing.
class PickerWheel : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("PickerWheel");
    static inline const QString ROW_SELECTED = QStringLiteral("ROW_SELECTED");
    static constexpr int kRowHeight = 36;
    static constexpr int kHeight = 216;
    static constexpr int kSettleMs = 200;

    explicit PickerWheel(QWidget *parent = nullptr);

    // Keeps the selected row when it is still there, else the last row; an empty list selects nothing.
    void setRows(const QStringList &rows);
    QStringList rows() const { return m_rows; }
    int rowCount() const { return int(m_rows.size()); }
    int selectedRow() const { return m_selected; }
    QString selectedTitle() const { return m_selected >= 0 ? m_rows.at(m_selected) : QString(); }
    // A row outside the list is ignored.
    void selectRow(int row, bool animated);

    void setSignal(const QString &declaringClass, const QString &name, const QVariant &object = {});
    SignalTarget signalTarget() const { return m_signal; }

    // Where the band lies, in the wheel's coordinates.
    QRect bandRect() const;
    bool isSettling() const;

    QSize sizeHint() const override { return {320, kHeight}; }

signals:
    void rowSelected(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    qreal maxOffset() const { return qreal(std::max(rowCount() - 1, 0) * kRowHeight); }
    void setSelected(int row, bool byUser);
    void turnTo(int row);            // by the user
    void settleTo(int row, bool animated);
    void stopSettling();

    QStringList m_rows;
    int m_selected = -1;
    qreal m_offset = 0;              // how far the rows have turned: row * kRowHeight when settled on row
    SignalTarget m_signal{kClass, ROW_SELECTED, {}};
    QPointer<ClockAnimation> m_settle;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressPos;
    qreal m_pressOffset = 0;
    int m_wheelDelta = 0;
};
