#include "DemoPublicAccounts.h"
#include "DemoPublicPosts.h"
#include "DemoSchool.h"
#include "DemoServer.h"

#include <QJsonObject>
#include <QSet>

#include <memory>

// Publishing a post to a public account and applying for a new account.
//
// A post needs an account of the publisher's own, its text and, when it has pictures, their upload ids
// each followed by a comma ("11,12,"); it heads the timeline from then on (DemoPublicPosts.h). An
// application needs a name, a description and
// a logo address; the name "校园广播站" is already taken and is refused with STATUS 1, as is any name
// applied for earlier in the run.

namespace {

const QString kTakenName = QStringLiteral("校园广播站");

// Space separators and tabs, as the client trims them; line breaks count as text.
QString trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

FakeReply incomplete(const QString &what)
{
    return FakeReply::failure(3, what);
}

} // namespace

void registerPublicPublishHandlers(DemoSchool &school, std::shared_ptr<DemoPublicPosts> posts,
                                   std::shared_ptr<const DemoPublicAccounts> accounts)
{
    DemoServer &server = school.server();
    school.add(QStringLiteral("app/publicorg/add_public_org_msg.action"), [&server, posts, accounts](const RecordedRequest &request) {
        const QString userId = request.field(QStringLiteral("id"));
        const QString accountId = request.field(QStringLiteral("publicOrgId"));
        const QString content = request.field(QStringLiteral("content"));
        if (accountId.isEmpty() || trimmed(content).isEmpty())
            return incomplete(QStringLiteral("发布内容不完整"));
        const DemoPublicAccounts::Account *account = accounts->find(accountId);
        if (!account)
            return FakeReply::failure(1, QStringLiteral("公众号不存在"));
        if (userId.isEmpty() || account->createUserId != userId)
            return FakeReply::failure(1, QStringLiteral("只有创建者可以发布"));
        const QString picIds = request.field(QStringLiteral("picIds"));
        if (!picIds.isEmpty() && !picIds.endsWith(u','))
            return incomplete(QStringLiteral("图片编号格式有误"));
        const QStringList ids = picIds.split(u',', Qt::SkipEmptyParts);
        if (ids.size() > 9)
            return incomplete(QStringLiteral("最多九张图片"));
        QStringList pictures;
        for (const QString &id : ids) {
            bool numeric = false;
            const int number = id.trimmed().toInt(&numeric);
            if (!numeric || number <= 0)
                return incomplete(QStringLiteral("图片编号格式有误"));
            pictures.append(server.base() + QStringLiteral("/school/files/uploads/picture?id=%1").arg(number));
        }
        const DemoPublicPosts::Post &kept = posts->publish(accountId, userId, content, pictures);
        return FakeReply::envelope(QJsonObject{{"id", QString::number(kept.id)}});
    });

    auto appliedNames = std::make_shared<QSet<QString>>();
    school.add(QStringLiteral("app/publicorg/create_public_org.action"), [appliedNames](const RecordedRequest &request) {
        const QString name = trimmed(request.field(QStringLiteral("name")));
        const QString description = trimmed(request.field(QStringLiteral("description")));
        if (name.isEmpty() || description.isEmpty() || request.field(QStringLiteral("picUrl")).isEmpty())
            return incomplete(QStringLiteral("申请信息不完整"));
        if (name.size() > 12 || description.size() > 50)
            return incomplete(QStringLiteral("名称或简介过长"));
        if (name == kTakenName || appliedNames->contains(name))
            return FakeReply::failure(1, QStringLiteral("该公众号名称已被使用"));
        appliedNames->insert(name);
        return FakeReply::envelope(QJsonObject{{"name", name}, {"status", QStringLiteral("审核中")}});
    });
}
