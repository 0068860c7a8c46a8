/*
 * Declares the classroom player, the parameter keys it hands its base, and its double-tap
 * override. Its constructor is private, and StreamPlayerKind, made a friend, is the only place
 * that builds it, as through movieViewControllerWithContentPath.
 */
#pragma once

#include "views/playback/StreamPlayer.h"

// The classroom recording's player: its double tap fits the picture and asks for the exchange.
class QVPlaybackCourseVideoViewController : public StreamPlayerKind<QVPlaybackCourseVideoViewController>
{
    Q_OBJECT
public:
    static inline const QString kMinBufferedKey = QStringLiteral("QvPlaybackCourseVideoParameterMinBufferedDuration");
    static inline const QString kMaxBufferedKey = QStringLiteral("QvPlaybackCourseVideoParameterMaxBufferedDuration");
    static inline const QString kDisableDeinterlacingKey =
        QStringLiteral("QvPlaybackCourseVideoParameterDisableDeinterlacing");

protected:
    void doubleTap() override;

private:
    friend class StreamPlayerKind<QVPlaybackCourseVideoViewController>;
    QVPlaybackCourseVideoViewController(const QString &path, const QVariantMap &parameters, bool audioEnabled,
                                        QWidget *parent);
};
