#pragma once

#include "views/playback/StreamPlayer.h"

// The courseware recording's player: it starts from the beginning when it opens after being shown,
// a single tap toggles the screen's bars and a sound-only stream shows a music note.
class QVPlaybackCoursewareViewController : public StreamPlayerKind<QVPlaybackCoursewareViewController>
{
    Q_OBJECT
public:
    static inline const QString kMinBufferedKey = QStringLiteral("QvPlaybackCoursewareParameterMinBufferedDuration");
    static inline const QString kMaxBufferedKey = QStringLiteral("QvPlaybackCoursewareParameterMaxBufferedDuration");
    static inline const QString kDisableDeinterlacingKey =
        QStringLiteral("QvPlaybackCoursewareParameterDisableDeinterlacing");

protected:
    void startOnArrival() override { updatePosition(0, true); }
    void singleTap() override { emit hideBottomBar(); }
    void doubleTap() override { emit exchangeVideoCourseware(false); }
    QImage placeholderPicture() const override;
    // Its single tap flips the bars itself, so its touches stop here.
    void mousePressEvent(QMouseEvent *event) override;

private:
    friend class StreamPlayerKind<QVPlaybackCoursewareViewController>;
    QVPlaybackCoursewareViewController(const QString &path, const QVariantMap &parameters, bool audioEnabled,
                                       QWidget *parent);
};
