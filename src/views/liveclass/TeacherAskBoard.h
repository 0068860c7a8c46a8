#pragma once

#include "platform/HttpRequest.h"
#include "platform/Record.h"
#include "widgets/BaseBoard.h"

class BaseButton;
class GrowingTextView;
class QRect;
class WebView;

// "提问": a question the teacher puts to the class, a page of the school service. Objective questions
// are answered in the page; a subjective one (questionType 3) in the answer bar at the bottom, whose
// input grows upwards with the text, and is sent by the client, after which the page shows the
// result. The teacher closing the question (cmd 2) makes the page submit its answer. The push
// dispatch makes the one screen, keeps it and hands it each question through setDictQuestion before
// showing it, and further pushes through showQuestion while it is in front.
class TeacherAskBoard : public BaseBoard, public RequestResponder
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("TeacherAskBoard");
    static inline const QString SEND = QStringLiteral("SEND");
    static inline const QString PHOTO = QStringLiteral("PHOTO");
    static inline const QString kQuestionPath = QStringLiteral("app/question/stu_get_question_detail.action");
    static inline const QString kResultPath = QStringLiteral("app/question/stu_get_zgt_result.action");
    static inline const QString kSavePath = QStringLiteral("app/question/stu_save_answer_zgt.action");
    static inline const QString kCommitScript = QStringLiteral("commitQuesAnswer()");
    static constexpr int kSaveTag = 9527;
    static constexpr int kBarsHeight = 64;
    static constexpr int kKeyboardMoveMs = 200;
    static constexpr int kMinLines = 1;
    static constexpr int kMaxLines = 6;

    explicit TeacherAskBoard(QWidget *parent = nullptr);
    ~TeacherAskBoard() override;

    Record dictQuestion() const { return m_dictQuestion; }
    void setDictQuestion(const Record &question) { m_dictQuestion = question; }
    // A further question push: replaces the question and shows it, from the views' creation and from
    // each appearance until the screen disappears; at other times the push is not for this screen.
    void showQuestion(const Record &question);

    void showQuestionDetail();
    void touchSendBtn();
    void touchPicBtn() {}
    void handleRequest(HttpRequest &request) override;

    WebView *myWebView() const { return m_myWebView; }
    QWidget *viBottom() const { return m_viBottom; }
    GrowingTextView *textView() const { return m_textView; }
    BaseButton *photoButton() const { return m_btnPhoto; }
    BaseButton *sendButton() const { return m_btnSend; }

private:
    void createViews();
    void willAppear();
    void willDisappear();
    void loadPage(const QString &path, const QString &questionRecordId);
    void showWholePage();
    // The area under the navigation bar, in this screen's coordinates.
    int viewHeight() const;
    void keyboardWillShow(const QRect &frame);
    void keyboardWillHide();
    void moveBar(int barY);
    void textViewWillChangeHeight(int height);

    Record m_dictQuestion;
    // In front: further pushes reach this screen.
    bool m_takesPushes = false;
    WebView *m_myWebView = nullptr;
    QWidget *m_viBottom = nullptr;
    BaseButton *m_btnPhoto = nullptr;
    GrowingTextView *m_textView = nullptr;
    BaseButton *m_btnSend = nullptr;
};
