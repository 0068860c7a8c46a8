#pragma once

#include "core/SchoolRequest.h"
#include "views/account/AccountForms.h"

#include <QString>

// The SMS-code request that registration, password recovery and the phone change send. Its sign is
// the MD5 of the phone followed by the deployment's sign key, so without a key there is nothing to
// send: the screen says so instead of sending a request the server is bound to refuse.
namespace SmsCode {

inline const QString kPath = QStringLiteral("app/user/send_sms.action");
inline const QString kRegistration = QStringLiteral("1");
inline const QString kRecovery = QStringLiteral("2");
inline const QString kPhoneChange = QStringLiteral("3");
inline const QString kNoKeyTip = QStringLiteral("未配置短信签名，无法发送验证码");

// 32 upper-case hex digits; empty when no valid key is set.
QString sign(const QString &phone);
void showNoKeyTip();

// The request that posts phone, smsType and sign, as typed, to the stored school, not yet sent; nullptr,
// with the tip shown, when no sign key is set.
template <typename T>
HttpRequest *request(T *responder, const QString &phone, const QString &smsType, int tag)
{
    const QString signature = sign(phone);
    if (signature.isEmpty()) {
        showNoKeyTip();
        return nullptr;
    }
    return &SchoolRequest::post(responder, kPath, tag)
                .param(QStringLiteral("phone"), AccountForms::typed(phone))
                .param(QStringLiteral("smsType"), smsType)
                .param(QStringLiteral("sign"), signature);
}

// Sends that request. Returns false, with the tip shown and nothing sent, when no sign key is set.
template <typename T>
bool send(T *responder, const QString &phone, const QString &smsType, int tag)
{
    HttpRequest *code = request(responder, phone, smsType, tag);
    if (!code)
        return false;
    code->send();
    return true;
}

} // namespace SmsCode
