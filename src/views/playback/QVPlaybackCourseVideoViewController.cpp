#include "views/playback/QVPlaybackCourseVideoViewController.h"

#include "platform/VideoFrameView.h"

QVPlaybackCourseVideoViewController::QVPlaybackCourseVideoViewController(const QString &path,
                                                                         const QVariantMap &parameters,
                                                                         bool audioEnabled, QWidget *parent)
    : StreamPlayer(path, parameters, audioEnabled,
                   {QStringLiteral("coursevideo"), kMinBufferedKey, kMaxBufferedKey, kDisableDeinterlacingKey},
                   parent)
{
}

QVPlaybackCourseVideoViewController *QVPlaybackCourseVideoViewController::movieViewControllerWithContentPath(
    const QString &path, const QVariantMap &parameters, bool audioEnabled, QWidget *parent)
{
    return new QVPlaybackCourseVideoViewController(path, parameters, audioEnabled, parent);
}

QHash<QString, float> &QVPlaybackCourseVideoViewController::positions()
{
    static QHash<QString, float> table;
    return table;
}

void QVPlaybackCourseVideoViewController::doubleTap()
{
    frameView()->setMode(VideoFrameView::Mode::AspectFit);
    emit exchangeVideoCourseware(true);
}
