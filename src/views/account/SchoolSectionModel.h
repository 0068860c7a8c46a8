#pragma once

#include "views/account/ChineseString.h"

#include <QAbstractListModel>

// The chooser's items as one flat list for a QListView: each section opens with a header row that
// shows its title, followed by its items. Without titles (the search results) there are no header rows.
class SchoolSectionModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { IsHeaderRole = Qt::UserRole + 1, SectionRole };

    explicit SchoolSectionModel(QObject *parent = nullptr);

    // titles[i] heads sections[i]; a section without a title (fewer titles than sections) gets none.
    void setSections(const QStringList &titles, const QList<QList<ChineseString>> &sections);
    // One section of items with no header row.
    void setItems(const QList<ChineseString> &items);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    int sectionCount() const { return int(m_sections.size()); }
    // The row of a section's header (or of its first item when it has none); -1 if out of range.
    int sectionRow(int section) const;
    // The section that a row belongs to; -1 if out of range.
    int sectionOf(int row) const;
    bool isHeader(int row) const;
    // The item shown in a row; nullptr for a header row or a row out of range.
    const ChineseString *itemAt(int row) const;

private:
    bool hasHeader(int section) const { return section < m_titles.size(); }

    QStringList m_titles;
    QList<QList<ChineseString>> m_sections;
    QList<int> m_sectionRows; // first row of each section
    int m_rowCount = 0;
};
