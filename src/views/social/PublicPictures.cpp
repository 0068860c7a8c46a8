#include "views/social/PublicPictures.h"

#include "core/DataUtils.h"

namespace PublicPictures {

QImage scaledForUpload(const QImage &image)
{
    const qreal width = image.deviceIndependentSize().width();
    if (image.isNull() || width <= kMaxWidth)
        return image;
    QImage scaled = DataUtils::scaleImage(image, float(kMaxWidth / width));
    if (scaled.isNull()) {
        // A strip too thin to keep a row at that factor keeps one.
        scaled = image.scaled(kMaxWidth, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(1);
    }
    return scaled;
}

} // namespace PublicPictures
