#pragma once

#include "platform/HttpRequest.h"
#include "widgets/BaseBoard.h"

class SignalTextView;

// "意见反馈": a free text posted to the school service.
class FeedbackBoard : public BaseBoard, public RequestResponder
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("FeedbackBoard");
    static inline const QString HIDE = QStringLiteral("HIDE");
    // The service takes this path with its leading slash after the base address, as it always has.
    static inline const QString kPath = QStringLiteral("/app/user/add_feed_back.action");

    explicit FeedbackBoard(QWidget *parent = nullptr);

    SignalTextView *textView() const { return m_myTextView; }
    bool isHide() const { return m_isHide; }

    void handleRequest(HttpRequest &request) override;

private:
    void handleEvent(const UiSignal &signal);
    void buildContent();
    void toggleKeyboard();
    void send();

    SignalTextView *m_myTextView = nullptr;
    bool m_isHide = false;
};
