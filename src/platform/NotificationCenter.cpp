#include "platform/NotificationCenter.h"

NotificationCenter &NotificationCenter::instance()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(QObject *observer, const QString &name, Handler handler)
{
    if (!observer || !handler)
        return;
    m_entries.append({observer, name, std::move(handler), m_nextSerial++});
    // A unique connection needs a member function: with a lambda Qt refuses the connection outright.
    connect(observer, &QObject::destroyed, this, &NotificationCenter::observerDestroyed,
            Qt::UniqueConnection);
}

void NotificationCenter::removeObserver(QObject *observer, const QString &name)
{
    m_entries.removeIf([&](const Entry &entry) {
        return (entry.observer == observer || entry.observer.isNull())
               && (name.isEmpty() || entry.name == name);
    });
}

void NotificationCenter::post(const QString &name, QObject *object, const QVariantMap &userInfo)
{
    const Notification notification{name, object, userInfo};
    // Handlers may add or remove observers, or destroy themselves, while this runs: walk a snapshot
    // of serial numbers and look each entry up again before calling it.
    QList<quint64> serials;
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.name == name)
            serials.append(entry.serial);
    }
    for (quint64 serial : serials) {
        auto it = std::find_if(m_entries.cbegin(), m_entries.cend(),
                               [serial](const Entry &entry) { return entry.serial == serial; });
        if (it == m_entries.cend() || it->observer.isNull())
            continue;
        const Handler handler = it->handler;
        handler(notification);
    }
}

int NotificationCenter::observerCount(const QString &name) const
{
    return int(std::count_if(m_entries.cbegin(), m_entries.cend(), [&](const Entry &entry) {
        return entry.name == name && !entry.observer.isNull();
    }));
}
