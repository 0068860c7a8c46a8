#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

class QPushButton;

// The picker's editing step: the picture fitted into the view under a square frame that the user
// moves (drag, arrow keys) and sizes (wheel, + and -); "选取" hands back the part inside the frame
// at the picture's own resolution, "取消" hands back nothing.
class PhotoCropView : public QWidget
{
    Q_OBJECT
public:
    explicit PhotoCropView(const QImage &image, QWidget *parent = nullptr);

    // The frame in the picture's own pixels.
    QRect cropRect() const { return m_crop; }
    void setCropRect(const QRect &rect);
    QImage croppedImage() const;

    void choose();
    void cancel();

signals:
    void chosen(const QImage &image);
    void cancelled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF imageArea() const;      // where the picture is drawn, in view coordinates
    double viewScale() const;      // view points per picture pixel
    void resizeCrop(double factor);

    QImage m_image;
    QRect m_crop;
    QPointF m_pressPos;
    QRect m_pressCrop;
    bool m_dragging = false;
    QPushButton *m_cancel;
    QPushButton *m_choose;
};
