#pragma once

#include "platform/HttpRequest.h"
#include "views/account/SessionStart.h"
#include "widgets/BaseBoard.h"

// The last recovery screen: the password is reset, and one tap logs in with it and opens the main
// screen over the first screen of the stack.
class ResetPasswordSuccessBoard : public BaseBoard, public RequestResponder
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("ResetPasswordSuccessBoard");
    static inline const QString LOGIN = QStringLiteral("LOGIN");
    static inline const QString kPath = QStringLiteral("app/user/login.action");

    explicit ResetPasswordSuccessBoard(QWidget *parent = nullptr);

    void setStrPhone(const QString &phone) { m_strPhone = phone; }
    void setStrPassword(const QString &password) { m_strPassword = password; }
    QString strPhone() const { return m_strPhone; }

    void handleRequest(HttpRequest &request) override;

private:
    void buildContent();
    void login();

    QString m_strPhone;
    QString m_strPassword;
    SessionStart m_session;
};
