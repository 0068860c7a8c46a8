#pragma once

#include "platform/VideoFrame.h"

#include <QImage>
#include <QWidget>

struct SwsContext;

// Shows decoded video frames. A frame is converted to RGB only when it is painted, at the size it is
// shown, so frames that are never seen cost no conversion. Aspect-fit by default; a still picture
// (an album cover, a placeholder) can stand in for the video.
class VideoFrameView : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { AspectFit, AspectFill, Center };

    explicit VideoFrameView(QWidget *parent = nullptr);
    ~VideoFrameView() override;

    void setFrame(const VideoFrame &frame);
    void setImage(const QImage &image);
    void clear();
    void setMode(Mode mode);
    Mode mode() const { return m_mode; }
    // Draws the picture a quarter turn clockwise, for a phone held sideways.
    void setTurned(bool turned);
    bool isTurned() const { return m_turned; }

    VideoFrame currentFrame() const { return m_frame; }
    quint64 presentedCount() const { return m_presented; }

    // The conversion the view does, for callers that need the picture itself: frame scaled to size
    // (the frame's own size when size is empty) as RGB32. ctx is reused across calls.
    static QImage toImage(const AVFrame *frame, QSize size, SwsContext **ctx);

signals:
    void framePresented();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect targetRect(QSize source) const;
    // The picture's area before the turn: the view's own, or its sides swapped when turned.
    QRect pictureArea() const;

    VideoFrame m_frame;
    QImage m_still;
    QImage m_converted;     // m_frame as last painted
    bool m_convertedValid = false;
    SwsContext *m_sws = nullptr;
    Mode m_mode = Mode::AspectFit;
    bool m_turned = false;
    quint64 m_presented = 0;
};
