#pragma once

#include "platform/HttpRequest.h"
#include "platform/ListView.h"
#include "platform/Record.h"
#include "widgets/BaseBoard.h"

class StudentCell;

// "加好友": classmates as a grid of four a row, each with a friend mark: all the signed-in student's
// classmates, or those of the lecture it is handed. A classmate opens that person's home page, where
// the friend request is made.
class StudentListBoard : public BaseBoard, public ListDataSource, public RequestResponder
{
    Q_OBJECT
    Q_PROPERTY(Record dictCourse READ dictCourse WRITE setDictCourse)
    Q_PROPERTY(bool isSearchClassmate READ isSearchClassmate WRITE setIsSearchClassmate)
public:
    static inline const QString kClass = QStringLiteral("StudentListBoard");
    static inline const QString ADD = QStringLiteral("ADD");
    static inline const QString DETAIL = QStringLiteral("DETAIL");

    static inline const QString kLecturePath = QStringLiteral("app/course/get_classmate_list.action");
    static inline const QString kAllPath = QStringLiteral("app/friend/get_classmate_student.action");
    static constexpr int kLectureTag = 9527;
    static constexpr int kAllTag = 9528;

    explicit StudentListBoard(QWidget *parent = nullptr);

    void setDictCourse(const Record &record) { m_dictCourse = record; }
    Record dictCourse() const { return m_dictCourse; }
    void setIsSearchClassmate(bool all) { m_isSearchClassmate = all; }
    bool isSearchClassmate() const { return m_isSearchClassmate; }

    RecordList arrayStudent() const { return m_arrayStudent; }
    ListView *myTableView() const { return m_myScrollView; }
    StudentCell *cellAt(int row) const;

    int numberOfRows(ListView *list) override;
    int heightOfRow(ListView *list, int row) override;
    QString kindOfRow(ListView *list, int row) override;
    QWidget *widgetForRow(ListView *list, int row, QWidget *reused) override;

    void handleRequest(HttpRequest &request) override;

private:
    void createViews();
    void openHomePage(const Record &user);

    Record m_dictCourse;
    bool m_isSearchClassmate = false;
    RecordList m_arrayStudent;
};
