#pragma once

#include "platform/HttpRequest.h"
#include "platform/Record.h"
#include "widgets/BaseBoard.h"

#include <QList>

class QPushButton;
class TextLabel;

// The card of one test attempt: the test, the time, the student, the time spent, how many questions
// were done and right, and a grid of the questions marked right, wrong or unanswered. A question
// opens its explanation; two buttons open the whole test's or the wrong answers' explanations.
// Opened at the end of an online test (no way back: the next classroom push moves the stack on) or
// from a course's test list.
class AnswerCardBoard : public BaseBoard, public RequestResponder
{
    Q_OBJECT
    Q_PROPERTY(QString examRecordId READ examRecordId WRITE setExamRecordId)
    Q_PROPERTY(bool isOnlineEnter READ isOnlineEnter WRITE setIsOnlineEnter)
public:
    static inline const QString kCardPath = QStringLiteral("app/exam/stu_get_answer_card.action");
    static constexpr int kCardTag = 9527;
    static constexpr int kPerRow = 5;
    static constexpr int kMargin = 20;
    static constexpr int kTop = 10;
    static constexpr int kRowHeight = 33;
    static constexpr int kBarsHeight = 64;

    explicit AnswerCardBoard(QWidget *parent = nullptr);

    QString examRecordId() const { return m_examRecordId; }
    void setExamRecordId(const QString &id) { m_examRecordId = id; }
    bool isOnlineEnter() const { return m_isOnlineEnter; }
    void setIsOnlineEnter(bool online) { m_isOnlineEnter = online; }

    RecordList questionDetail() const { return m_questionDetail; }
    // The mark of an answerFlag: "check_right", "fork", "gray", or empty for no mark.
    static QString imageForFlag(int flag);
    // "null" from the server means no time was counted.
    static QString costTimeText(const QString &costTime);

    TextLabel *lbClassName() const { return m_lbClassName; }
    TextLabel *lbTime() const { return m_lbTime; }
    TextLabel *lbName() const { return m_lbName; }
    TextLabel *lbCostTime() const { return m_lbCostTime; }
    TextLabel *lbNum() const { return m_lbNum; }
    TextLabel *lbRight() const { return m_lbRight; }
    TextLabel *lbCount() const { return m_lbCount; }
    QWidget *bottomView() const { return m_bottomView; }
    ListView *myScrollView() const { return m_myScrollView; }
    QPushButton *btnAllParser() const { return m_btnAllParser; }
    QPushButton *btnAllError() const { return m_btnAllError; }
    // The grid's buttons, in question order; the index is the button's tag.
    const QList<QPushButton *> &questionButtons() const { return m_buttons; }

    void touchBtn(int tag);
    void touchAllParser();
    void touchAllError();

    void handleRequest(HttpRequest &request) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutScene();
    void createViews();
    void showCard(const Record &card);
    void addQuestion(int index, const Record &item);
    void openAnalysis(bool isError, const QString &answerRecordId);
    void reveal(QWidget *control);

    QString m_examRecordId;
    bool m_isOnlineEnter = false;
    RecordList m_questionDetail;
    TextLabel *m_lbClassName = nullptr;
    TextLabel *m_lbTime = nullptr;
    TextLabel *m_lbName = nullptr;
    TextLabel *m_lbCostTime = nullptr;
    TextLabel *m_lbNum = nullptr;
    TextLabel *m_lbRight = nullptr;
    TextLabel *m_lbCount = nullptr;
    QWidget *m_bottomView = nullptr;
    QPushButton *m_btnAllParser = nullptr;
    QPushButton *m_btnAllError = nullptr;
    QList<QPushButton *> m_buttons;
};
