#include "views/messages/ContactSections.h"

#include <QHash>

#include <algorithm>

ContactSections ContactSections::fromUsers(const RecordList &users)
{
    ContactSections built;
    QHash<QString, int> sectionOf;
    const int size = users.size();
    for (int i = 0; i < size; ++i) {
        const ContactRecord user = users.at(i);
        const QString letter = user.indexChar();
        const auto found = sectionOf.constFind(letter);
        if (found != sectionOf.constEnd()) {
            built.m_sections[*found].array.append(user);
        } else {
            sectionOf.insert(letter, int(built.m_sections.size()));
            built.m_sections.append(Section{letter, {user}});
        }
    }
    // Letters are distinct, so no two sections compare equal and the order is total.
    std::sort(built.m_sections.begin(), built.m_sections.end(),
              [](const Section &a, const Section &b) { return a.indexChar < b.indexChar; });
    return built;
}

QStringList ContactSections::titles() const
{
    QStringList titles;
    titles.reserve(m_sections.size());
    for (const Section &section : m_sections)
        titles.append(section.indexChar);
    return titles;
}

bool ContactSections::removeUser(const QString &id)
{
    for (auto section = m_sections.begin(); section != m_sections.end(); ++section) {
        for (qsizetype i = 0; i < section->array.size(); ++i) {
            if (section->array.at(i).id() != id)
                continue;
            section->array.removeAt(i);
            if (section->array.isEmpty())
                m_sections.erase(section);
            return true;
        }
    }
    return false;
}
