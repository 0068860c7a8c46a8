/*
 * Flattens titled sections into one list model. setSections records the first row of each section
 * and the total row count, so each lookup is a binary search over those starts. The number of
 * titles decides which sections get a header row. data and flags both go through sectionOf and
 * isHeader, and a header row can be neither chosen nor selected.
 */
#include "views/account/SchoolSectionModel.h"

#include <algorithm>

SchoolSectionModel::SchoolSectionModel(QObject *parent) : QAbstractListModel(parent) {}

void SchoolSectionModel::setSections(const QStringList &titles, const QList<QList<ChineseString>> &sections)
{
    beginResetModel();
    m_titles = titles;
    m_sections = sections;
    m_sectionRows.clear();
    m_sectionRows.reserve(sections.size());
    m_rowCount = 0;
    for (int section = 0; section < sections.size(); ++section) {
        // Example: with titles {"A","B"} and sections of 3 and 2 items, the starts are {0,4} and
        // the count is 7. Row 4 is B's header and row 5 is B's first item.
        m_sectionRows.append(m_rowCount);
        m_rowCount += (hasHeader(section) ? 1 : 0) + int(sections[section].size());
    }
    endResetModel();
}

void SchoolSectionModel::setItems(const QList<ChineseString> &items)
{
    // No titles means no header rows.
    setSections({}, {items});
}

int SchoolSectionModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so no row has children.
    return parent.isValid() ? 0 : m_rowCount;
}

int SchoolSectionModel::sectionRow(int section) const
{
    return section >= 0 && section < m_sectionRows.size() ? m_sectionRows[section] : -1;
}

int SchoolSectionModel::sectionOf(int row) const
{
    if (row < 0 || row >= m_rowCount)
        return -1;
    // upper_bound finds the first start past the row; the section before it owns the row. An empty
    // section without a header shares its start with the next one, so it never owns a row.
    const auto after = std::upper_bound(m_sectionRows.cbegin(), m_sectionRows.cend(), row);
    return int(after - m_sectionRows.cbegin()) - 1;
}

bool SchoolSectionModel::isHeader(int row) const
{
    const int section = sectionOf(row);
    return section >= 0 && hasHeader(section) && row == m_sectionRows[section];
}

const ChineseString *SchoolSectionModel::itemAt(int row) const
{
    const int section = sectionOf(row);
    if (section < 0)
        return nullptr;
    // The offset is negative only on a header row.
    const int offset = row - m_sectionRows[section] - (hasHeader(section) ? 1 : 0);
    if (offset < 0)
        return nullptr;
    return &m_sections[section][offset];
}

QVariant SchoolSectionModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    const int section = sectionOf(row);
    if (!index.isValid() || section < 0)
        return {};
    const bool header = isHeader(row);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // A row that is not a header is an item in range, so itemAt is not null here.
        return header ? m_titles[section] : itemAt(row)->hanzi;
    case IsHeaderRole:
        return header;
    case SectionRole:
        return section;
    default:
        return {};
    }
}

Qt::ItemFlags SchoolSectionModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A header row is shown but cannot be chosen or selected, and the keyboard passes over it: an item
    // view's cursor stops only on enabled rows.
    return isHeader(index.row()) ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
