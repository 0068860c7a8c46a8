#pragma once

#include "platform/HttpRequest.h"
#include "platform/ListView.h"
#include "platform/Record.h"
#include "widgets/BaseBoard.h"

// The tests of one course, each with its bar of right, not done and wrong questions; a test opens
// its answer card. Opened from the test statistics with the course's statistics row.
class TestDetailAnalysisBoard : public BaseBoard, public RequestResponder, public ListDataSource
{
    Q_OBJECT
    Q_PROPERTY(Record dictTest READ dictTest WRITE setDictTest)
public:
    static inline const QString kTestsPath = QStringLiteral("app/exam/stu_get_exam_abstr_list_by_course_id.action");
    static constexpr int kTestsTag = 9527;
    static constexpr int kBarsHeight = 64;
    static inline const QString kAnswerCardSegue = QStringLiteral("answerCard");

    explicit TestDetailAnalysisBoard(QWidget *parent = nullptr);

    Record dictTest() const { return m_dictTest; }
    void setDictTest(const Record &course) { m_dictTest = course; }
    RecordList arrayAnalysis() const { return m_arrayAnalysis; }
    ListView *myTableView() const { return m_myScrollView; }

    void handleRequest(HttpRequest &request) override;
    int numberOfRows(ListView *list) override;
    int heightOfRow(ListView *list, int row) override;
    QWidget *widgetForRow(ListView *list, int row, QWidget *reused) override;
    void didSelectRow(ListView *list, int row) override;

private:
    void createViews();
    // The "answerCard" segue: the card of the row's test over this screen.
    void performSegue(const QString &identifier, int row);

    Record m_dictTest;
    RecordList m_arrayAnalysis;
};
