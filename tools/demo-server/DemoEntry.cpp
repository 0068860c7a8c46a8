/*
 * Registers the entry handlers on the demo school. Each handler is keyed by an action path and
 * answers a RecordedRequest with either an envelope or a failure with code 1. Every lambda
 * captures the same shared DemoStudents state, so what one request changes is seen by later
 * requests: a validStr, a kept SMS code, a phone or a password. Registration expects this order:
 * valid_user issues a validStr, then send_sms with type "1", optionally valid_sms, then register.
 * Recovery is send_sms with type "2" followed by reset_pwd. Login needs only a phone with a
 * password already set, and an appeal is only logged.
 */
#include "DemoSchool.h"

#include "DemoServer.h"
#include "DemoStudents.h"
#include "platform/Md5.h"

#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cstdio>
#include <memory>

// The demo school's way in: the identity check, login, registration with an SMS code, password
// recovery and appeal. The academies are a data file (school/app/common/get_academy_list.action.json).
//
// The students are DemoStudents.h's: 张明 already has an account and goes on to the login, 李小红 has
// none and goes on to the registration. SMS codes are printed on this server's standard error, as a
// real service would text them. Everything is kept in memory and starts afresh with the server.

namespace {

// Returns a random 64-bit value written in base 36, at most 13 characters from 0-9 and a-z.
// valid_user stores it as the student's validStr, which register.action must send back unchanged.
QString token()
{
    return QString::number(QRandomGenerator::global()->generate64(), 36);
}

// Anchored at both ends, so only a leading 1 plus exactly ten more digits match; a country prefix,
// spaces or a ten-digit number fail.
bool isPhone(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^1[0-9]{10}$"));
    return digits.match(text).hasMatch();
}

} // namespace

