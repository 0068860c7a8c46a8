#include "DemoSchool.h"

#include "DemoPublicAccounts.h"
#include "DemoServer.h"
#include "DemoStudents.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <optional>

// The demo school's account pages: password and phone change, the avatar, privacy flags, feedback,
// and the credits: the user's figures and records (data files under school/app/integral/), the
// rankings, the rules page and the credits mall (HTML under school/pages/).
//
// The password and phone changes are checked against the student's account as the login checks it
// (DemoStudents.h) and kept for the run, so the next login wants the new password and number. An
// avatar uploaded from the profile (upload_pic.action with bisType 1) becomes the student's picture
// for the run: the next login returns it, and the chat sends it with the student's lines.
//
// Every student's figures are read from the rankings, so that the personal centre, the rankings and
// the mall tell one story for whoever signs in. The personal ranking has 24 students with ties around
// the demo student, so that the tie rule shows: 张明 (id 10001, 280 coins, sent as rank 6) shares the
// count with ranks 4 and 5 and takes rank 4, the rank his credit information gives (nowSort);
// 李小红 (10002, 130 coins) is 16th. Each one's coins are the total there and the sum of their credit
// records. The club ranking ranks the campus clubs of the public-accounts tab (DemoPublicAccounts.h);
// a student's club figure (pubScore) is the coins of the club they own there: 张明's 摄影社 2520,
// 李小红's 读书会 1800; a student without one has no club column (hasPub 0).

namespace {

bool isDigits(const QString &text, int length)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch() && (length == 0 || text.size() == length);
}

FakeReply missingUser()
{
    return FakeReply::failure(1, QStringLiteral("请先登录"));
}

FakeReply pageOrMissing(const std::optional<QByteArray> &page)
{
    return page ? htmlReply(*page) : FakeReply::httpStatus(404);
}

struct Ranked
{
    const char *id;
    const char *name;
    int count;
};

// Sent in rank order with ranks 1..24, as the service does; equal counts keep distinct ranks.
constexpr Ranked kRanking[] = {
        {"10021", "陈思远", 520}, {"10034", "林雨桐", 460}, {"10007", "王浩然", 410}, {"10045", "赵一鸣", 280},
        {"10052", "孙晓雯", 280}, {"10001", "张明", 280}, {"10013", "周子涵", 265}, {"10018", "吴佳怡", 240},
        {"10026", "郑凯", 240}, {"10030", "冯婷", 210}, {"10041", "何俊杰", 190}, {"10009", "许诺", 175},
        {"10063", "马晨阳", 160}, {"10015", "高嘉宁", 160}, {"10071", "罗欣然", 150}, {"10002", "李小红", 130},
        {"10080", "宋雅琪", 120}, {"10011", "唐亦凡", 95}, {"10038", "韩梦洁", 80}, {"10047", "曹子轩", 80},
        {"10059", "邓思琪", 60}, {"10066", "彭博文", 45}, {"10074", "蒋悦", 30}, {"10090", "谢天", 10},
};

// What the students who may sign in got their coins for, newest first; each list adds up to the
// student's count in the ranking. hisSort is their best rank of the term.
struct OwnCredits
{
    const char *id;
    int hisSort;
    QList<QPair<const char *, int>> records;
};

const QList<OwnCredits> &ownCredits()
{
    static const QList<OwnCredits> all{
        {"10001", 3,
         {{"课堂签到", 5}, {"完成在线测验", 20}, {"笔记获得点赞", 2}, {"发布课程笔记", 10}, {"课程评价", 3},
          {"课堂签到", 5}, {"课堂抢答", 8}, {"完成在线测验", 20}, {"评论课程笔记", 1}, {"笔记获得点赞", 2},
          {"课堂抢答", 8}, {"完成在线测验", 20}, {"课堂签到", 5}, {"课程评价", 3}, {"发布课程笔记", 10},
          {"课堂抢答", 8}, {"完善个人资料", 50}, {"首次登录", 100}}},
        {"10002", 12, {{"课堂签到", 5}, {"完成在线测验", 20}, {"课堂签到", 5}, {"首次登录", 100}}},
    };
    return all;
}

QJsonArray personalRanking()
{
    QJsonArray rows;
    int sort = 1;
    for (const Ranked &entry : kRanking) {
        rows.append(QJsonObject{{"userId", QString::fromUtf8(entry.id)}, {"name", QString::fromUtf8(entry.name)},
                                {"sort", QString::number(sort++)}, {"integralCount", QString::number(entry.count)}});
    }
    return rows;
}

