#pragma once

#include <QString>

// Posted by the automatic check-in after a successful attempt; the classroom tab refetches the day.
// One name for the shell that posts it and the feature that listens.
namespace CheckinNotice {
inline const QString kSuccess = QStringLiteral("checkinSuccess");
}
