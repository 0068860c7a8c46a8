#pragma once

#include <QVariant>

class QObject;

// One value attached to any object, kept as long as the object lives (the whiteboard hangs a
// picture's frame record on the picture this way).
namespace ObjectUserInfo {

QVariant userInfo(const QObject *object);
void setUserInfo(QObject *object, const QVariant &value);

} // namespace ObjectUserInfo
