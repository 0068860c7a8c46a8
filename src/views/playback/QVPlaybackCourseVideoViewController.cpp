/*
 * Builds the classroom-recording player on StreamPlayerKind and hands it the "coursevideo" tag,
 * which updateTopHud compares types against, and this class's three keys. A double tap fits the
 * frame to its aspect and asks the screen to exchange pictures.
 */
#include "views/playback/QVPlaybackCourseVideoViewController.h"

#include "platform/VideoFrameView.h"

QVPlaybackCourseVideoViewController::QVPlaybackCourseVideoViewController(const QString &path,
                                                                         const QVariantMap &parameters,
                                                                         bool audioEnabled, QWidget *parent)
    : StreamPlayerKind(path, parameters, audioEnabled,
                       {QStringLiteral("coursevideo"), kMinBufferedKey, kMaxBufferedKey, kDisableDeinterlacingKey},
                       parent)
{
}

void QVPlaybackCourseVideoViewController::doubleTap()
{
    frameView()->setMode(VideoFrameView::Mode::AspectFit);
    emit exchangeVideoCourseware(true);
}
