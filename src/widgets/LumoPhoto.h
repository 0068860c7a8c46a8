#pragma once

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QUrl>

#include <memory>

class RemoteImageView;
class QWidget;

// One picture of the photo browser. Copies share one picture, as the browser's list and its pages
// must: the full picture that one page loads is there when the user pages back to it.
class LumoPhoto
{
public:
    LumoPhoto();

    QUrl url() const;
    void setUrl(const QUrl &url);
    void setUrl(const QString &text);

    // The full picture, once loaded.
    QPixmap image() const;
    void setImage(const QPixmap &image);

    // The thumbnail the picture opens from and closes into; callers set it on the tapped photo only.
    // Setting it takes the thumbnail's picture as placeholder and, when the thumbnail clips to its
    // bounds, a snapshot of it as capture.
    RemoteImageView *srcImageView() const;
    void setSrcImageView(RemoteImageView *view);
    // A thumbnail that a list paints instead of showing in a view of its own: where it is, in the
    // coordinates of `within`, and the picture it shows, which becomes the placeholder.
    void setSrcRect(QWidget *within, const QRect &rect, const QPixmap &picture);
    QWidget *srcRectWidget() const;
    QRect srcRect() const;
    QPixmap placeholder() const;
    QPixmap capture() const;

    // True for the photo the browser opens on, until its opening zoom has run.
    bool firstShow() const;
    void setFirstShow(bool firstShow);
    int index() const;
    void setIndex(int index);

    bool sameAs(const LumoPhoto &other) const { return d == other.d; }

private:
    struct Data
    {
        QUrl url;
        QPixmap image;
        QPointer<RemoteImageView> srcImageView;
        QPointer<QWidget> srcWithin;
        QRect srcRect;
        QPixmap placeholder;
        QPixmap capture;
        bool firstShow = false;
        int index = 0;
    };
    std::shared_ptr<Data> d;
};
