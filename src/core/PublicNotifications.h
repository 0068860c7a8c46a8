#pragma once

#include <QString>

// Notifications about the public accounts' posts.
namespace PublicNotifications {
// A post was published, or the tab was chosen while its badge was up: the tab shows its timeline and
// reloads it.
inline const QString newPublicInfo = QStringLiteral("newPublicInfo");
} // namespace PublicNotifications
