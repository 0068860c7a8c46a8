#pragma once

#include "platform/Record.h"

#include <QJsonObject>
#include <QString>

// The user-defaults store: one JSON object in $XDG_CONFIG_HOME/kelvaro/defaults.json, written whole
// and atomically after every change with mode 0600, since it holds the session.
class UserDefaults
{
public:
    static UserDefaults &instance();

    bool flag(const QString &key) const;       // absent reads as NO
    QString text(const QString &key) const;    // absent reads as empty
    Record record(const QString &key) const;   // a fresh copy; absent reads as an empty record
    bool contains(const QString &key) const;

    void setFlag(const QString &key, bool value);
    void setText(const QString &key, const QString &value);
    void setRecord(const QString &key, const Record &value);
    void remove(const QString &key);

    QString filePath() const;
    // Reads the file again (tests, and a later start in the same process).
    void reload();
    // True once after a load found a file it could not read (not JSON, empty, a folder, a FIFO or a
    // device, larger than any store, unreadable): whatever it held, the session among it, is not in
    // force, and someone should say so.
    bool takeUnreadableNotice();
    // False while something set has not reached the file (it could not be written): it lasts until
    // the program ends, and a later change that can be written saves it too.
    bool isSaved() const { return !m_unsaved; }

    // Far more than the store ever holds; a file past it is not the store.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

private:
    UserDefaults();
    void save();
    void store(const QString &key, const QJsonValue &value);

    QJsonObject m_values;
    bool m_unreadable = false;
    bool m_unsaved = false;
};