// A ranked student's credit information: their count, the rank the ranking's tie rule gives them (the
// first rank of their count), their best rank, and their club's coins.
std::optional<QJsonObject> creditInfo(const QString &userId, const DemoPublicAccounts &accounts)
{
    const auto ranked = std::find_if(std::begin(kRanking), std::end(kRanking),
                                     [&userId](const Ranked &entry) { return userId == QLatin1String(entry.id); });
    if (ranked == std::end(kRanking))
        return std::nullopt;
    const auto tied = std::find_if(std::begin(kRanking), ranked,
                                   [ranked](const Ranked &entry) { return entry.count == ranked->count; });
    const int nowSort = int(tied - std::begin(kRanking)) + 1;
    int hisSort = nowSort;
    for (const OwnCredits &own : ownCredits()) {
        if (userId == QLatin1String(own.id))
            hisSort = std::min(own.hisSort, nowSort);
    }
    const DemoPublicAccounts::Account *club = nullptr;
    for (const DemoPublicAccounts::Account *candidate : accounts.clubRanking()) {
        if (candidate->createUserId == userId) {
            club = candidate;
            break;
        }
    }
    return QJsonObject{{"nowSort", QString::number(nowSort)},
                       {"hisSort", QString::number(hisSort)},
                       {"totalScore", QString::number(ranked->count)},
                       {"pubScore", QString::number(club ? club->coins : 0)},
                       {"hasPub", club ? "1" : "0"}};
}

std::optional<QJsonArray> creditRecords(const QString &userId)
{
    for (const OwnCredits &own : ownCredits()) {
        if (userId != QLatin1String(own.id))
            continue;
        QJsonArray rows;
        for (const auto &[name, score] : own.records)
            rows.append(QJsonObject{{"name", QString::fromUtf8(name)}, {"integralScore", QString::number(score)}});
        return rows;
    }
    return std::nullopt;
}

QJsonArray clubRanking(const DemoPublicAccounts &accounts)
{
    QJsonArray rows;
    int sort = 1;
    for (const DemoPublicAccounts::Account *club : accounts.clubRanking()) {
        rows.append(QJsonObject{{"userId", QStringLiteral("club-%1").arg(club->id)}, {"name", club->name},
                                {"sort", QString::number(sort++)}, {"integralCount", QString::number(club->coins)}});
    }
    return rows;
}

} // namespace

