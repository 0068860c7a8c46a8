#pragma once

#include "platform/HttpRequest.h"
#include "platform/ListView.h"
#include "platform/Record.h"
#include "widgets/BaseBoard.h"

// The test statistics of the Me tab: one row per course with the tests taken, the right rate and
// the numbers of right and wrong answers; a row opens the course's tests over the main screen. The
// tab embeds it and sizes its table, so it puts nothing on the bar.
class TestAnalysisBoard : public BaseBoard, public RequestResponder, public ListDataSource
{
    Q_OBJECT
    Q_PROPERTY(QWidget *myTable READ myTable)
public:
    static inline const QString kStatsPath = QStringLiteral("app/exam/stu_get_exam_abstr.action");
    static constexpr int kStatsTag = 9527;

    explicit TestAnalysisBoard(QWidget *parent = nullptr);

    QWidget *myTable() const { return m_myScrollView; }
    ListView *table() const { return m_myScrollView; }
    RecordList arrayExam() const { return m_arrayExam; }

    void handleRequest(HttpRequest &request) override;
    int numberOfRows(ListView *list) override;
    int heightOfRow(ListView *list, int row) override;
    QWidget *widgetForRow(ListView *list, int row, QWidget *reused) override;
    void didSelectRow(ListView *list, int row) override;

private:
    RecordList m_arrayExam;
};