void registerEntryHandlers(DemoSchool &school, std::shared_ptr<DemoStudents> state)
{
    // Matches name and student number after trimming both. Each successful call overwrites the
    // student's validStr with a fresh token, so only the latest one is accepted by register.
    // validStatus is true when the student already has a password.
    school.add(QStringLiteral("app/user/valid_user.action"), [state](const RecordedRequest &request) {
        const QString name = request.field(QStringLiteral("name")).trimmed();
        const QString number = request.field(QStringLiteral("stuNum")).trimmed();
        const QString academy = request.field(QStringLiteral("academyId"));
        for (DemoStudents::Student &student : state->all()) {
            if (student.name != name || student.studentNo != number)
                continue;
            // An empty academyId skips this comparison, so a request without it is matched on name
            // and number alone.
            if (!academy.isEmpty() && academy != student.academyId)
                return FakeReply::failure(1, QStringLiteral("院系与学号不符，请重新选择院系"));
            student.validStr = token();
            return FakeReply::envelope(QJsonObject{{"validStatus", !student.password.isEmpty()},
                                                   {"id", student.id},
                                                   {"phone", student.phone},
                                                   {"validStr", student.validStr},
                                                   {"userLevel", "1"},
                                                   {"userName", student.name},
                                                   {"stuNum", student.studentNo}});
        }
        return FakeReply::failure(1, QStringLiteral("没有找到这位同学，请核对姓名和学号"));
    });

    school.add(QStringLiteral("app/user/send_sms.action"), [state](const RecordedRequest &request) {
        const QString phone = request.field(QStringLiteral("phone"));
        const QString smsType = request.field(QStringLiteral("smsType"));
        // The sign is the uppercase hex MD5 of the phone as sent, followed by the server's SMS
        // sign key, so it is checked before trimming; a phone sent with spaces needs a sign
        // computed over those spaces.
        if (request.field(QStringLiteral("sign")) != Md5::hexUpper(phone + QString::fromLatin1(DemoServer::SmsSignKey)))
            return FakeReply::failure(1, QStringLiteral("短信签名不正确"));
        const QString number = phone.trimmed();
        if (!isPhone(number))
            return FakeReply::failure(1, QStringLiteral("手机号码格式不正确"));
        // Type "2" is the code reset_pwd consumes and needs a registered phone; types "1" and "3"
        // need an unused one; any other type is sent without a phone check.
        if (smsType == QLatin1String("2") && !state->byPhone(number))
            return FakeReply::failure(1, QStringLiteral("该手机号尚未注册"));
        // A new account's phone, or the one an account moves to, must not be another account's.
        if ((smsType == QLatin1String("1") || smsType == QLatin1String("3")) && state->byPhone(number))
            return FakeReply::failure(1, QStringLiteral("该手机号已被占用"));
        // bounded excludes its upper limit, so the code always has six digits, from 100000 to
        // 999999.
        const QString code = QString::number(QRandomGenerator::global()->bounded(100000, 1000000));
        // Kept per smsType and phone; register takes a type "1" code and reset_pwd a type "2" code
        // for the trimmed phone.
        state->keepCode(smsType, number, code);
        say(QStringLiteral("SMS to %1 (type %2): your code is %3").arg(number, smsType, code));
        return FakeReply::envelope(QJsonValue());
    });

    school.add(QStringLiteral("app/user/valid_sms.action"), [state](const RecordedRequest &request) {
        const QString phone = request.field(QStringLiteral("phone")).trimmed();
        // Uses hasCode, while register and reset_pwd use takeCode.
        if (!state->hasCode(request.field(QStringLiteral("smsType")), phone, request.field(QStringLiteral("validCode"))))
            return FakeReply::failure(1, QStringLiteral("验证码不正确"));
        return FakeReply::envelope(QJsonValue());
    });

    school.add(QStringLiteral("app/user/register.action"), [state](const RecordedRequest &request) {
        // An empty validStr means valid_user has not matched this student since startup; testing
        // it separately stops an empty validStr in the request from matching it.
        DemoStudents::Student *student = state->byId(request.field(QStringLiteral("id")));
        if (!student || student->validStr.isEmpty() || request.field(QStringLiteral("validStr")) != student->validStr)
            return FakeReply::failure(1, QStringLiteral("请先通过身份验证"));
        if (!student->password.isEmpty())
            return FakeReply::failure(1, QStringLiteral("该同学已注册，请直接登录"));
        const QString phone = request.field(QStringLiteral("phone")).trimmed();
        if (state->byPhone(phone))
            return FakeReply::failure(1, QStringLiteral("该手机号已被占用"));
        const QString password = request.field(QStringLiteral("password"));
        if (password.isEmpty())
            return FakeReply::failure(1, QStringLiteral("密码不能为空"));
        const QString confirm = request.field(QStringLiteral("confirmPassword"));
        // The comparison runs only when confirmPassword is present at all; an empty
        // confirmPassword sent with a non-empty password fails.
        if (request.fieldNames().contains(QStringLiteral("confirmPassword")) && confirm != password)
            return FakeReply::failure(1, QStringLiteral("两次密码输入不一致"));
        // The code is taken after every other check, so a request refused for another reason never
        // reaches takeCode.
        if (!state->takeCode(QStringLiteral("1"), phone, request.field(QStringLiteral("validCode"))))
            return FakeReply::failure(1, QStringLiteral("验证码不正确"));
        // Stored trimmed, the same form login, reset_pwd and send_sms look phones up by.
        student->phone = phone;
        student->password = password;
        say(QStringLiteral("registered %1 with the phone %2").arg(student->name, phone));
        return FakeReply::envelope(state->userInfo(*student));
    });

    school.add(QStringLiteral("app/user/login.action"), [state](const RecordedRequest &request) {
        DemoStudents::Student *student = state->byPhone(request.field(QStringLiteral("phone")).trimmed());
        // The phone is trimmed but the password is compared exactly as sent.
        if (!student || student->password != request.field(QStringLiteral("password")))
            return FakeReply::failure(1, QStringLiteral("手机号或密码错误"));
        return FakeReply::envelope(state->userInfo(*student));
    });

    school.add(QStringLiteral("app/user/reset_pwd.action"), [state](const RecordedRequest &request) {
        const QString phone = request.field(QStringLiteral("phone")).trimmed();
        DemoStudents::Student *student = state->byPhone(phone);
        if (!student)
            return FakeReply::failure(1, QStringLiteral("该手机号尚未注册"));
        const QString password = request.field(QStringLiteral("newPassword"));
        // Unlike register's optional confirmPassword, confirmPwd is always compared, and an empty
        // new password is refused.
        if (password.isEmpty() || password != request.field(QStringLiteral("confirmPwd")))
            return FakeReply::failure(1, QStringLiteral("两次密码输入不一致"));
        // As in register, takeCode runs only after the phone and password checks pass.
        if (!state->takeCode(QStringLiteral("2"), phone, request.field(QStringLiteral("validCode"))))
            return FakeReply::failure(1, QStringLiteral("验证码已失效，请重新获取"));
        student->password = password;
        say(QStringLiteral("new password set for %1").arg(student->name));
        return FakeReply::envelope(QJsonValue());
    });

    school.add(QStringLiteral("app/user/add_appeal.action"), [state](const RecordedRequest &request) {
        const QString content = request.field(QStringLiteral("content"));
        if (content.trimmed().isEmpty())
            return FakeReply::failure(1, QStringLiteral("申诉内容不能为空"));
        // A missing or unknown userId does not refuse the appeal; it is logged with "?" as the
        // name. simplified() collapses runs of whitespace and newlines, so the appeal fits on one
        // log line.
        DemoStudents::Student *student = state->byId(request.field(QStringLiteral("userId")));
        say(QStringLiteral("appeal from %1 about the phone %2: %3")
                .arg(student ? student->name : QStringLiteral("?"), request.field(QStringLiteral("phone")),
                     content.simplified()));
        return FakeReply::envelope(QJsonValue());
    });
}
