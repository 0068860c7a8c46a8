#pragma once

#include "core/SessionRecords.h"
#include "platform/HttpRequest.h"
#include "views/account/AccountRecords.h"
#include "views/account/SessionStart.h"
#include "widgets/BaseBoard.h"

#include <QList>

class BaseButton;
class QLineEdit;
class TextLabel;
class Timer;

// Registration for a person the identity check found without an account: the mobile number, an SMS
// code, and the password. Success starts the session as a login does, after binding the number to the
// student number at the binding endpoint.
class SignupBoard : public BaseBoard, public RequestResponder
{
    Q_OBJECT
    Q_PROPERTY(Record dictUser READ dictUser WRITE setDictUser)
    Q_PROPERTY(Record dictSchool READ dictSchool WRITE setDictSchool)
public:
    static inline const QString kClass = QStringLiteral("SignupBoard");
    static inline const QString DONE = QStringLiteral("DONE");
    static inline const QString CODE = QStringLiteral("CODE");
    static inline const QString HIDE = QStringLiteral("HIDE");
    static inline const QString kRegisterPath = QStringLiteral("app/user/register.action");
    static inline const QString kBindingPath = QStringLiteral("ve/kvroservices/kvro.shtml");
    static constexpr int kCountFrom = 90;
    static constexpr int kBindingTag = 625;

    explicit SignupBoard(QWidget *parent = nullptr);

    void setDictUser(const VerifiedUserRecord &user) { m_dictUser = user; }
    void setDictSchool(const SchoolRecord &school) { m_dictSchool = school; }
    VerifiedUserRecord dictUser() const { return m_dictUser; }
    SchoolRecord dictSchool() const { return m_dictSchool; }

    // Phone, code, password and, unless the school's verificationType is "1", the confirmation.
    QList<QLineEdit *> fields() const { return m_fields; }
    BaseButton *codeButton() const { return m_btnCode; }
    TextLabel *timeLabel() const { return m_time; }
    int count() const { return m_count; }

    void countDown();
    void creatPhoneNum();
    void handleRequest(HttpRequest &request) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool hasConfirmRow() const;
    void buildContent();
    void handleSignal(const QString &name);
    void requestCode();
    void signup();
    void setCodeButtonEnabled(bool enabled);
    void registered(const Record &result);

    VerifiedUserRecord m_dictUser;
    SchoolRecord m_dictSchool;
    QList<QLineEdit *> m_fields;
    BaseButton *m_btnCode = nullptr;
    TextLabel *m_time = nullptr;
    Timer *m_tick = nullptr;
    int m_count = kCountFrom;
    SessionStart m_session;
};
