#include "platform/UserDefaults.h"

#include "platform/LocalFile.h"
#include "platform/Logging.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

#include <utility>

UserDefaults &UserDefaults::instance()
{
    static UserDefaults defaults;
    return defaults;
}

UserDefaults::UserDefaults()
{
    reload();
}

QString UserDefaults::filePath() const
{
    return Settings::configFolder() + QStringLiteral("/defaults.json");
}

bool UserDefaults::takeUnreadableNotice()
{
    return std::exchange(m_unreadable, false);
}

void UserDefaults::reload()
{
    m_values = QJsonObject();
    m_unreadable = false;
    m_unsaved = false;
    const LocalFile::Contents contents = LocalFile::read(filePath(), kMaxFileBytes);
    switch (contents.status) {
    case LocalFile::Status::Missing:
        return;
    case LocalFile::Status::Unreadable:
        // Not readable now is not the same as broken: keep the file and run on defaults, and do not
        // overwrite it until something is changed.
        qCWarning(lcApp).noquote() << "cannot read the user defaults:" << contents.error;
        m_unreadable = true;
        return;
    case LocalFile::Status::Read: {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(contents.bytes, &error);
        if (error.error == QJsonParseError::NoError && document.isObject()) {
            m_values = document.object();
            return;
        }
        break;
    }
    case LocalFile::Status::NotAFile:
    case LocalFile::Status::TooLarge:
        // A folder, a FIFO or a device in its place can never be read as the store, nor written over:
        // it goes aside as a broken file does.
        break;
    }
    m_unreadable = true;
    // A broken store is set aside rather than overwritten, so whatever it held can still be looked at.
    const QString aside = filePath() + QStringLiteral(".bad");
    QFile::remove(aside);
    if (QDir().rename(filePath(), aside))
        qCWarning(lcApp) << "the user defaults were unreadable; moved aside to" << aside
                         << "and starting fresh";
    else
        qCWarning(lcApp) << "the user defaults were unreadable and could not be moved aside";
}

bool UserDefaults::flag(const QString &key) const
{
    return RecordText::scalarFlag(m_values.value(key));
}

QString UserDefaults::text(const QString &key) const
{
    return RecordText::scalarText(m_values.value(key));
}

Record UserDefaults::record(const QString &key) const
{
    const QJsonValue value = m_values.value(key);
    return value.isObject() ? Record(value.toObject()) : Record();
}

bool UserDefaults::contains(const QString &key) const
{
    return m_values.contains(key);
}

void UserDefaults::setFlag(const QString &key, bool value)
{
    store(key, value);
}

void UserDefaults::setText(const QString &key, const QString &value)
{
    store(key, value);
}

void UserDefaults::setRecord(const QString &key, const Record &value)
{
    store(key, value.toJson());
}

void UserDefaults::store(const QString &key, const QJsonValue &value)
{
    // The whole file is written on each change; a poll sets the same flag for every message it files.
    const auto found = m_values.constFind(key);
    if (found != m_values.constEnd() && *found == value)
        return;
    m_values.insert(key, value);
    save();
}

void UserDefaults::remove(const QString &key)
{
    if (m_values.contains(key)) {
        m_values.remove(key);
        save();
    }
}

void UserDefaults::save()
{
    // Until a write lands, what is set lives for this run only.
    m_unsaved = true;
    QDir().mkpath(Settings::configFolder());
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcApp) << "cannot write the user defaults:" << file.errorString();
        return;
    }
    // Restrict the temporary file before the session is written into it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(m_values).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        qCWarning(lcApp) << "cannot write the user defaults:" << file.errorString();
        return;
    }
    QFile::setPermissions(filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_unsaved = false;
}
