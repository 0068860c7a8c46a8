#pragma once

#include <QImage>

// The pictures the public-account screens upload, posts and logos alike.
namespace PublicPictures {

inline constexpr int kMaxWidth = 640;

// A picture wider than the limit comes down to it, keeping its proportions (at least one row); a
// narrower one goes as it is.
QImage scaledForUpload(const QImage &image);

} // namespace PublicPictures
