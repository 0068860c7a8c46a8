#pragma once

#include "platform/HttpRequest.h"
#include "platform/ListView.h"
#include "platform/Record.h"
#include "widgets/BaseBoard.h"

#include <QColor>

// The roll call of a lecture, for the student the lecture names as its check-in assistant: the
// lecture's students four to a row, each turned checked in or not by a tap, on the teacher's behalf.
// The timetable opens it with the lecture's entry.
class CheckinBoard : public BaseBoard, public RequestResponder, public ListDataSource
{
    Q_OBJECT
    Q_PROPERTY(Record dictCourse READ dictCourse WRITE setDictCourse)
public:
    static inline const QString kClass = QStringLiteral("CheckinBoard");
    static inline const QString DONE = QStringLiteral("DONE");
    static inline const QString CHECK_IN = QStringLiteral("CHECK_IN");

    static inline const QString kStudentsPath = QStringLiteral("app/course/get_stu_list.action");
    static inline const QString kRollCallPath = QStringLiteral("app/course/teacher_roll_call.action");
    static constexpr int kStudentsTag = 9527;
    static constexpr int kRollCallTag = 9528;

    static constexpr int kBarsHeight = 64;
    static constexpr int kRowHeight = 80;
    static constexpr int kPerRow = 4;
    static inline const QColor kDoneColor{255, 255, 11};

    explicit CheckinBoard(QWidget *parent = nullptr);

    void setDictCourse(const Record &record) { m_dictCourse = record; }
    Record dictCourse() const { return m_dictCourse; }
    RecordList arrayStudent() const { return m_arrayStudent; }
    // The student of the roll call sent last.
    Record dictSel() const { return m_dictSel; }
    ListView *table() const { return m_myScrollView; }

    void handleRequest(HttpRequest &request) override;
    int numberOfRows(ListView *list) override;
    int heightOfRow(ListView *list, int row) override;
    QWidget *widgetForRow(ListView *list, int row, QWidget *reused) override;
    QString kindOfRow(ListView *list, int row) override;

private:
    void createViews();
    void requestStudents();
    void rollCall(const Record &student);
    void rollCallAnswered(const HttpRequest &request, bool success);
    void leave();

    Record m_dictCourse;
    RecordList m_arrayStudent;
    Record m_dictSel;
    int m_rollCallsUnderWay = 0;
};
