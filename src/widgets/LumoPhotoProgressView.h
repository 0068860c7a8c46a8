#pragma once

#include <QColor>
#include <QWidget>

// The photo browser's progress ring: a dark disc with a light arc from twelve o'clock clockwise to the
// progress, with rounded ends, and a clear centre.
class LumoPhotoProgressView : public QWidget
{
    Q_OBJECT
public:
    explicit LumoPhotoProgressView(QWidget *parent = nullptr);

    float progress() const { return m_progress; }
    void setProgress(float progress);   // 0 to 1
    QColor trackTintColor() const { return m_trackTintColor; }
    void setTrackTintColor(const QColor &color);
    QColor progressTintColor() const { return m_progressTintColor; }
    void setProgressTintColor(const QColor &color);

    // The ring as drawn into a transparent picture of that size.
    QImage render(const QSize &size, qreal devicePixelRatio = 1) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    float m_progress = 0;
    QColor m_trackTintColor = QColor(0, 0, 0, 178);
    QColor m_progressTintColor = Qt::white;
};
