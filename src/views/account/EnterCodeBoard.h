#pragma once

#include "platform/HttpRequest.h"
#include "widgets/BaseBoard.h"

class BaseButton;
class QLineEdit;
class Timer;

// The second recovery screen: it asks for an SMS code as soon as it is made, offers a resend after a
// 60-second countdown, and has the server check the code before the new password is asked for.
class EnterCodeBoard : public BaseBoard, public RequestResponder
{
    Q_OBJECT
    Q_PROPERTY(QString strPhone READ strPhone WRITE setStrPhone)
public:
    static inline const QString kClass = QStringLiteral("EnterCodeBoard");
    static inline const QString NEXT = QStringLiteral("NEXT");
    static inline const QString RESEND = QStringLiteral("RESEND");
    static inline const QString kValidPath = QStringLiteral("app/user/valid_sms.action");
    static constexpr int kCountFrom = 60;

    explicit EnterCodeBoard(QWidget *parent = nullptr);

    void setStrPhone(const QString &phone) { m_strPhone = phone; }
    QString strPhone() const { return m_strPhone; }

    QLineEdit *codeField() const { return m_code; }
    BaseButton *sendButton() const { return m_btnSend; }
    int count() const { return m_count; }

    void handleRequest(HttpRequest &request) override;

private:
    void buildContent();
    void startCountdown();
    void tick();
    void sendCode();
    void next();

    QString m_strPhone;
    QLineEdit *m_code = nullptr;
    BaseButton *m_btnSend = nullptr;
    Timer *m_timer = nullptr;
    int m_count = kCountFrom;
};
