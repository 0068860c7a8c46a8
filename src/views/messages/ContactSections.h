#pragma once

#include "core/ContactRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

// The classmate friends grouped by their index letter: one section per distinct indexChar (compared
// as exact text), sections ordered by the letters' character codes ("#" before "A" before "a"),
// members in the order the server sent them.
class ContactSections
{
public:
    struct Section
    {
        QString indexChar;
        QList<ContactRecord> array;
    };

    ContactSections() = default;
    static ContactSections fromUsers(const RecordList &users);

    const QList<Section> &sections() const { return m_sections; }
    int count() const { return int(m_sections.size()); }
    bool isEmpty() const { return m_sections.isEmpty(); }
    QStringList titles() const;

    // Takes the user with that id out of the section holding it, and the section with its last user.
    // Returns whether someone was removed: a user already gone (the list was reread) is no fault.
    bool removeUser(const QString &id);

private:
    QList<Section> m_sections;
};
