/*
 * Declares the appeal board, which carries the phone number and uid given through its two
 * properties and two text views for the number and the reason. It answers its own HTTP requests as
 * a RequestResponder and overrides mouse presses; the constants name its signal class and signals,
 * the server path and the text shown once an appeal has been sent.
 */
#pragma once

#include "platform/HttpRequest.h"
#include "widgets/BaseBoard.h"

class SignalTextView;

// An appeal to the school's administrators about a phone number that someone else already uses:
// the number from the login screen and a reason.
class AppealBoard : public BaseBoard, public RequestResponder
{
    Q_OBJECT
    Q_PROPERTY(QString strPhone READ strPhone WRITE setStrPhone)
    Q_PROPERTY(QString strUid READ strUid WRITE setStrUid)
public:
    static inline const QString kClass = QStringLiteral("AppealBoard");
    static inline const QString DONE = QStringLiteral("DONE");
    static inline const QString HIDE = QStringLiteral("HIDE");
    static inline const QString kPath = QStringLiteral("app/user/add_appeal.action");
    static inline const QString kSentText = QStringLiteral("您的申诉内容已提交成功，等待管理员审核");

    explicit AppealBoard(QWidget *parent = nullptr);

    void setStrPhone(const QString &phone) { m_strPhone = phone; }
    void setStrUid(const QString &uid) { m_strUid = uid; }
    QString strPhone() const { return m_strPhone; }
    QString strUid() const { return m_strUid; }

    // Both views read as nullptr until something assigns them, as the field defaults show, so
    // callers must not use them before the content is built.
    SignalTextView *phoneView() const { return m_phone; }
    SignalTextView *reasonView() const { return m_reason; }

    void handleRequest(HttpRequest &request) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void buildContent();
    void appeal();

    QString m_strPhone;
    QString m_strUid;
    SignalTextView *m_phone = nullptr;
    SignalTextView *m_reason = nullptr;
};
