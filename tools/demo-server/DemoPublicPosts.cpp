/*
 * Holds the public accounts' posts for the run and serves the timeline and comment screens from
 * them. The constructor seeds two dozen posts by cycling through fixed posters, texts, remarks and
 * commenters, and publish() later puts the run's own posts at the front of the same list. The
 * registered handlers share one store: they look posts and comments up by id, change the comment
 * lists in place and render both through postRecord() and commentRecord(). Those records look up
 * account names, logos and commenter names at render time, so later changes elsewhere show up on
 * the next request.
 */
#include "DemoPublicPosts.h"

#include "DemoCourse.h"
#include "DemoPublicAccounts.h"
#include "DemoSchool.h"
#include "DemoServer.h"
#include "DemoStudents.h"

#include <QJsonArray>

#include <algorithm>

// The timeline is paged by pageOffset and pageSize and carries each post's first five comments; the
// comment screen lists, adds and deletes a post's comments. The requester is the form's `id`.

namespace {

// One format for the createDate of both posts and comments, such as "20240101 08:00:00".
const QString kDateFormat = QStringLiteral("yyyyMMdd HH:mm:ss");
// The timeline carries at most this many comments per post, while commentNum still counts them
// all.
constexpr int kCommentsInPost = 5;
// Seeded posts take ids 6001 to 6024, below both the run's post ids and its comment ids.
constexpr int kSeededPosts = 24;

// The accounts that post, in turn, each with what it posts about.
struct Poster
{
    const char16_t *account;
    QList<const char16_t *> texts;
};

// Seeded post n takes poster n % 7, so the seven accounts post in turn.
const QList<Poster> &posters()
{
    static const QList<Poster> list{
            {u"校学生会", {u"本周六上午九点，体育馆举行秋季运动会开幕式，欢迎各位同学前来加油[鼓掌]",
                           u"寒假留校申请请在月底前提交。\n留校期间请遵守宿舍管理规定。"}},
            {u"图书馆", {u"图书馆三楼自习室本周起延长开放至晚上十一点。", u"新到一批计算机类图书，欢迎借阅。"}},
            {u"计算机学院", {u"程序设计竞赛校内选拔赛报名开始啦，组队上限三人，截止到下周五[加油]",
                             u"学院学术讲座：人工智能与教育，周三下午两点，报告厅。"}},
            {u"摄影社", {u"秋天的校园，银杏叶全黄了[太阳]", u"本周六外拍去植物园，早上八点校门口集合[微笑]"}},
            {u"读书会", {u"本周读书会共读《平凡的世界》第二部，周四晚七点，文科楼203。"}},
            {u"教务处", {u"期末考试安排已发布，请同学们按时查看考场和座位号。"}},
            {u"志愿者协会", {u"周日社区义诊需要十名志愿者，报名请私信[爱心]"}},
    };
    return list;
}

// Seeded comment j of post n uses remark (n + j) % 7.
const QStringList &remarks()
{
    static const QStringList list{
            QStringLiteral("一定到场[赞]"), QStringLiteral("太好了"), QStringLiteral("求组队[拜托]"),
            QStringLiteral("拍得真好看[爱心]"), QStringLiteral("收到"), QStringLiteral("周四见[微笑]"),
            QStringLiteral("终于等到了[大笑]"),
    };
    return list;
}

// avatar is the number passed to DemoCourse::avatarPath(), not a picture path.
struct Commenter
{
    QString id;
    QString name;
    int avatar;
};

// The classmates who comment, with the course notes' avatars; the demo's students come from
// DemoStudents with the pictures they have now.
const QList<Commenter> &classmates()
{
    static const QList<Commenter> list{
            {QStringLiteral("10013"), QStringLiteral("周子涵"), 4},
            {QStringLiteral("10021"), QStringLiteral("陈思远"), 5},
            {QStringLiteral("10034"), QStringLiteral("林雨桐"), 6},
            {QStringLiteral("10007"), QStringLiteral("王浩然"), 7},
            {QStringLiteral("10045"), QStringLiteral("赵一鸣"), 8},
    };
    return list;
}

// The commenters of the seeded posts, in turn.
const QStringList &commenters()
{
    // Ids missing from classmates() get their name and picture from DemoStudents, or the fallback
    // name in commentRecord().
    static const QStringList list{QStringLiteral("10001"), QStringLiteral("10002"), QStringLiteral("10013"),
                                  QStringLiteral("10021"), QStringLiteral("10034"), QStringLiteral("10007"),
                                  QStringLiteral("10045")};
    return list;
}

// A request without an id acts as kDemoStudentId, which the delete handler's ownership check
// relies on.
QString requester(const RecordedRequest &request)
{
    const QString id = request.field(QStringLiteral("id"));
    return id.isEmpty() ? kDemoStudentId : id;
}

// The slice that pageOffset and pageSize ask for; an empty list past the end.
template<typename T, typename ToJson>
QJsonArray slice(const QList<T> &items, const RecordedRequest &request, int defaultSize, ToJson toJson)
{
    bool ok = false;
    // A negative offset counts as 0, and an offset past the end gives an empty array. For example,
    // pageOffset 20 with pageSize 10 over 24 posts returns items 20 to 23.
    const int offset = std::max(0, request.field(QStringLiteral("pageOffset")).toInt());
    // A missing, non-numeric, zero or negative pageSize falls back to the caller's default.
    int size = request.field(QStringLiteral("pageSize")).toInt(&ok);
    if (!ok || size <= 0)
        size = defaultSize;
    QJsonArray list;
    for (qsizetype i = offset; i < items.size() && list.size() < size; ++i)
        list.append(toJson(items.at(i)));
    return list;
}

FakeReply missingPost()
{
    return FakeReply::failure(1, QStringLiteral("这条信息已经不存在了"));
}

} // namespace

