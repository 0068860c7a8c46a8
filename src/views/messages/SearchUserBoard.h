#pragma once

#include "platform/HttpRequest.h"
#include "platform/ListView.h"
#include "platform/Record.h"
#include "widgets/BaseBoard.h"

#include <QPointer>

class ContactSearchField;

// "搜索结果": students or teachers found by a keyword, searched as soon as the screen opens with the
// keyword typed on the contact page and again at each touch of the search button. A match opens the
// person's home page, or a teacher's course page.
class SearchUserBoard : public BaseBoard, public ListDataSource, public RequestResponder
{
    Q_OBJECT
    Q_PROPERTY(QString strKey READ strKey WRITE setStrKey)
    Q_PROPERTY(bool isSearchTeacher READ isSearchTeacher WRITE setIsSearchTeacher)
public:
    static inline const QString kClass = QStringLiteral("SearchUserBoard");
    static inline const QString SEARCH = QStringLiteral("SEARCH");

    static inline const QString kStudentsPath = QStringLiteral("app/friend/search_student_user.action");
    static inline const QString kTeachersPath = QStringLiteral("app/friend/search_teacher_user.action");
    static constexpr int kSearchTag = 9527;
    static constexpr int kHeaderHeight = 55;
    static inline const QString kNothingFound = QStringLiteral("暂无搜索结果");

    explicit SearchUserBoard(QWidget *parent = nullptr);

    void setStrKey(const QString &key) { m_strKey = key; }
    QString strKey() const { return m_strKey; }
    void setIsSearchTeacher(bool teacher) { m_isSearchTeacher = teacher; }
    bool isSearchTeacher() const { return m_isSearchTeacher; }

    RecordList arrayUser() const { return m_arrayUser; }
    ContactSearchField *search() const { return m_search; }
    ListView *myTableView() const { return m_myScrollView; }

    int numberOfRows(ListView *list) override;
    int heightOfRow(ListView *list, int row) override;
    QWidget *widgetForRow(ListView *list, int row, QWidget *reused) override;
    void didSelectRow(ListView *list, int row) override;

    void handleRequest(HttpRequest &request) override;

private:
    void createViews();
    void searchNow();

    QString m_strKey;
    bool m_isSearchTeacher = false;
    RecordList m_arrayUser;
    ContactSearchField *m_search = nullptr;
    QPointer<HttpRequest> m_searchRequest;
};
