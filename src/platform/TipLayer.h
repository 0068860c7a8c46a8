#pragma once

#include "platform/OverlayLayer.h"

class Timer;

// One tip of the TipsCenter: a dark translucent box in the middle of the window with white text
// and, for the kinds that have one, a mark above it (a tick, a cross or a turning spinner).
class TipLayer : public OverlayLayer
{
    Q_OBJECT
public:
    enum class Mark { None, Success, Failure, Spinner };

    // A spinner tip blocks the window beneath; the others let every touch through.
    TipLayer(QWidget *window, const QString &text, Mark mark);

    QString text() const { return m_text; }
    QRect boxRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintMark(QPainter &painter, const QRectF &area) const;

    QString m_text;
    Mark m_mark;
    int m_spinnerStep = 0;
    Timer *m_spinner = nullptr;
};
