/*
 * Splits a list of user records into sections by each user's index letter. Sections are ordered by
 * letter, and the users in each keep their input order. fromUsers works in passes: it copies each
 * record and numbers its letter's group while counting the group's members, sorts the groups by
 * letter, sizes each section, then moves every record into its section. removeUser drops one user
 * by id and deletes any section that this leaves empty, so every section holds at least one user.
 */
#include "views/messages/ContactSections.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

ContactSections ContactSections::fromUsers(const RecordList &users)
{
    // Each user's record is reached once and moved into its place in a section sized beforehand.
    const int size = users.size();
    std::vector<ContactRecord> records;
    records.reserve(size_t(size));
    std::vector<int> groupOfUser(size_t(size), 0);
    QStringList letters;                 // by group, groups numbered as first seen
    QList<int> counts;
    // Nearly every letter is one ASCII character: those find their group without hashing.
    std::array<int, 128> asciiGroup;
    asciiGroup.fill(-1);
    QHash<QString, int> otherGroup;
    const auto groupOf = [&](QString &&letter) {
        // A single character below 128 uses the array. Any other letter, an empty one included,
        // goes through the hash.
        const bool ascii = letter.size() == 1 && letter.front().unicode() < asciiGroup.size();
        int group = ascii ? asciiGroup[letter.front().unicode()] : otherGroup.value(letter, -1);
        if (group < 0) {
            group = int(letters.size());
            if (ascii)
                asciiGroup[letter.front().unicode()] = group;
            else
                otherGroup.insert(letter, group);
            // The hash has taken its copy of the letter before the letter is moved into the list.
            letters.append(std::move(letter));
            counts.append(0);
        }
        ++counts[group];
        return group;
    };
    for (int i = 0; i < size; ++i) {
        records.push_back(users.at(i));
        // Records with letters B, A, B give groups 0, 1, 0 and counts 2, 1.
        groupOfUser[size_t(i)] = groupOf(records.back().indexChar());
    }

    // Letters are distinct, so no two groups compare equal and the order is total.
    QList<int> order(letters.size());
    std::iota(order.begin(), order.end(), 0);
    // QString's < compares UTF-16 units, so in the example A's group 1 sorts before B's group 0.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return letters.at(a) < letters.at(b); });
    std::vector<int> sectionOfGroup(size_t(letters.size()));
    ContactSections built;
    built.m_sections.reserve(letters.size());
    for (int group : order) {
        // In the example, group 0 gets section 1 and group 1 gets section 0, so A's section comes
        // first.
        sectionOfGroup[size_t(group)] = int(built.m_sections.size());
        Section section{letters.at(group), {}};
        section.array.reserve(counts.at(group));
        built.m_sections.append(std::move(section));
    }
    for (int i = 0; i < size; ++i) {
        Section &section = built.m_sections[sectionOfGroup[size_t(groupOfUser[size_t(i)])]];
        section.array.append(std::move(records[size_t(i)]));
    }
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
