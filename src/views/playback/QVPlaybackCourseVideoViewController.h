#pragma once

#include "views/playback/StreamPlayer.h"

// The classroom recording's player: its double tap fits the picture and asks for the exchange.
class QVPlaybackCourseVideoViewController : public StreamPlayer
{
    Q_OBJECT
public:
    static inline const QString kMinBufferedKey = QStringLiteral("QvPlaybackCourseVideoParameterMinBufferedDuration");
    static inline const QString kMaxBufferedKey = QStringLiteral("QvPlaybackCourseVideoParameterMaxBufferedDuration");
    static inline const QString kDisableDeinterlacingKey =
        QStringLiteral("QvPlaybackCourseVideoParameterDisableDeinterlacing");

    static QVPlaybackCourseVideoViewController *movieViewControllerWithContentPath(
        const QString &path, const QVariantMap &parameters, bool audioEnabled, QWidget *parent = nullptr);
    static QHash<QString, float> &positions();

protected:
    QHash<QString, float> &savedPositions() override { return positions(); }
    void doubleTap() override;

private:
    QVPlaybackCourseVideoViewController(const QString &path, const QVariantMap &parameters, bool audioEnabled,
                                        QWidget *parent);
};
