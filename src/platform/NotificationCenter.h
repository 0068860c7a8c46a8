#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

struct Notification
{
    QString name;
    QObject *object = nullptr;
    QVariantMap userInfo;
};

// Named notifications delivered at once to every observer of the name. An observer is a QObject and
// drops out by itself when it is destroyed, so a closed screen never hears a notification.
class NotificationCenter : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const Notification &)>;

    static NotificationCenter &instance();

    void addObserver(QObject *observer, const QString &name, Handler handler);
    void removeObserver(QObject *observer, const QString &name = QString());
    void post(const QString &name, QObject *object = nullptr, const QVariantMap &userInfo = {});
    int observerCount(const QString &name) const;

private:
    NotificationCenter() = default;
    void observerDestroyed(QObject *observer) { removeObserver(observer); }

    struct Entry
    {
        QPointer<QObject> observer;
        QString name;
        Handler handler;
        quint64 serial;
    };
    QList<Entry> m_entries;
    quint64 m_nextSerial = 1;
};
