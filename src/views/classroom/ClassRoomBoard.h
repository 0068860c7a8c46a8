#pragma once

#include "core/CheckinNotice.h"
#include "platform/HttpRequest.h"
#include "platform/Record.h"
#include "widgets/BaseBoard.h"
#include "views/classroom/ScheduleView.h"
#include "widgets/CVScrollPageViewController.h"

#include <QDateTime>
#include <QPointer>

#include <array>

class QLabel;

class SignalButton;

// "课堂", the first tab: a strip of five days around today, the chosen day's timetable below it, and
// the one start of the classroom socket client. It fetches the timetable again whenever it is about
// to show and after every automatic check-in that succeeded.
class ClassRoomBoard : public BaseBoard, public RequestResponder, public CVScrollPageViewDeleage
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("ClassRoomBoard");
    static inline const QString WEEK = QStringLiteral("WEEK");
    static inline const QString PRE = QStringLiteral("PRE");
    static inline const QString NEXT = QStringLiteral("NEXT");
    static inline const QString kTimetablePath = QStringLiteral("app/course/get_stu_course_sched.action");
    static inline const QString kSocketInfoPath = QStringLiteral("app/service/get_socket_info.action");
    static inline const QString kCheckinSuccess = CheckinNotice::kSuccess;
    static constexpr int kTimetableTag = 9528;
    static constexpr int kSocketInfoTag = 9529;
    static constexpr int kColumns = 5;
    static constexpr int kStripHeight = 46;

    static QColor stripGrey() { return QColor(181, 181, 181); }
    static QColor stripGreen() { return QColor(74, 174, 61); }

    explicit ClassRoomBoard(QWidget *parent = nullptr);

    // Chooses the strip's column k and fetches that day's timetable.
    void setSelDate(int k);

    QDateTime dateIndex0() const { return m_dateIndex0; }
    int weekdayIndex0() const { return m_weekdayIndex0; }
    // Invalid until a day is chosen.
    QDateTime dateSel() const { return m_dateSel; }
    RecordList arrayCourse() const { return m_arrayCourse; }

    QLabel *weekLabel(int column) const { return m_lbWeek.at(column); }
    QLabel *dateLabel(int column) const { return m_lbDate.at(column); }
    QWidget *selectionBar(int column) const { return m_line.at(column); }
    SignalButton *columnButton(int column) const { return m_btn.at(column); }
    SignalButton *preButton() const { return m_pre; }
    SignalButton *nextButton() const { return m_next; }
    CVScrollPageViewController *pageCtrl() const { return m_pageCtrl; }
    // Made with the first reply that draws it.
    ScheduleView *schedule() const { return m_schedule; }

    QWidget *scrollPageView(CVScrollPageViewController *controller, int index) override;
    void didScrollToPageAtIndex(int index) override;
    void handleRequest(HttpRequest &request) override;

private:
    void createViews();
    void initDate();
    void loadContent();
    void updateWeekView();
    void chooseColumn(int column);
    void shiftStrip(int days);
    void getStudentCourseSchedule();
    void getSocketInfo();
    bool answersSelectedDay(const HttpRequest &request) const;
    void showScheduleView(const RecordList &courses);
    QString selectedDayText() const;
    // The day whose timetable could not be fetched gives way to the one the grid shows.
    void chooseShownDay();
    void markColumn(int k);

    QDateTime m_dateIndex0;
    int m_weekdayIndex0 = 0;
    QDateTime m_dateSel;
    // The day the grid was last drawn for (invalid: drawn with no day chosen) and the scroller's page
    // then.
    QDateTime m_gridDate;
    int m_gridPage = 2;
    // The strip has not been shifted: with no day chosen it still shows every date and bar.
    bool m_stripAsBuilt = true;
    // The number of the latest timetable request: only its failure says the chosen day cannot be had.
    quint64 m_timetableSerial = 0;
    RecordList m_arrayCourse;
    QPointer<ScheduleView> m_schedule;
    CVScrollPageViewController *m_pageCtrl = nullptr;
    // The page the scroller last settled on; a report of the same page chooses nothing.
    int m_shownPage = 2;
    std::array<QLabel *, kColumns> m_lbWeek{};
    std::array<QLabel *, kColumns> m_lbDate{};
    std::array<QWidget *, kColumns> m_line{};
    std::array<SignalButton *, kColumns> m_btn{};
    SignalButton *m_pre = nullptr;
    SignalButton *m_next = nullptr;
};
