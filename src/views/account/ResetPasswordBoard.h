/*
 * Declares the password-reset screen. It takes the phone and the accepted code through setters or
 * the strPhone and strCode properties, and answers its own SET signal under kClass by posting to
 * kPath. Its field getters return null until CREATE_VIEWS has built the fields.
 */
#pragma once

#include "platform/HttpRequest.h"
#include "widgets/BaseBoard.h"

class QLineEdit;

// The third recovery screen: the new password, twice, sent with the code the server accepted.
class ResetPasswordBoard : public BaseBoard, public RequestResponder
{
    Q_OBJECT
    Q_PROPERTY(QString strPhone READ strPhone WRITE setStrPhone)
    Q_PROPERTY(QString strCode READ strCode WRITE setStrCode)
public:
    // kClass and SET together name the confirm button's signal.
    static inline const QString kClass = QStringLiteral("ResetPasswordBoard");
    static inline const QString SET = QStringLiteral("SET");
    static inline const QString kPath = QStringLiteral("app/user/reset_pwd.action");

    explicit ResetPasswordBoard(QWidget *parent = nullptr);

    void setStrPhone(const QString &phone) { m_strPhone = phone; }
    void setStrCode(const QString &code) { m_strCode = code; }
    QString strPhone() const { return m_strPhone; }
    QString strCode() const { return m_strCode; }

    QLineEdit *passwordField() const { return m_password; }
    QLineEdit *confirmField() const { return m_confirm; }

    void handleRequest(HttpRequest &request) override;

private:
    void buildContent();
    void reset();

    QString m_strPhone;
    QString m_strCode;
    // Both fields are created in buildContent and are children of the background picture.
    QLineEdit *m_password = nullptr;
    QLineEdit *m_confirm = nullptr;
};
