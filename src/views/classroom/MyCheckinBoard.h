#pragma once

#include "platform/HttpRequest.h"
#include "platform/ListView.h"
#include "platform/Record.h"
#include "widgets/BaseBoard.h"

// The student's check-in history: the courses with the number of missed check-ins, each unfolding
// to its lectures' dates and whether the student was checked in. A course's records are fetched on
// its first unfolding and kept for the life of the screen. Opened from the user menu.
class MyCheckinBoard : public BaseBoard, public RequestResponder, public ListDataSource
{
    Q_OBJECT
public:
    static inline const QString kCoursesPath = QStringLiteral("app/my/get_my_course.action");
    static inline const QString kRecordsPath = QStringLiteral("app/my/get_my_course_sign_detail.action");
    static constexpr int kCoursesTag = 9527;
    static constexpr int kRecordsTag = 9528;
    static constexpr int kBarsHeight = 64;

    explicit MyCheckinBoard(QWidget *parent = nullptr);

    RecordList arrayCourse() const { return m_arrayCourse; }
    // The course whose records were asked for last.
    Record dictSelCourse() const { return m_dictSelCourse; }
    ListView *table() const { return m_myScrollView; }

    void handleRequest(HttpRequest &request) override;
    int numberOfRows(ListView *list) override;
    int heightOfRow(ListView *list, int row) override;
    QWidget *widgetForRow(ListView *list, int row, QWidget *reused) override;
    void didSelectRow(ListView *list, int row) override;

private:
    void createViews();
    void requestRecords(const Record &course);
    void recordsArrived(const HttpRequest &request, const RecordList &records);

    RecordList m_arrayCourse;
    Record m_dictSelCourse;
};
