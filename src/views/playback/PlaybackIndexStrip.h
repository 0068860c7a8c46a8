#pragma once

#include <QList>
#include <QPointer>
#include <QScrollArea>

class QAbstractButton;

// One index point of a recorded lesson: a place to jump to and its picture.
struct QVPlaybackPointVO
{
    qint64 time = 0;   // seconds from the stream's start
    QString pic;
};

// The sideways strip of index pictures under the players; five fit the width. The highlighted
// picture's cell gets a green border.
class PlaybackIndexStrip : public QScrollArea
{
    Q_OBJECT
public:
    explicit PlaybackIndexStrip(QWidget *parent = nullptr);

    void setPoints(const QList<QVPlaybackPointVO> &points, int width);
    const QList<QVPlaybackPointVO> &points() const { return m_points; }
    QList<qint64> times() const;

    // Highlights point index; scrolls the strip unless told not to.
    void highlight(int index, bool scroll = true);
    int selectedIndex() const { return m_selected; }
    QAbstractButton *button(int index) const { return m_buttons.value(index); }
    double buttonWidth() const { return m_buttonWidth; }

signals:
    void pointTouched(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QVPlaybackPointVO> m_points;
    QList<QAbstractButton *> m_buttons;
    QList<QWidget *> m_cells;
    int m_selected = -1;
    double m_buttonWidth = 0;
};