void registerAccountHandlers(DemoSchool &school, std::shared_ptr<DemoStudents> students,
                             std::shared_ptr<const DemoPublicAccounts> accounts)
{
    DemoServer &server = school.server();

    school.add(QStringLiteral("app/user/upd_user_pwd.action"), [students](const RecordedRequest &request) {
        DemoStudents::Student *student = students->byId(request.field(QStringLiteral("id")));
        if (!student || student->password.isEmpty())
            return missingUser();
        const QString oldPassword = request.field(QStringLiteral("oldPassword"));
        const QString newPassword = request.field(QStringLiteral("newPassword"));
        if (oldPassword.isEmpty() || newPassword.isEmpty())
            return FakeReply::failure(1, QStringLiteral("密码不能为空"));
        if (oldPassword != student->password)
            return FakeReply::failure(1, QStringLiteral("原密码错误"));
        if (newPassword != request.field(QStringLiteral("confirmPwd")))
            return FakeReply::failure(1, QStringLiteral("两次密码输入不一致"));
        if (newPassword == oldPassword)
            return FakeReply::failure(1, QStringLiteral("新密码不能与旧密码相同"));
        student->password = newPassword;
        say(QStringLiteral("new password set for %1").arg(student->name));
        return FakeReply::envelope(QJsonValue());
    });

    // The code is the one texted to the new number for a phone change (send_sms.action, smsType 3).
    school.add(QStringLiteral("app/user/reset_phone.action"), [students](const RecordedRequest &request) {
        DemoStudents::Student *student = students->byId(request.field(QStringLiteral("id")));
        if (!student || student->password.isEmpty())
            return missingUser();
        const QString phone = request.field(QStringLiteral("phone"));
        if (!isDigits(phone, 11) || !phone.startsWith(u'1'))
            return FakeReply::failure(1, QStringLiteral("手机号码格式不正确"));
        if (request.field(QStringLiteral("password")) != student->password)
            return FakeReply::failure(1, QStringLiteral("密码错误"));
        if (const DemoStudents::Student *owner = students->byPhone(phone); owner && owner != student)
            return FakeReply::failure(1, QStringLiteral("该手机号已被占用"));
        if (!students->takeCode(QStringLiteral("3"), phone, request.field(QStringLiteral("validCode"))))
            return FakeReply::failure(1, QStringLiteral("验证码错误"));
        student->phone = phone;
        say(QStringLiteral("%1 moved to the phone %2").arg(student->name, phone));
        return FakeReply::envelope(QJsonValue());
    });

    // An avatar upload names its student: the uploaded picture becomes the student's picture.
    const QString uploadPath = QStringLiteral("app/common/upload_pic.action");
    if (FakeHttpServer::Handler upload = school.handler(uploadPath)) {
        school.add(uploadPath, [students, upload](const RecordedRequest &request) {
            FakeReply reply = upload(request);
            DemoStudents::Student *student = students->byId(request.field(QStringLiteral("id")));
            if (request.field(QStringLiteral("bisType")) != QLatin1String("1") || !student)
                return reply;
            const QJsonObject envelope = QJsonDocument::fromJson(reply.body).object();
            const QString url = envelope.value(QStringLiteral("result")).toObject().value(QStringLiteral("url")).toString();
            if (envelope.value(QStringLiteral("STATUS")).toString() == QLatin1String("0") && !url.isEmpty())
                student->picUrl = url;
            return reply;
        });
    }

    school.add(QStringLiteral("app/user/upd_user_auth.action"), [](const RecordedRequest &request) {
        if (request.field(QStringLiteral("id")).isEmpty())
            return missingUser();
        for (const char *flag : {"friendAuth", "searchAuth", "noteAuth"}) {
            const QString value = request.field(QString::fromLatin1(flag));
            if (value != QLatin1String("0") && value != QLatin1String("1"))
                return FakeReply::failure(1, QStringLiteral("隐私设置有误"));
        }
        return FakeReply::envelope(QJsonValue());
    });

    school.add(QStringLiteral("app/user/add_feed_back.action"), [](const RecordedRequest &request) {
        if (request.field(QStringLiteral("id")).isEmpty())
            return missingUser();
        if (request.field(QStringLiteral("content")).trimmed().isEmpty())
            return FakeReply::failure(1, QStringLiteral("反馈内容不能为空"));
        return FakeReply::envelope(QJsonValue());
    });

    school.add(QStringLiteral("app/integral/get_integral_by_id_and_type.action"), [accounts](const RecordedRequest &request) {
        const std::optional<QJsonObject> info = creditInfo(request.field(QStringLiteral("id")), *accounts);
        return info ? FakeReply::envelope(*info) : DemoSchool::nothingFound();
    });

    school.add(QStringLiteral("app/integral/get_integral_by_type.action"), [](const RecordedRequest &request) {
        const std::optional<QJsonArray> records = creditRecords(request.field(QStringLiteral("id")));
        return records ? FakeReply::envelope(*records) : DemoSchool::nothingFound();
    });

    school.add(QStringLiteral("app/integral/get_integral_list.action"), [accounts](const RecordedRequest &request) {
        const bool personal = request.field(QStringLiteral("userType")) != QLatin1String("0");
        return FakeReply::envelope(personal ? personalRanking() : clubRanking(*accounts));
    });

    school.add(QStringLiteral("app/order/get_duiba_url.action"), [&server](const RecordedRequest &request) {
        const QString uid = request.field(QStringLiteral("uid"));
        if (uid.isEmpty())
            return missingUser();
        const QString type = request.field(QStringLiteral("businessType")) == QLatin1String("1") ? "1" : "0";
        return FakeReply::envelope(server.base() + QStringLiteral("/school/pages/mall.html?businessType=") + type
                                   + QStringLiteral("&uid=")
                                   + QString::fromLatin1(QUrl::toPercentEncoding(uid)));
    });

    school.add(QStringLiteral("app/integral/integral_rules.action"), [&server](const RecordedRequest &request) {
        const bool club = request.field(QStringLiteral("hasPub")) == QLatin1String("1");
        return pageOrMissing(server.dataFile(club ? QStringLiteral("school/pages/rules-club.html")
                                         : QStringLiteral("school/pages/rules.html")));
    });
    school.add(QStringLiteral("pages/mall.html"), [&server](const RecordedRequest &) {
        return pageOrMissing(server.dataFile(QStringLiteral("school/pages/mall.html")));
    });
}
