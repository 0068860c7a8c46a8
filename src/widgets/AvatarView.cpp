/*
 * Builds a scale-to-fill picture view with a one-point border whose corner radius is half the
 * frame's width, so a square frame clips to a circle.
 */
#include "widgets/AvatarView.h"

RemoteImageView *AvatarView::initFrame(const QRect &frame, const QString &image, const QColor &borderColor,
                                       QWidget *parent)
{
    auto *view = new RemoteImageView(parent);
    view->setGeometry(frame);
    view->setPlaceholder(image);
    view->setContentMode(ContentMode::ScaleToFill);
    view->setBorder(1, borderColor);
    view->setCornerRadius(frame.width() / 2.0);
    view->setClipsToBounds(true);
    return view;
}
