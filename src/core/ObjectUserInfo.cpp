#include "core/ObjectUserInfo.h"

#include <QObject>

namespace {
// A dynamic property under a name no class declares, so it never lands in a real property.
constexpr char kKey[] = "kelvaro.userInfo";
}

namespace ObjectUserInfo {

QVariant userInfo(const QObject *object)
{
    return object ? object->property(kKey) : QVariant();
}

void setUserInfo(QObject *object, const QVariant &value)
{
    if (object)
        object->setProperty(kKey, value);
}

} // namespace ObjectUserInfo
