#pragma once

#include "platform/Screen.h"
#include "views/account/ChineseString.h"

#include <QPointer>

#include <memory>

class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;
class QToolButton;
class SchoolSectionModel;
class SectionIndexStrip;
class ZVRSchoolSearchResultViewController;
namespace Ui {
class ZVRSchoolChooseViewController;
}

// Picks one school of the central list, or one academy of a school's list, from a list in sections by
// pinyin initial, with an index strip and a search by name or initials. The caller titles it, hands it
// its items, puts it at the root of a screen stack of its own and presents that stack modally.
//
// A pick posts ZVRSchoolDidChangeNotification (no object; userInfo ZVRSelectSchool -> the picked
// ChineseString) and dismisses the chooser; the close button dismisses it without a word. Escape
// ends a running search as its cancel button does, and otherwise presses the close button.
class ZVRSchoolChooseViewController : public Screen
{
    Q_OBJECT
public:
    static inline const QString ZVRSchoolDidChangeNotification = QStringLiteral("ZVRSchoolDidChangeNotification");
    static inline const QString ZVRSelectSchool = QStringLiteral("ZVRSelectSchool");

    explicit ZVRSchoolChooseViewController(QWidget *parent = nullptr);
    ~ZVRSchoolChooseViewController() override;

    // All items in the caller's order (the search runs over them), the section titles from
    // ChineseString::IndexArray and the sections from ChineseString::LetterSortArray.
    void setSchoolArray(const QList<ChineseString> &items);
    const QList<ChineseString> &schoolArray() const { return m_schoolArray; }
    void setSectionIndexTitlesArr(const QStringList &titles);
    const QStringList &sectionIndexTitlesArr() const { return m_sectionIndexTitlesArr; }
    void setSectionArr(const QList<QList<ChineseString>> &sections);
    const QList<QList<ChineseString>> &sectionArr() const { return m_sectionArr; }

    QListView *tableView() const;
    QLineEdit *searchBar() const;
    QPushButton *coverBtn() const;
    QPushButton *cancelButton() const;
    QWidget *naviBar() const { return m_naviBar; }
    QToolButton *closeButton() const { return m_closeButton; }
    SectionIndexStrip *indexStrip() const { return m_indexStrip; }
    // Made at the first change of the search text (or the first end of a search), then kept.
    ZVRSchoolSearchResultViewController *schoolSearchResult() const;
    bool isSearching() const { return m_searching; }

    // The cover over the list ends the search; the close button dismisses the chooser.
    void coverClick();
    void close();

    // Scrolls the list to the section of that index title.
    void scrollToSection(int section);

    // A pick from the chooser at or above `from`: posts the notification and dismisses the chooser,
    // once, however often the row is activated.
    static void announcePick(QWidget *from, const ChineseString &item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildViews();
    void layoutViews();
    void refreshTitle();
    void reloadSections();
    void focusMoved(QWidget *now);
    void beginSearch();
    void endSearch();
    void searchTextChanged(const QString &text);
    ZVRSchoolSearchResultViewController *ensureSearchResult();
    void setCoverAlpha(qreal alpha);
    void pickRow(const QModelIndex &index);
    void updateFloatingHeader();

    std::unique_ptr<Ui::ZVRSchoolChooseViewController> m_ui;
    QList<ChineseString> m_schoolArray;
    QStringList m_sectionIndexTitlesArr;
    QList<QList<ChineseString>> m_sectionArr;
    SchoolSectionModel *m_model = nullptr;
    QWidget *m_naviBar = nullptr;
    QToolButton *m_closeButton = nullptr;
    SectionIndexStrip *m_indexStrip = nullptr;
    QWidget *m_body = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_floatingHeader = nullptr;
    QPointer<ZVRSchoolSearchResultViewController> m_schoolSearchResult;
    bool m_searching = false;
    bool m_picked = false;
};
