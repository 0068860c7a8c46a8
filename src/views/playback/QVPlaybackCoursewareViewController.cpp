#include "views/playback/QVPlaybackCoursewareViewController.h"

#include "platform/ImageStore.h"

#include <QMouseEvent>

QVPlaybackCoursewareViewController::QVPlaybackCoursewareViewController(const QString &path,
                                                                       const QVariantMap &parameters,
                                                                       bool audioEnabled, QWidget *parent)
    : StreamPlayer(path, parameters, audioEnabled,
                   {QStringLiteral("courseware"), kMinBufferedKey, kMaxBufferedKey, kDisableDeinterlacingKey},
                   parent)
{
}

QVPlaybackCoursewareViewController *QVPlaybackCoursewareViewController::movieViewControllerWithContentPath(
    const QString &path, const QVariantMap &parameters, bool audioEnabled, QWidget *parent)
{
    return new QVPlaybackCoursewareViewController(path, parameters, audioEnabled, parent);
}

QHash<QString, float> &QVPlaybackCoursewareViewController::positions()
{
    static QHash<QString, float> table;
    return table;
}

QImage QVPlaybackCoursewareViewController::placeholderPicture() const
{
    return ImageStore::pixmap(QStringLiteral("music_note"), QSize(64, 64)).toImage();
}

void QVPlaybackCoursewareViewController::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}
