#pragma once

#include <QString>

// What the public-account screens tell each other without knowing one another.
namespace PublicInfo {

// Posted after a post was published: the public-accounts tab goes back to its timeline and reloads it.
inline const QString kNewPublicInfoNotification = QStringLiteral("newPublicInfo");

} // namespace PublicInfo
