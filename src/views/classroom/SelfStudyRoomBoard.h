#pragma once

#include "platform/HttpRequest.h"
#include "platform/ListView.h"
#include "platform/Record.h"
#include "widgets/BaseBoard.h"

#include <QList>
#include <QPair>

#include <memory>
#include <optional>

class PickerPanel;
class PickerWheel;
class QPushButton;
namespace Ui {
class SelfStudyRoomBoard;
}

// Free classrooms on one day over a range of teaching periods: the student picks the first and the
// last period from the school's period table and searches; the rooms come grouped by teaching
// building, and a building's heading opens it on the map. The timetable opens it for the day it
// shows.
class SelfStudyRoomBoard : public BaseBoard, public RequestResponder, public ListDataSource
{
    Q_OBJECT
    Q_PROPERTY(QString strDate READ strDate WRITE setStrDate)
public:
    static inline const QString kClass = QStringLiteral("SelfStudyRoomBoard");
    static inline const QString PICKVIEW_SHOW = QStringLiteral("PICKVIEW_SHOW");
    static inline const QString PICKVIEW_OK = QStringLiteral("PICKVIEW_OK");
    static inline const QString PICKVIEW_CANCEL = QStringLiteral("PICKVIEW_CANCEL");
    static inline const QString LOCATION = QStringLiteral("LOCATION");

    static inline const QString kPeriodsPath = QStringLiteral("app/common/get_course_time.action");
    static inline const QString kSearchPath = QStringLiteral("app/studyroom/search_study_room.action");
    static constexpr int kPeriodsTag = 9527;
    static constexpr int kSearchTag = 9528;
    static constexpr int kBarsHeight = 64;

    static inline const QString kUnchosen = QStringLiteral("请选择");
    static inline const QString kNoPeriodsTip = QStringLiteral("正在获取自习室时间表，请稍后");

    explicit SelfStudyRoomBoard(QWidget *parent = nullptr);
    ~SelfStudyRoomBoard() override;

    void setStrDate(const QString &date) { m_strDate = date; }
    QString strDate() const { return m_strDate; }

    // Absent until the period table has arrived.
    std::optional<RecordList> arrayTime() const { return m_arrayTime; }
    std::optional<Record> dictBeginTime() const { return m_dictBeginTime; }
    std::optional<Record> dictEndTime() const { return m_dictEndTime; }
    bool isBegin() const { return m_isBegin; }
    RecordList arrayClassRoom() const { return m_arrayClassRoom; }

    QPushButton *btnBegin() const;
    QPushButton *btnEnd() const;
    QPushButton *btnFilter() const;
    ListView *myTableView() const;
    QWidget *filterView() const;
    PickerPanel *customPicker() const { return m_customPicker; }
    PickerWheel *pickView() const;

    void touchBeginBtn();
    void touchEndBtn();
    void touchFilterBtn();

    void handleRequest(HttpRequest &request) override;

    // The table: each building's heading row, then one row per free room.
    int numberOfRows(ListView *list) override;
    int heightOfRow(ListView *list, int row) override;
    QWidget *widgetForRow(ListView *list, int row, QWidget *reused) override;
    QString kindOfRow(ListView *list, int row) override;
    // The list row of a building's heading, -1 if there is none.
    int headingRow(int building) const;

private:
    void createViews();
    void createPickerView();
    void requestPeriods();
    void openPicker(bool begin);
    void showPicker();
    void closePicker();
    void periodTurned(int row);
    void roomsArrived(const RecordList &buildings);

    std::unique_ptr<Ui::SelfStudyRoomBoard> m_ui;
    QString m_strDate;
    std::optional<RecordList> m_arrayTime;
    std::optional<Record> m_dictBeginTime;
    std::optional<Record> m_dictEndTime;
    bool m_isBegin = true;
    RecordList m_arrayClassRoom;
    QList<QPair<int, int>> m_rows;   // building, room (-1 for the building's heading)
    PickerPanel *m_customPicker = nullptr;
};
