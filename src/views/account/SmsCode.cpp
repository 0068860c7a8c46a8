/*
 * Signs SMS-code requests with the deployment's key, and tells the user when no key is set.
 */
#include "views/account/SmsCode.h"

#include "platform/Logging.h"
#include "platform/Md5.h"
#include "platform/Settings.h"
#include "platform/TipsCenter.h"

namespace SmsCode {

QString sign(const QString &phone)
{
    const QString key = Settings::smsSignKey();
    // An empty key gives an empty sign, which SmsCode::request reads as no key.
    if (key.isEmpty())
        return QString();
    return Md5::hexUpper(phone + key);
}

void showNoKeyTip()
{
    qCWarning(lcApp) << "no SMS sign key is set (KELVARO_SMS_SIGN_KEY); the code request is not sent";
    TipsCenter::instance().presentFailureTips(kNoKeyTip);
}

} // namespace SmsCode
