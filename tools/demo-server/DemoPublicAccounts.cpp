/*
 * Keeps the school's public accounts in memory. The constructor seeds them from kSeeds, and the
 * registered handlers list accounts, follow and unfollow them, change an owner's name and
 * description, and attach uploaded logos. All handlers share one DemoPublicAccounts through a
 * shared_ptr, so a change made by one request is what the next list returns. A relative picUrl
 * becomes a full address through the function given to the constructor. clubRanking orders the
 * type-1 accounts by coins.
 */
#include "DemoPublicAccounts.h"

#include "DemoSchool.h"
#include "DemoServer.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>

#include <algorithm>
#include <utility>

// The demo student 张明 (10001) owns 摄影社 and follows 校学生会 and 志愿者协会; 读书会 is 李小红's
// (10002); 教务处, 图书馆 and 计算机学院 are offices' accounts (type 2) that offer no follow button; the
// rest wait to be followed. The eleven clubs hold gold coins, which are their owners' club figures in
// the personal centre (DemoAccount.cpp): 摄影社's 2520 are 张明's, sixth of the club ranking, where 街舞社
// and 辩论队 tie; 读书会's 1800 are 李小红's. Follows and profile changes last for the run.

namespace {

// Limits in UTF-16 code units, checked on the trimmed text.
constexpr int kMaxNameUnits = 12;
constexpr int kMaxDescriptionUnits = 50;

// type is 1 for a club and 2 for an office. colour is the disc's ARGB value.
struct Seed
{
    const char *name;
    const char *description;
    const char *owner;
    int type;
    bool followedByDemoStudent;
    QRgb colour;
    int coins;
};

const Seed kSeeds[] = {
        {"摄影社", "用镜头记录校园，每周六外拍", "10001", 1, false, 0xFF3D8BD9, 2520},
        {"校学生会", "服务同学，组织全校学生活动", "10052", 1, true, 0xFFE0533D, 3600},
        {"教务处", "课程安排与考试通知的发布", "20001", 2, false, 0xFF2E5E8C, 0},
        {"图书馆", "开放时间、新书与讲座信息", "20002", 2, false, 0xFF00897B, 0},
        {"计算机学院", "学院通知、竞赛与学术讲座", "20003", 2, false, 0xFF3949AB, 0},
        {"吉他社", "零基础也能来，每周三晚琴房见", "10013", 1, false, 0xFF8E5CC7, 2880},
        {"篮球协会", "院系联赛报名中，欢迎组队", "10018", 1, false, 0xFFF29B30, 3240},
        {"志愿者协会", "支教、义诊与社区服务", "10021", 1, true, 0xFF4CAF50, 3060},
        {"读书会", "每月共读一本书，周四晚上见", "10002", 1, false, 0xFF795548, 1800},
        {"机器人社", "从搭积木到参加机器人大赛", "10045", 1, false, 0xFF607D8B, 2700},
        {"街舞社", "每周二、周五晚活动中心排练", "10007", 1, false, 0xFFD81B60, 2160},
        {"辩论队", "新生辩论赛报名中", "10030", 1, false, 0xFF6D4C41, 2160},
        {"天文学会", "晴天的晚上楼顶观星", "10034", 1, false, 0xFF1A237E, 1440},
        {"动漫社", "动画放映与同人创作", "10026", 1, false, 0xFFFF7043, 1260},
};

// A logo of our own: a coloured disc with a white emblem that differs from account to account.
QByteArray logoPng(QRgb colour, int emblem, int side)
{
    // The image starts transparent, so only the disc is painted and the corners stay clear in the
    // PNG.
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(colour));
    painter.drawEllipse(QRectF(0, 0, side, side));
    painter.setBrush(Qt::white);
    const double c = side / 2.0;
    // For side 200, c is 100 and r is 44, so the square emblem is 88 pixels wide and the cross
    // bars are 105.6 by 26.4.
    const double r = side * 0.22;
    // Emblem 1 draws a square, 2 a triangle, 3 a cross and 4 a disc, and the cycle repeats from 5.
    switch (emblem % 4) {
    case 0:
        painter.drawEllipse(QPointF(c, c), r, r);
        break;
    case 1:
        painter.drawRect(QRectF(c - r, c - r, 2 * r, 2 * r));
        break;
    case 2:
        painter.drawPolygon(QPolygonF{QPointF(c, c - r * 1.2), QPointF(c + r * 1.1, c + r * 0.8),
                                      QPointF(c - r * 1.1, c + r * 0.8)});
        break;
    default:
        painter.drawRect(QRectF(c - r * 1.2, c - r * 0.3, r * 2.4, r * 0.6));
        painter.drawRect(QRectF(c - r * 0.3, c - r * 1.2, r * 0.6, r * 2.4));
        break;
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

FakeReply png(const QByteArray &bytes)
{
    FakeReply reply;
    reply.contentType = "image/png";
    reply.body = bytes;
    return reply;
}

QString trimmedOfBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

DemoPublicAccounts::DemoPublicAccounts(std::function<QString(const QString &path)> address)
    : m_address(std::move(address))
{
    for (const Seed &seed : kSeeds) {
        // Accounts are created in seed order, so seed order sets the ids. picUrl starts empty and
        // is then set to the logo path under that id.
        Account &account = create(QString::fromUtf8(seed.name), QString::fromUtf8(seed.description), QString(),
                                  QString::fromUtf8(seed.owner));
        account.type = seed.type;
        account.coins = seed.coins;
        account.picUrl = QStringLiteral("files/publicorg/logo-%1.png").arg(account.id);
        if (seed.followedByDemoStudent)
            account.followers.insert(kDemoStudentId);
    }
}

const DemoPublicAccounts::Account *DemoPublicAccounts::find(const QString &id) const
{
    for (const Account &account : m_accounts) {
        if (account.id == id)
            return &account;
    }
    return nullptr;
}

DemoPublicAccounts::Account *DemoPublicAccounts::find(const QString &id)
{
    // Shares the const lookup. The result points into m_accounts and is null when no id matches.
    return const_cast<Account *>(std::as_const(*this).find(id));
}

DemoPublicAccounts::Account &DemoPublicAccounts::create(const QString &name, const QString &description,
                                                        const QString &picUrl, const QString &ownerId)
{
    Account account;
    // Ids are m_nextId's running numbers, in order of creation.
    account.id = QString::number(m_nextId++);
    account.name = name;
    account.description = description;
    account.picUrl = picUrl;
    account.createUserId = ownerId;
    m_accounts.append(account);
    // The reference is to the element just appended, so the constructor can fill in the seed's
    // remaining fields.
    return m_accounts.last();
}

QJsonObject DemoPublicAccounts::toJson(const Account &account, const QString &userId) const
{
    return QJsonObject{{"id", account.id},
                       {"name", account.name},
                       {"description", account.description},
                       {"picUrl", logoUrl(account)},
                       {"createUserId", account.createUserId},
                       {"inPublicOrgStatus", account.followers.contains(userId) ? "1" : "0"},
                       {"publicOrgType", QString::number(account.type)}};
}

QString DemoPublicAccounts::logoUrl(const Account &account) const
{
    // Empty URLs and URLs already starting with "http", such as an uploaded logo's, are returned
    // unchanged. A relative path like "files/publicorg/logo-3.png" is resolved through m_address.
    if (account.picUrl.isEmpty() || account.picUrl.startsWith(QLatin1String("http")))
        return account.picUrl;
    return m_address(account.picUrl);
}

QList<const DemoPublicAccounts::Account *> DemoPublicAccounts::clubRanking() const
{
    QList<const Account *> clubs;
    for (const Account &account : m_accounts) {
        if (account.type == 1)
            clubs.append(&account);
    }
    // stable_sort keeps seed order among equal coins, which puts 街舞社 before 辩论队 at 2160 each.
    // 摄影社's 2520 come after 3600, 3240, 3060, 2880 and 2700, so it ranks sixth.
    std::stable_sort(clubs.begin(), clubs.end(), [](const Account *a, const Account *b) { return a->coins > b->coins; });
    return clubs;
}

void registerPublicAccountHandlers(DemoSchool &school, std::shared_ptr<DemoPublicAccounts> accounts)
{
    school.add(QStringLiteral("app/publicorg/get_public_org_list.action"), [accounts](const RecordedRequest &request) {
        const QString userId = request.field(QStringLiteral("id"));
        QJsonArray list;
        for (const DemoPublicAccounts::Account &account : accounts->accounts())
            list.append(accounts->toJson(account, userId));
        return FakeReply::envelope(list);
    });

    // fansType 1 follows, 2 stops following; both are idempotent, as the service's are.
    school.add(QStringLiteral("app/publicorg/publc_org_fans.action"), [accounts](const RecordedRequest &request) {
        // A missing account or an empty user id fails before fansType is checked. Any fansType
        // other than "1" or "2" fails without changing anything.
        DemoPublicAccounts::Account *account = accounts->find(request.field(QStringLiteral("publicOrgId")));
        const QString userId = request.field(QStringLiteral("id"));
        const QString fansType = request.field(QStringLiteral("fansType"));
        if (!account || userId.isEmpty())
            return FakeReply::failure(1, QStringLiteral("公众号不存在"));
        if (fansType == QLatin1String("1"))
            account->followers.insert(userId);
        else if (fansType == QLatin1String("2"))
            account->followers.remove(userId);
        else
            return FakeReply::failure(1, QStringLiteral("操作类型有误"));
        return FakeReply::envelope(QJsonObject());
    });

    school.add(QStringLiteral("app/publicorg/upd_public_org_info.action"), [accounts](const RecordedRequest &request) {
        DemoPublicAccounts::Account *account = accounts->find(request.field(QStringLiteral("publicOrgId")));
        if (!account)
            return FakeReply::failure(1, QStringLiteral("公众号不存在"));
        // Only the owner named in createUserId may edit. The check compares it with the request's
        // id field.
        if (account->createUserId != request.field(QStringLiteral("id")))
            return FakeReply::failure(1, QStringLiteral("只有创建者可以修改"));
        const QString name = request.field(QStringLiteral("name"));
        const QString description = request.field(QStringLiteral("description"));
        const QString trimmedName = trimmedOfBlanks(name);
        const QString trimmedDescription = trimmedOfBlanks(description);
        if (trimmedName.isEmpty() || trimmedName.size() > kMaxNameUnits || trimmedDescription.isEmpty()
            || trimmedDescription.size() > kMaxDescriptionUnits)
            return FakeReply::failure(1, QStringLiteral("名字或简介不符合要求"));
        // Kept as sent: the client sends the texts as typed.
        account->name = name;
        account->description = description;
        return FakeReply::envelope(QJsonObject());
    });

    // A logo upload names its account: the uploaded picture becomes that account's logo.
    const QString uploadPath = QStringLiteral("app/common/upload_pic.action");
    // Takes the upload handler already registered. If none was added before this call, logo
    // uploads are not wrapped.
    FakeHttpServer::Handler upload = school.handler(uploadPath);
    if (upload) {
        school.add(uploadPath, [accounts, upload](const RecordedRequest &request) {
            // The original reply is always returned unchanged. The wrapper only reads it.
            FakeReply reply = upload(request);
            const QString accountId = request.field(QStringLiteral("publicOrgId"));
            // Only uploads with bisType "2" that name an account update a logo.
            if (request.field(QStringLiteral("bisType")) != QLatin1String("2") || accountId.isEmpty())
                return reply;
            const QJsonObject envelope = QJsonDocument::fromJson(reply.body).object();
            DemoPublicAccounts::Account *account = accounts->find(accountId);
            const QString url = envelope.value(QStringLiteral("result")).toObject().value(QStringLiteral("url")).toString();
            // The logo changes only when the account exists, the reply's STATUS is "0" and it
            // carries a non-empty url. A body that is not JSON parses to an empty object and
            // changes nothing.
            if (account && envelope.value(QStringLiteral("STATUS")).toString() == QLatin1String("0") && !url.isEmpty())
                account->picUrl = url;
            return reply;
        });
    }

    // The seeded accounts' logos, with their thumbnails (the profile asks for "<logo>_z100x100").
    int emblem = 0;
    for (const Seed &seed : kSeeds) {
        // Paths are numbered 1 to 14 in kSeeds order, matching the constructor's paths only when
        // the ids it assigned run the same way. The same number picks the emblem.
        const QString id = QString::number(++emblem);
        const QString path = QStringLiteral("files/publicorg/logo-%1.png").arg(id);
        // Both sizes are drawn once, here, and each route captures its bytes, so requests do no
        // drawing.
        const QByteArray full = logoPng(seed.colour, emblem, 200);
        const QByteArray thumbnail = logoPng(seed.colour, emblem, 100);
        school.add(path, [full](const RecordedRequest &) { return png(full); });
        school.add(path + QStringLiteral("_z100x100"), [thumbnail](const RecordedRequest &) { return png(thumbnail); });
    }
}
