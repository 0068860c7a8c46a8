#pragma once

#include "platform/RemoteImageView.h"

#include <QColor>
#include <QRect>

// Round user pictures: the avatar factory of the shared views.
class AvatarView : public RemoteImageView
{
    Q_OBJECT
public:
    using RemoteImageView::RemoteImageView;

    // A picture view with that frame and placeholder, scale-to-fill, a 1-point border in the colour,
    // clipped to a circle: the corner radius is half the frame's width whatever its height.
    // It is a plain RemoteImageView; the caller adds it to its parent.
    static RemoteImageView *initFrame(const QRect &frame, const QString &image, const QColor &borderColor,
                                      QWidget *parent = nullptr);
};
