#pragma once

#include "platform/HttpRequest.h"
#include "platform/ListView.h"
#include "platform/UiSignal.h"
#include "views/messages/ContactSections.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class BaseButton;
class ContactSearchField;
class FriendContactCell;
class QMenu;
class SectionIndexStrip;

// "我的好友": the signed-in student's classmate friends in letter sections with an index strip, under a
// search field and (for students) the row that opens the classmates to add. A row opens the friend's
// home page; deleting a friend takes two steps, the row's context menu or its 删除 control (a swipe or
// the Delete key) and then 删除, and the friend leaves the list when the server has agreed.
class StudentListView : public QWidget, public ListDataSource, public UiSignalReceiver, public RequestResponder
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("StudentListView");
    static inline const QString SEARCH = QStringLiteral("SEARCH");
    static inline const QString ADD = QStringLiteral("ADD");

    static inline const QString kListPath = QStringLiteral("app/friend/stu_get_stu_friend_list.action");
    static inline const QString kDeletePath = QStringLiteral("app/friend/del_friend.action");
    static constexpr int kListTag = 9528;
    static constexpr int kDeleteTag = 9529;

    static constexpr int kHeaderHeight = 110;
    static constexpr int kAddRowTop = 55;
    static constexpr int kAddRowHeight = 55;
    static constexpr int kSectionHeaderHeight = 20;
    static inline const QString kDeleteTitle = QStringLiteral("删除");
    static inline const QString kDeletedText = QStringLiteral("删除成功");
    static inline const QString kSearchTip = QStringLiteral("请输入搜索关键字");

    explicit StudentListView(QWidget *parent = nullptr);
    ~StudentListView() override;

    void loadContent();
    void refresh();
    void hideKeyboard();
    // Asks the server to end the friendship of the friend at that table row (not a section title).
    void deleteRow(int row);

    const ContactSections &arrayStudent() const { return m_arrayStudent; }
    ListView *myTableView() const { return m_myTableView; }
    ContactSearchField *search() const { return m_search; }
    BaseButton *addRow() const { return m_addRow; }
    SectionIndexStrip *indexStrip() const { return m_indexStrip; }
    // The table row of a section's title, and the friend shown at a row (empty for a title row).
    int rowOfSection(int section) const;
    ContactRecord contactAt(int row) const;
    QMenu *rowMenu() const;
    void openRowMenu(int row, const QPoint &globalPos);

    int numberOfRows(ListView *list) override;
    int heightOfRow(ListView *list, int row) override;
    QWidget *widgetForRow(ListView *list, int row, QWidget *reused) override;
    QString kindOfRow(ListView *list, int row) override;
    void didSelectRow(ListView *list, int row) override;
    bool isRowStop(ListView *list, int row) override;
    QString deleteTitleOfRow(ListView *list, int row) override;
    void commitDeleteRow(ListView *list, int row) override;

    bool receiveUiSignal(const UiSignal &signal) override;
    void handleRequest(HttpRequest &request) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row
    {
        int section = 0;
        int index = -1; // -1: the section's title
    };

    QWidget *makeHeader();
    void requestList();
    void showSections(const ContactSections &sections);
    void startSearch();

    ContactSections m_arrayStudent;
    QList<Row> m_rows;
    ListView *m_myTableView = nullptr;
    ContactSearchField *m_search = nullptr;
    BaseButton *m_addRow = nullptr;
    SectionIndexStrip *m_indexStrip = nullptr;
    QPointer<HttpRequest> m_listRequest;
    QPointer<QMenu> m_rowMenu;
};
