#pragma once

#include <QImage>
#include <QList>
#include <QWidget>

class Timer;

// The "recording" picture shown while the record button is held: the frames of the bundled GIF
// played in a loop on the application clock, with the caption "松开停止录音" at the foot. A GIF of a
// single frame (or none) is not shown at all.
class RecordingAnimation : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSide = 160;
    static inline const QString kCaption = QStringLiteral("松开停止录音");

    explicit RecordingAnimation(QWidget *parent = nullptr);

    // False when the picture has fewer than two frames; the view then stays hidden.
    bool isAnimated() const { return m_frames.size() > 1; }
    void start();
    void stop();
    int frameCount() const { return int(m_frames.size()); }
    int currentFrame() const { return m_current; }
    // The sum of the frames' delays, one turn of the loop.
    int loopMs() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void advance();

    QList<QImage> m_frames;
    QList<int> m_delays;
    int m_current = 0;
    Timer *m_timer;
};
