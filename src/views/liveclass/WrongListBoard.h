#pragma once

#include "platform/HttpRequest.h"
#include "platform/ListView.h"
#include "platform/Record.h"
#include "widgets/BaseBoard.h"

#include <QList>
#include <QPair>

// The wrong answers of the Me tab: the tests with wrong answers under their courses' headings; a
// test opens its wrong-answer history over the main screen. The tab embeds it and sizes its table,
// so it puts nothing on the bar.
class WrongListBoard : public BaseBoard, public RequestResponder, public ListDataSource
{
    Q_OBJECT
    Q_PROPERTY(QWidget *myTable READ myTable)
public:
    static inline const QString kWrongPath = QStringLiteral("app/exam/stu_get_error_abstr.action");
    static constexpr int kWrongTag = 9527;

    explicit WrongListBoard(QWidget *parent = nullptr);

    QWidget *myTable() const { return m_myScrollView; }
    ListView *table() const { return m_myScrollView; }
    RecordList arrayError() const { return m_arrayError; }
    // The list row of a course's heading, -1 if there is none.
    int headingRow(int group) const;

    void handleRequest(HttpRequest &request) override;
    int numberOfRows(ListView *list) override;
    int heightOfRow(ListView *list, int row) override;
    QWidget *widgetForRow(ListView *list, int row, QWidget *reused) override;
    QString kindOfRow(ListView *list, int row) override;
    void didSelectRow(ListView *list, int row) override;
    // A course's heading only names it: the keyboard passes over it.
    bool isRowStop(ListView *list, int row) override;

private:
    void groupsArrived(const RecordList &groups);

    RecordList m_arrayError;
    QList<QPair<int, int>> m_rows;   // group, test (-1 for the group's heading)
};
