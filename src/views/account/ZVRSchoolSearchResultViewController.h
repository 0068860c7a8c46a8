#pragma once

#include "views/account/ChineseString.h"

#include <QWidget>

class QLabel;
class QListView;
class SchoolSectionModel;

// The chooser's search results: the items whose name or initials contain the search text, in the
// chooser's order, under a header that counts them. Picking one is the same as picking it in the
// chooser's sections, with the name as the list gave it.
class ZVRSchoolSearchResultViewController : public QWidget
{
    Q_OBJECT
public:
    explicit ZVRSchoolSearchResultViewController(QWidget *parent = nullptr);

    void setSchoolArray(const QList<ChineseString> &items);
    const QList<ChineseString> &schoolArray() const { return m_schoolArray; }
    // Case- and diacritic-insensitive, anywhere in the name or in the initials; an empty text finds nothing.
    void setSearchText(const QString &text);
    const QString &searchText() const { return m_searchText; }
    const QList<ChineseString> &resultSchools() const { return m_resultSchools; }

    QListView *tableView() const { return m_tableView; }
    QLabel *headerLabel() const { return m_header; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void pickRow(const QModelIndex &index);

    QList<ChineseString> m_schoolArray;
    // The hanzi and the pinYin of each item of m_schoolArray, folded once for every search.
    QStringList m_foldedNames;
    QStringList m_foldedInitials;
    QString m_searchText;
    QList<ChineseString> m_resultSchools;
    SchoolSectionModel *m_model;
    QLabel *m_header;
    QListView *m_tableView;
};
