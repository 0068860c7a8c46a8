#pragma once

#include "widgets/BaseBoard.h"

class WebView;

// The history of one test's wrong answers as the school renders it; opened from the wrong-answer
// list, a new one per tap.
class ErrorExplainBoard : public BaseBoard
{
    Q_OBJECT
    Q_PROPERTY(QString examRecordId READ examRecordId WRITE setExamRecordId)
public:
    static inline const QString kHistoryPath = QStringLiteral("app/exam/stu_get_exam_error_history.action");
    static constexpr int kBarsHeight = 64;

    explicit ErrorExplainBoard(QWidget *parent = nullptr);

    QString examRecordId() const { return m_examRecordId; }
    void setExamRecordId(const QString &id) { m_examRecordId = id; }

    WebView *webView() const { return m_webView; }

private:
    void createViews();

    QString m_examRecordId;
    WebView *m_webView = nullptr;
};
