#pragma once

#include "platform/Record.h"
#include "widgets/BaseBoard.h"

class QUrl;
class WebView;

// "测验": the teacher's test, a page of the school service answered inside the page. The test ends
// when the student hands it in (the page loads the completion address) or when the teacher ends it
// (a test push whose cmd is not 1); either way the page is made to submit its answers and the answer
// card follows five seconds later. The push dispatch makes the one screen, keeps it and hands it each
// test through setDictExam before showing it, and further pushes through showExam while it is in front.
class OnlineTestBoard : public BaseBoard
{
    Q_OBJECT
public:
    static inline const QString kExamPath = QStringLiteral("app/exam/stu_get_exam_detail.action");
    // What the page loads once the student has handed the test in.
    static inline const QString kCompletionAddress = QStringLiteral("veltis://exam?action=saveResult");
    static inline const QString kCommitScript = QStringLiteral("commitAnswer()");
    // The time the page has to submit before the answer card opens; it is not told when it is done.
    static constexpr int kResultDelayMs = 5000;

    explicit OnlineTestBoard(QWidget *parent = nullptr);
    ~OnlineTestBoard() override;

    Record dictExam() const { return m_dictExam; }
    void setDictExam(const Record &test) { m_dictExam = test; }
    // A further test push: replaces the test and acts on it, from the views' creation and from each
    // appearance until the screen disappears; at other times the push is not for this screen.
    void showExam(const Record &test);

    void showExamDetail();
    void getResultPage();
    // The page's navigation decision: sees the completion address and keeps it from loading.
    bool shouldStartLoad(const QUrl &url);

    WebView *myWebView() const { return m_myWebView; }
    bool isExit() const { return m_isExit; }
    bool isShow() const { return m_isShow; }

private:
    void createViews();
    void willAppear();
    void willDisappear();
    void commitAndShowResult();

    Record m_dictExam;
    // In front: further pushes reach this screen.
    bool m_takesPushes = false;
    WebView *m_myWebView = nullptr;
    // The test page has been loaded during this appearance.
    bool m_isExit = false;
    // The page's completion report has been handled during this appearance.
    bool m_isShow = false;
};