DemoPublicPosts::DemoPublicPosts(std::function<QString(const QString &)> schoolUrl, std::function<QDateTime()> now,
                                 std::shared_ptr<const DemoPublicAccounts> accounts,
                                 std::shared_ptr<const DemoStudents> students)
    : m_url(std::move(schoolUrl)), m_now(std::move(now)), m_accounts(std::move(accounts)), m_students(std::move(students))
{
    const QDateTime started = m_now();
    for (int n = 0; n < kSeededPosts; ++n) {
        const Poster &poster = posters().at(n % posters().size());
        Post post;
        post.id = 6001 + n;
        // If no account bears the poster's name, accountId stays empty and the post renders with
        // an empty account name and logo. If several do, the last one wins.
        for (const DemoPublicAccounts::Account &account : m_accounts->accounts()) {
            if (account.name == QString::fromUtf16(poster.account)) {
                post.accountId = account.id;
                post.createUserId = account.createUserId;
            }
        }
        // Each poster's texts cycle on every pass through the posters. For example, n = 8 is
        // poster 1's second text, since (8 / 7) % 2 = 1.
        post.content = QString::fromUtf16(poster.texts.at((n / posters().size()) % poster.texts.size()));
        // 0 to 9 pictures and 0 to 7 comments, in different rhythms so every pairing turns up.
        const int pictures = (n * 7) % 10;
        for (int i = 0; i < pictures; ++i)
            post.pictures.append(DemoCourse::notePicturePath(1 + (n + i) % DemoCourse::kNotePictureCount));
        // Each post is five hours older than the one before it, and the first is ten minutes old,
        // so the seeded list is already newest first.
        post.created = started.addSecs(-qint64(n) * 5 * 3600 - 600);
        // 3 and 8 share no factor, so any eight consecutive n give every comment count from 0 to
        // 7.
        const int comments = (n * 3) % 8;
        for (int j = 0; j < comments; ++j)
            post.comments.append({m_nextCommentId++, commenters().at((n + j) % commenters().size()),
                                  remarks().at((n + j) % remarks().size()), post.created.addSecs(60 * (j + 1))});
        m_posts.append(post);
    }
}

DemoPublicPosts::Post *DemoPublicPosts::post(const QString &id)
{
    bool ok = false;
    const int number = id.toInt(&ok);
    const auto found = std::find_if(m_posts.begin(), m_posts.end(), [&](const Post &post) { return post.id == number; });
    // The ok check keeps a non-numeric id, which toInt turns into 0, from matching anything.
    return ok && found != m_posts.end() ? &*found : nullptr;
}

DemoPublicPosts::Post *DemoPublicPosts::postOfComment(const QString &commentId, qsizetype *index)
{
    const int number = commentId.toInt();
    for (Post &post : m_posts) {
        for (qsizetype i = 0; i < post.comments.size(); ++i) {
            // A non-numeric id becomes 0 and never matches, and *index is written only when a
            // comment is found.
            if (number > 0 && post.comments.at(i).id == number) {
                *index = i;
                return &post;
            }
        }
    }
    return nullptr;
}

const DemoPublicPosts::Post &DemoPublicPosts::publish(const QString &accountId, const QString &userId,
                                                      const QString &content, const QStringList &pictures)
{
    // The oldest of the run's own posts goes first once there are too many; the seeded ones stay.
    if (m_published >= kMaxPublished) {
        // The run's posts occupy indices 0 to m_published - 1, newest first, so this index holds
        // the oldest of them. At 200 posts, index 199 goes and the seeded posts behind it stay.
        m_posts.removeAt(m_published - 1);
        --m_published;
    }
    // Fields in declaration order: id, accountId, createUserId, content, pictures, created, and no
    // comments.
    m_posts.prepend(Post{m_nextPostId++, accountId, userId, content, pictures, m_now(), {}});
    ++m_published;
    // The reference stays valid only until m_posts next changes.
    return m_posts.constFirst();
}

DemoPublicPosts::Comment DemoPublicPosts::comment(const QString &userId, const QString &content)
{
    return {m_nextCommentId++, userId, content, m_now()};
}

