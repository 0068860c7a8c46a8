#pragma once

#include "widgets/BaseBoard.h"

#include <QUrl>

class WebView;

// The explanations of a test as the school renders them: of one answer, of the whole test, or of its
// wrong answers only. The answer card opens a new one per tap.
class AnswerAnalysisBoard : public BaseBoard
{
    Q_OBJECT
    Q_PROPERTY(bool isError READ isError WRITE setIsError)
    Q_PROPERTY(QString answerRecordId READ answerRecordId WRITE setAnswerRecordId)
    Q_PROPERTY(QString examRecordId READ examRecordId WRITE setExamRecordId)
public:
    static inline const QString kExplainPath = QStringLiteral("app/exam/stu_get_exam_explain.action");
    static inline const QString kErrorExplainPath = QStringLiteral("app/exam/stu_get_exam_error_explain.action");
    static constexpr int kBarsHeight = 64;

    explicit AnswerAnalysisBoard(QWidget *parent = nullptr);

    bool isError() const { return m_isError; }
    void setIsError(bool isError) { m_isError = isError; }
    QString answerRecordId() const { return m_answerRecordId; }
    void setAnswerRecordId(const QString &id) { m_answerRecordId = id; }
    QString examRecordId() const { return m_examRecordId; }
    void setExamRecordId(const QString &id) { m_examRecordId = id; }

    // The page for the properties as they stand.
    QUrl pageAddress() const;
    WebView *webView() const { return m_webView; }

private:
    void createViews();

    bool m_isError = false;
    QString m_answerRecordId;
    QString m_examRecordId;
    WebView *m_webView = nullptr;
};
