/*
 * Shows either a decoded frame or a still image, placed by the mode and optionally turned 90°. A
 * frame is converted to RGB32 lazily in paintEvent at its on-screen size in device pixels and
 * cached in m_converted; setFrame, setImage, setMode, setTurned and resizes mark that cache stale.
 * One SwsContext is kept across conversions and freed with the view.
 */
#include "platform/VideoFrameView.h"

#include "platform/FfmpegLibrary.h"

#include <QPainter>

namespace {

// Frames come only from a decoder, so the libraries are loaded whenever there is a frame to handle.
const FfmpegApi &ff()
{
    return FfmpegLibrary::api();
}

} // namespace

std::shared_ptr<AVFrame> VideoFrame::reference(const AVFrame *src)
{
    AVFrame *copy = src && FfmpegLibrary::isLoaded() ? ff().av_frame_clone(src) : nullptr;
    if (!copy)
        return {};
    // The deleter releases the clone's reference through the loaded library, so the shared_ptr
    // owns exactly that one reference.
    return std::shared_ptr<AVFrame>(copy, [](AVFrame *f) { ff().av_frame_free(&f); });
}

VideoFrameView::VideoFrameView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

VideoFrameView::~VideoFrameView()
{
    if (m_sws)
        ff().sws_freeContext(m_sws);
}

void VideoFrameView::setFrame(const VideoFrame &frame)
{
    // The still image is left in place, but paintEvent prefers a frame whenever one is set.
    m_frame = frame;
    m_convertedValid = false;
    ++m_presented;
    update();
    emit framePresented();
}

void VideoFrameView::setImage(const QImage &image)
{
    m_frame = {};
    m_still = image;
    m_convertedValid = false;
    update();
}

void VideoFrameView::clear()
{
    m_frame = {};
    m_still = {};
    m_converted = {};
    m_convertedValid = false;
    update();
}

void VideoFrameView::setMode(Mode mode)
{
    m_mode = mode;
    m_convertedValid = false;
    update();
}

void VideoFrameView::setTurned(bool turned)
{
    if (turned == m_turned)
        return;
    m_turned = turned;
    m_convertedValid = false;
    update();
}

void VideoFrameView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A picture standing still (paused) is converted again at its new size, not stretched.
    m_convertedValid = false;
}

QRect VideoFrameView::pictureArea() const
{
    // Under the 90° turn the picture's space has width and height swapped: a 400×300 view offers a
    // 300×400 area.
    return m_turned ? QRect(0, 0, height(), width()) : rect();
}

QImage VideoFrameView::toImage(const AVFrame *frame, QSize size, SwsContext **ctx)
{
    if (!frame || frame->width <= 0 || frame->height <= 0 || !FfmpegLibrary::isLoaded())
        return {};
    // An empty size converts at the frame's own size.
    if (size.isEmpty())
        size = QSize(frame->width, frame->height);
    *ctx = ff().sws_getCachedContext(*ctx, frame->width, frame->height, AVPixelFormat(frame->format),
                                size.width(), size.height(), AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr,
                                nullptr, nullptr);
    if (!*ctx)
        return {};
    QImage image(size, QImage::Format_RGB32);
    uint8_t *dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    int dstStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
    ff().sws_scale(*ctx, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
    return image;
}

QRect VideoFrameView::targetRect(QSize source) const
{
    if (source.isEmpty())
        return {};
    const QRect area = pictureArea();
    if (m_mode == Mode::Center) {
        QRect r(QPoint(), source);
        r.moveCenter(area.center());
        return r;
    }
    // Example: 1920×1080 into a 400×300 area gives 400×225 for AspectFit, or 533×300 for the
    // expanding mode, which overflows left and right.
    const QSize scaled = source.scaled(area.size(), m_mode == Mode::AspectFit ? Qt::KeepAspectRatio
                                                                             : Qt::KeepAspectRatioByExpanding);
    QRect r(QPoint(), scaled);
    r.moveCenter(area.center());
    return r;
}

void VideoFrameView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_turned) {
        // Translating by the width and turning 90° clockwise puts the picture's top-left at the
        // view's top-right, with its x axis running down.
        painter.translate(width(), 0);
        painter.rotate(90);
    }
    if (m_frame.frame) {
        const AVFrame *f = m_frame.frame.get();
        QSize source(f->width, f->height);
        // Non-square samples change the display width: 720×576 with a 16:15 ratio shows as
        // 768×576.
        if (f->sample_aspect_ratio.num > 0 && f->sample_aspect_ratio.den > 0)
            source.setWidth(int(source.width() * av_q2d(f->sample_aspect_ratio)));
        const QRect target = targetRect(source);
        const qreal dpr = devicePixelRatioF();
        if (!m_convertedValid) {
            // Converted at device pixels, capped at 4096 per side: a 400×225 target at ratio 2
            // becomes 800×450.
            m_converted = toImage(f, (target.size() * dpr).boundedTo(QSize(4096, 4096)), &m_sws);
            m_converted.setDevicePixelRatio(dpr);
            m_convertedValid = true;
        }
        // A null image (no library, no scaler context) leaves the black fill.
        if (!m_converted.isNull())
            painter.drawImage(target, m_converted);
    } else if (!m_still.isNull()) {
        painter.drawImage(targetRect(m_still.size()), m_still);
    }
}
