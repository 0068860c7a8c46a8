#pragma once

#include "core/SessionRecords.h"
#include "platform/HttpRequest.h"
#include "views/account/AccountRecords.h"
#include "views/account/SessionStart.h"
#include "widgets/BaseBoard.h"

class QLineEdit;

// Login with the mobile number and the password, for a person the identity check found with an
// account. From here the student can also recover the password or appeal a number taken by someone
// else.
class LoginBoard : public BaseBoard, public RequestResponder
{
    Q_OBJECT
    Q_PROPERTY(Record dictUser READ dictUser WRITE setDictUser)
    Q_PROPERTY(Record dictSchool READ dictSchool WRITE setDictSchool)
public:
    static inline const QString kClass = QStringLiteral("LoginBoard");
    static inline const QString DONE = QStringLiteral("DONE");
    static inline const QString FORGET = QStringLiteral("FORGET");
    static inline const QString APPEAL = QStringLiteral("APPEAL");
    static inline const QString kPath = QStringLiteral("app/user/login.action");

    explicit LoginBoard(QWidget *parent = nullptr);

    void setDictUser(const VerifiedUserRecord &user) { m_dictUser = user; }
    void setDictSchool(const SchoolRecord &school) { m_dictSchool = school; }
    VerifiedUserRecord dictUser() const { return m_dictUser; }
    SchoolRecord dictSchool() const { return m_dictSchool; }

    QLineEdit *phoneField() const { return m_phone; }
    QLineEdit *passwordField() const { return m_password; }

    void handleRequest(HttpRequest &request) override;

private:
    void buildContent();
    void handleSignal(const QString &name);
    void login();

    VerifiedUserRecord m_dictUser;
    SchoolRecord m_dictSchool;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_password = nullptr;
    SessionStart m_session;
};
