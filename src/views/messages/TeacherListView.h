/*
 * Declares the teacher list widget, which is its own list data source, UI signal receiver and
 * request responder; the constants tie the search field's signal and the list reply to the
 * handlers that match them.
 */
#pragma once

#include "core/ContactRecord.h"
#include "platform/HttpRequest.h"
#include "platform/ListView.h"
#include "platform/UiSignal.h"

#include <QPointer>
#include <QWidget>

class ContactSearchField;

// "我的老师": the signed-in student's teacher friends in one list, each with the friend mark, under a
// search field for teachers. A row opens the teacher's course page.
class TeacherListView : public QWidget, public ListDataSource, public UiSignalReceiver, public RequestResponder
{
    Q_OBJECT
public:
    // With SEARCH, the identity the search field's signal carries and receiveUiSignal checks.
    static inline const QString kClass = QStringLiteral("TeacherListView");
    static inline const QString SEARCH = QStringLiteral("SEARCH");

    static inline const QString kListPath = QStringLiteral("app/friend/stu_get_teacher_friend_list.action");
    // Set on the list request and checked in handleRequest, so replies with another tag are
    // ignored.
    static constexpr int kListTag = 9528;
    static constexpr int kHeaderHeight = 55;

    explicit TeacherListView(QWidget *parent = nullptr);

    void loadContent();
    void refresh();
    void hideKeyboard();

    // Returns a copy of the current records.
    RecordList arrayTeacher() const { return m_arrayTeacher; }
    ListView *myTableView() const { return m_myTableView; }
    ContactSearchField *search() const { return m_search; }

    int numberOfRows(ListView *list) override;
    int heightOfRow(ListView *list, int row) override;
    QWidget *widgetForRow(ListView *list, int row, QWidget *reused) override;
    void didSelectRow(ListView *list, int row) override;

    bool receiveUiSignal(const UiSignal &signal) override;
    void handleRequest(HttpRequest &request) override;

private:
    void requestList();

    RecordList m_arrayTeacher;
    ListView *m_myTableView = nullptr;
    ContactSearchField *m_search = nullptr;
    QPointer<HttpRequest> m_listRequest;
};
