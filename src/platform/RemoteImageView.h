#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class ImageLoad;

// An image view that shows a picture loaded from an address through the shared image loader, with
// a placeholder until it arrives. The placeholder stays when the load fails or the address is
// refused, and a new address cancels the load of the previous one (rows are reused while loading).
// Without an address it is a plain picture view of a named picture.
class RemoteImageView : public QWidget
{
    Q_OBJECT
public:
    enum class ContentMode { ScaleToFill, AspectFit, AspectFill };

    explicit RemoteImageView(QWidget *parent = nullptr);
    ~RemoteImageView() override;

    void setPlaceholder(const QString &imageName);
    void setPlaceholder(const QPixmap &pixmap);
    // Shows a named picture of our own, dropping any address and its load.
    void setImage(const QString &imageName);
    void setImage(const QPixmap &pixmap);

    void setImageUrl(const QUrl &url);
    void setImageUrl(const QString &url);
    void setImageUrl(const QString &url, const QString &placeholderName);
    QUrl imageUrl() const { return m_url; }
    bool isLoading() const { return !m_load.isNull(); }
    bool hasLoadedImage() const { return !m_loaded.isNull(); }
    QPixmap loadedImage() const { return m_loaded; }
    // What the view shows now: the loaded picture, else its placeholder at the view's size.
    QPixmap currentPicture() const;
    // Shows nothing for a while (the photo browser lifts the picture out of its thumbnail) without
    // dropping the address, its load or the placeholder.
    void setPictureHidden(bool hidden);
    bool isPictureHidden() const { return m_pictureHidden; }
    // Hears the loads of this view: bytes so far and in all (-1 while unknown).
    void setProgressHandler(std::function<void(qint64, qint64)> handler) { m_progress = std::move(handler); }

    void setContentMode(ContentMode mode);
    ContentMode contentMode() const { return m_mode; }
    // Rounded corners clip the picture only when clipping is on, as a layer's mask does.
    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setClipsToBounds(bool clips);
    bool clipsToBounds() const { return m_clips; }
    void setBorder(qreal width, const QColor &color);
    qreal borderWidth() const { return m_borderWidth; }
    QColor borderColor() const { return m_borderColor; }

    // Where a picture of that size lands in bounds under a content mode (AspectFill overflows them).
    static QRectF placement(const QSizeF &picture, const QRectF &bounds, ContentMode mode);

signals:
    void imageLoaded(const QUrl &url);
    void imageFailed(const QUrl &url);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void cancelLoad();
    void onLoaded(const QUrl &url, const QPixmap &pixmap);

    QUrl m_url;
    QPointer<ImageLoad> m_load;
    QPixmap m_loaded;
    QString m_placeholderName;
    QPixmap m_placeholderPixmap;
    std::function<void(qint64, qint64)> m_progress;
    ContentMode m_mode = ContentMode::ScaleToFill;
    qreal m_cornerRadius = 0;
    bool m_clips = false;
    bool m_pictureHidden = false;
    qreal m_borderWidth = 0;
    QColor m_borderColor;
};