QJsonObject DemoPublicPosts::commentRecord(const Post &post, const Comment &comment) const
{
    // Name sources are applied in rising priority: this fallback, then DemoStudents, then
    // classmates(), whose entry overrides the student's name and picture.
    QString name = QStringLiteral("同学%1").arg(comment.userId);
    QString picture;
    if (const DemoStudents::Student *student = m_students->byId(comment.userId)) {
        name = student->name;
        picture = m_students->pictureOf(*student);
    }
    for (const Commenter &known : classmates()) {
        if (known.id == comment.userId) {
            name = known.name;
            picture = m_url(DemoCourse::avatarPath(known.avatar));
        }
    }
    return {{"id", QString::number(comment.id)},
            {"content", comment.content},
            {"createDate", comment.created.toString(kDateFormat)},
            {"userId", comment.userId},
            {"userNickName", name},
            {"userPicUrl", picture},
            {"publicOrgId", post.accountId},
            {"publicOrgMsgId", QString::number(post.id)}};
}

QJsonObject DemoPublicPosts::postRecord(const Post &post) const
{
    // The server's address is known only once it listens, after the seeded posts were made.
    QJsonArray pics;
    for (const QString &picture : post.pictures)
        pics.append(QJsonObject{{"url", picture.startsWith(QLatin1String("http")) ? picture : m_url(picture)}});
    QJsonArray comments;
    // Comments are kept oldest first, so the timeline shows the earliest five.
    for (const Comment &comment : post.comments.first(std::min<qsizetype>(post.comments.size(), kCommentsInPost)))
        comments.append(commentRecord(post, comment));
    // The account is looked up on every render, so a renamed account or a new logo shows on its
    // old posts.
    const DemoPublicAccounts::Account *account = m_accounts->find(post.accountId);
    return {{"id", QString::number(post.id)},
            {"publicOrgId", post.accountId},
            {"publicOrgName", account ? account->name : QString()},
            {"publicOrgPic", account ? m_accounts->logoUrl(*account) : QString()},
            {"createUserId", post.createUserId},
            {"content", post.content},
            {"createDate", post.created.toString(kDateFormat)},
            {"picNum", QString::number(post.pictures.size())},
            {"pics", pics},
            {"commentNum", QString::number(post.comments.size())},
            {"comments", comments}};
}

void registerPublicPostHandlers(DemoSchool &school, std::shared_ptr<DemoPublicPosts> store)
{
    using Post = DemoPublicPosts::Post;
    using Comment = DemoPublicPosts::Comment;

    school.add(QStringLiteral("app/publicorg/get_all_public_org_msg_list.action"), [store](const RecordedRequest &request) {
        // The timeline pages ten posts by default, run posts first and then the seeded ones.
        return FakeReply::envelope(slice(store->posts(), request, 10, [&](const Post &post) { return store->postRecord(post); }));
    });

    school.add(QStringLiteral("app/publicorg/add_public_org_msg_comment.action"), [store](const RecordedRequest &request) {
        Post *post = store->post(request.field(QStringLiteral("publicOrgMsgId")));
        if (!post)
            return missingPost();
        const QString content = request.field(QStringLiteral("content"));
        // Content made only of whitespace is refused, but accepted content is stored untrimmed.
        if (content.trimmed().isEmpty())
            return FakeReply::failure(1, QStringLiteral("评论内容不能为空"));
        post->comments.append(store->comment(requester(request), content));
        // The new comment was appended, so it is the last one, and the reply carries its full
        // record.
        return FakeReply::envelope(store->commentRecord(*post, post->comments.constLast()));
    });

    // The comment screen of a post: every comment, oldest first.
    school.add(QStringLiteral("app/publicorg/get_public_org_comment_list.action"), [store](const RecordedRequest &request) {
        const Post *post = store->post(request.field(QStringLiteral("publicOrgMsgId")));
        if (!post)
            return DemoSchool::nothingFound();
        // A page of up to 200 comments is returned when no size is given.
        const QJsonArray list = slice(post->comments, request, 200,
                                      [&](const Comment &comment) { return store->commentRecord(*post, comment); });
        // A post with no comments and an offset past the end both answer nothingFound() rather
        // than an empty list.
        return list.isEmpty() ? DemoSchool::nothingFound() : FakeReply::envelope(list);
    });

    school.add(QStringLiteral("app/publicorg/del_public_org_comment.action"), [store](const RecordedRequest &request) {
        qsizetype index = 0;
        Post *post = store->postOfComment(request.field(QStringLiteral("publicOrgCommentId")), &index);
        if (!post)
            return FakeReply::failure(1, QStringLiteral("这条评论已经不存在了"));
        // Only the comment's author may delete it, with a missing requester id counting as
        // kDemoStudentId.
        if (post->comments.at(index).userId != requester(request))
            return FakeReply::failure(1, QStringLiteral("只能删除自己的评论"));
        post->comments.removeAt(index);
        return FakeReply::envelope(QJsonObject{});
    });
}
