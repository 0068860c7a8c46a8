/*
 * Filters the chooser's items by a search text and shows the matches in a single list under a
 * count label. setSchoolArray folds each item's hanzi and pinYin once. setSearchText folds the
 * text and keeps, in their original order, the items whose folded name or initials contain it.
 * Picks go through the chooser's announcePick, so they post and dismiss exactly as the section
 * list does.
 */
#include "views/account/ZVRSchoolSearchResultViewController.h"

#include "views/account/SchoolRowDelegate.h"
#include "views/account/SchoolSectionModel.h"
#include "views/account/ZVRSchoolChooseViewController.h"

#include <QLabel>
#include <QListView>
#include <QScrollBar>

namespace {

constexpr int kHeaderHeight = SchoolRowDelegate::kHeaderHeight;

// Case and accents fall away: "Ecole" finds "École", "bjdx" finds "BJDX".
QString folded(const QString &text)
{
    // Decomposition splits an accented letter into its base and a combining mark, the marks are
    // dropped, and the rest is case-folded: "École" becomes "ecole".
    QString plain = text.normalized(QString::NormalizationForm_D);
    plain.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return plain.toCaseFolded();
}

} // namespace

ZVRSchoolSearchResultViewController::ZVRSchoolSearchResultViewController(QWidget *parent)
    : QWidget(parent), m_model(new SchoolSectionModel(this)), m_header(new QLabel(this)),
      m_tableView(new QListView(this))
{
    // Without WA_StyledBackground, a plain QWidget subclass ignores the background rule of its
    // style sheet.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("ZVRSchoolSearchResultViewController { background: white; }"));
    SchoolRowDelegate::styleAsHeader(m_header, false);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A slim indicator in place of a desktop scroll bar, as a phone list shows.
    m_tableView->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 4px; background: transparent; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(0, 0, 0, 80); border-radius: 2px; min-height: 30px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setUniformItemSizes(true);
    m_tableView->setItemDelegate(new SchoolRowDelegate(0, m_tableView));
    m_tableView->setModel(m_model);
    m_tableView->setAccessibleName(QStringLiteral("搜索结果"));
    connect(m_tableView, &QListView::clicked, this, &ZVRSchoolSearchResultViewController::pickRow);
    connect(m_tableView, &QListView::activated, this, &ZVRSchoolSearchResultViewController::pickRow);
    // The header starts with a count of 0 and the list starts empty.
    setSearchText(QString());
}

void ZVRSchoolSearchResultViewController::setSchoolArray(const QList<ChineseString> &items)
{
    m_schoolArray = items;
    m_foldedNames.clear();
    m_foldedInitials.clear();
    // m_foldedNames and m_foldedInitials stay index for index with m_schoolArray; setSearchText
    // reads all three at the same i.
    m_foldedNames.reserve(items.size());
    m_foldedInitials.reserve(items.size());
    for (const ChineseString &item : items) {
        m_foldedNames.append(folded(item.hanzi));
        m_foldedInitials.append(folded(item.pinYin));
    }
}

void ZVRSchoolSearchResultViewController::setSearchText(const QString &text)
{
    m_searchText = text;
    m_resultSchools.clear();
    const QString needle = folded(text);
    // A text that folds to nothing finds nothing, rather than listing every item. "bj" matches an
    // item whose folded initials are "bjdx".
    if (!needle.isEmpty()) {
        for (qsizetype i = 0; i < m_schoolArray.size(); ++i) {
            if (m_foldedNames[i].contains(needle) || m_foldedInitials[i].contains(needle))
                m_resultSchools.append(m_schoolArray[i]);
        }
    }
    // The model holds the matches as one flat list, with no section headers.
    m_model->setItems(m_resultSchools);
    m_header->setText(QStringLiteral("共有%1个搜索结果").arg(m_resultSchools.size()));
    // Each new text starts the list again from its first match.
    m_tableView->scrollToTop();
}

void ZVRSchoolSearchResultViewController::pickRow(const QModelIndex &index)
{
    const ChineseString *item = m_model->itemAt(index.row());
    if (!item)
        return;
    m_tableView->clearSelection();
    // The results are a child of the chooser, so the walk up from here finds it and its
    // single-pick flag.
    ZVRSchoolChooseViewController::announcePick(this, *item);
}

void ZVRSchoolSearchResultViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The count header keeps a fixed height at the top, and the list fills the rest.
    m_header->setGeometry(0, 0, width(), kHeaderHeight);
    m_tableView->setGeometry(0, kHeaderHeight, width(), height() - kHeaderHeight);
}
