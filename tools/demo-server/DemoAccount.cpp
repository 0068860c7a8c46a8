#include "DemoSchool.h"

#include "DemoServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

// The demo school's account pages: password and phone change, privacy flags, feedback, and the
// credits: the user's figures and records (data files under school/app/integral/), the ranking, the
// rules page and the credits mall (HTML under school/pages/).
//
// The figures are one student's: the ranking has 24 students with ties around the demo student, so
// that the tie rule shows: 张明 (id 10001, 280 coins, sent as rank 6) shares the count with ranks 4
// and 5 and takes rank 4, the rank his credit information gives (nowSort), and his 280 coins are the
// total there and the sum of his credit records. His club, 志愿者协会, holds 2520 coins and rank 7
// in the club ranking of 20 clubs.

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

FakeReply html(const std::optional<QByteArray> &page)
{
    if (!page)
        return FakeReply::httpStatus(404);
    return FakeReply::json(*page).withContentType("text/html; charset=utf-8");
}

QJsonArray personalRanking()
{
    struct Entry
    {
        const char *id;
        const char *name;
        int count;
    };
    // Sent in rank order with ranks 1..24, as the service does; equal counts keep distinct ranks.
    static const Entry entries[] = {
        {"10021", "陈思远", 520}, {"10034", "林雨桐", 460}, {"10007", "王浩然", 410}, {"10045", "赵一鸣", 280},
        {"10052", "孙晓雯", 280}, {"10001", "张明", 280}, {"10013", "周子涵", 265}, {"10018", "吴佳怡", 240},
        {"10026", "郑凯", 240}, {"10030", "冯婷", 210}, {"10041", "何俊杰", 190}, {"10009", "许诺", 175},
        {"10063", "马晨阳", 160}, {"10015", "高嘉宁", 160}, {"10071", "罗欣然", 150}, {"10002", "李小红", 130},
        {"10080", "宋雅琪", 120}, {"10011", "唐亦凡", 95}, {"10038", "韩梦洁", 80}, {"10047", "曹子轩", 80},
        {"10059", "邓思琪", 60}, {"10066", "彭博文", 45}, {"10074", "蒋悦", 30}, {"10090", "谢天", 10},
    };
    QJsonArray rows;
    int sort = 1;
    for (const Entry &entry : entries) {
        rows.append(QJsonObject{{"userId", QString::fromUtf8(entry.id)}, {"name", QString::fromUtf8(entry.name)},
                                {"sort", QString::number(sort++)}, {"integralCount", QString::number(entry.count)}});
    }
    return rows;
}

QJsonArray clubRanking()
{
    static const char *const clubs[] = {"摄影协会", "机器人社", "街舞社", "天文学会", "辩论队", "吉他社",
                                        "志愿者协会", "围棋社", "动漫社", "羽毛球协会", "话剧社", "书法社",
                                        "创业俱乐部", "英语角", "电竞社", "合唱团", "登山社", "棋牌社",
                                        "读书会", "环保协会"};
    QJsonArray rows;
    int sort = 1;
    for (const char *club : clubs) {
        // Falling by 180 a rank, except that ranks 8 and 14 share the count of the club above them.
        const int count = 3600 - 180 * (sort - 1) + (sort == 8 || sort == 14 ? 180 : 0);
        rows.append(QJsonObject{{"userId", QStringLiteral("club-%1").arg(sort)}, {"name", QString::fromUtf8(club)},
                                {"sort", QString::number(sort)}, {"integralCount", QString::number(count)}});
        ++sort;
    }
    return rows;
}

} // namespace

void registerAccountHandlers(DemoSchool &school)
{
    DemoServer &server = school.server();

    school.add(QStringLiteral("app/user/upd_user_pwd.action"), [](const RecordedRequest &request) {
        if (request.field(QStringLiteral("id")).isEmpty())
            return missingUser();
        const QString oldPassword = request.field(QStringLiteral("oldPassword"));
        const QString newPassword = request.field(QStringLiteral("newPassword"));
        if (oldPassword.isEmpty() || newPassword.isEmpty())
            return FakeReply::failure(1, QStringLiteral("密码不能为空"));
        if (newPassword != request.field(QStringLiteral("confirmPwd")))
            return FakeReply::failure(1, QStringLiteral("两次密码输入不一致"));
        if (newPassword == oldPassword)
            return FakeReply::failure(1, QStringLiteral("新密码不能与旧密码相同"));
        return FakeReply::envelope(QJsonValue());
    });

    school.add(QStringLiteral("app/user/reset_phone.action"), [](const RecordedRequest &request) {
        if (request.field(QStringLiteral("id")).isEmpty())
            return missingUser();
        if (!isDigits(request.field(QStringLiteral("phone")), 11))
            return FakeReply::failure(1, QStringLiteral("手机号码格式不正确"));
        if (request.field(QStringLiteral("password")).isEmpty())
            return FakeReply::failure(1, QStringLiteral("密码错误"));
        if (!isDigits(request.field(QStringLiteral("validCode")), 0))
            return FakeReply::failure(1, QStringLiteral("验证码错误"));
        return FakeReply::envelope(QJsonValue());
    });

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

    school.add(QStringLiteral("app/integral/get_integral_list.action"), [](const RecordedRequest &request) {
        const bool personal = request.field(QStringLiteral("userType")) != QLatin1String("0");
        return FakeReply::envelope(personal ? personalRanking() : clubRanking());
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
        return html(server.dataFile(club ? QStringLiteral("school/pages/rules-club.html")
                                         : QStringLiteral("school/pages/rules.html")));
    });
    school.add(QStringLiteral("pages/mall.html"), [&server](const RecordedRequest &) {
        return html(server.dataFile(QStringLiteral("school/pages/mall.html")));
    });
}
