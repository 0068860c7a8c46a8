/*
 * Builds the courseware player on StreamPlayerKind, passing the "courseware" tag and its own
 * buffer and deinterlacing keys as traits. It gives a sound-only stream a music-note picture and
 * keeps presses on the player to itself.
 */
#include "views/playback/QVPlaybackCoursewareViewController.h"

#include "platform/ImageStore.h"

#include <QMouseEvent>

QVPlaybackCoursewareViewController::QVPlaybackCoursewareViewController(const QString &path,
                                                                       const QVariantMap &parameters,
                                                                       bool audioEnabled, QWidget *parent)
    : StreamPlayerKind(path, parameters, audioEnabled,
                       {QStringLiteral("courseware"), kMinBufferedKey, kMaxBufferedKey, kDisableDeinterlacingKey},
                       parent)
{
}

QImage QVPlaybackCoursewareViewController::placeholderPicture() const
{
    return ImageStore::pixmap(QStringLiteral("music_note"), QSize(64, 64)).toImage();
}

void QVPlaybackCoursewareViewController::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press stops it from propagating to the parent widget.
    event->accept();
}
