#include "DemoSchool.h"
#include "DemoServer.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

// The public accounts' posts: two dozen posts of five accounts, newest first, with 0 to 9 pictures
// and 0 to 7 comments, some with face tokens and one with a line break in its text. The timeline is
// paged by pageOffset and pageSize and carries each post's first five comments; the comment screen
// lists, adds and deletes a post's comments. Comments change the posts in memory for the run; the
// requester is the form's `id`.

namespace {

const QString kDateFormat = QStringLiteral("yyyyMMdd HH:mm:ss");
const QString kDemoStudentId = QStringLiteral("10001");
constexpr int kCommentsInPost = 5;
constexpr int kPictureCount = 14;   // the course notes' generated pictures, shared

struct Account
{
    QString id;
    QString name;
    int logo;                       // number of a generated avatar picture
};

const QList<Account> &accounts()
{
    static const QList<Account> list{
            {QStringLiteral("701"), QStringLiteral("校学生会"), 14},
            {QStringLiteral("702"), QStringLiteral("图书馆"), 15},
            {QStringLiteral("703"), QStringLiteral("计算机学院"), 16},
            {QStringLiteral("704"), QStringLiteral("摄影协会"), 12},
            {QStringLiteral("705"), QStringLiteral("张明的读书会"), 2},
    };
    return list;
}

struct Person
{
    QString id;
    QString name;
    int avatar;
};

const QList<Person> &people()
{
    static const QList<Person> list{
            {QStringLiteral("10001"), QStringLiteral("张明"), 2},
            {QStringLiteral("10002"), QStringLiteral("李小红"), 3},
            {QStringLiteral("10013"), QStringLiteral("周子涵"), 4},
            {QStringLiteral("10021"), QStringLiteral("陈思远"), 5},
            {QStringLiteral("10034"), QStringLiteral("林雨桐"), 6},
            {QStringLiteral("10007"), QStringLiteral("王浩然"), 7},
            {QStringLiteral("10045"), QStringLiteral("赵一鸣"), 8},
    };
    return list;
}

Person person(const QString &id)
{
    for (const Person &known : people()) {
        if (known.id == id)
            return known;
    }
    return {id, QStringLiteral("同学%1").arg(id), 0};
}

const QStringList &texts()
{
    static const QStringList list{
            QStringLiteral("本周六上午九点，体育馆举行秋季运动会开幕式，欢迎各位同学前来加油[鼓掌]"),
            QStringLiteral("图书馆三楼自习室本周起延长开放至晚上十一点。"),
            QStringLiteral("程序设计竞赛校内选拔赛报名开始啦，组队上限三人，截止到下周五[加油]"),
            QStringLiteral("秋天的校园，银杏叶全黄了[太阳]"),
            QStringLiteral("本周读书会共读《平凡的世界》第二部，周四晚七点，文科楼203。"),
            QStringLiteral("寒假留校申请请在月底前提交。\n留校期间请遵守宿舍管理规定。"),
            QStringLiteral("新到一批计算机类图书，欢迎借阅。"),
            QStringLiteral("学院学术讲座：人工智能与教育，周三下午两点，报告厅。"),
    };
    return list;
}

const QStringList &remarks()
{
    static const QStringList list{
            QStringLiteral("一定到场[赞]"), QStringLiteral("太好了"), QStringLiteral("求组队[拜托]"),
            QStringLiteral("拍得真好看[爱心]"), QStringLiteral("收到"), QStringLiteral("周四见[微笑]"),
            QStringLiteral("终于等到了[大笑]"),
    };
    return list;
}

struct Comment
{
    int id = 0;
    QString userId;
    QString content;
    QDateTime created;
};

struct Post
{
    int id = 0;
    Account account;
    QString content;
    QList<int> pictures;
    QDateTime created;
    QList<Comment> comments;
};

class PostStore
{
public:
    explicit PostStore(std::function<QString(const QString &)> url) : m_url(std::move(url))
    {
        const QDateTime now = QDateTime::currentDateTime();
        constexpr int kPosts = 24;
        for (int n = 0; n < kPosts; ++n) {
            Post post;
            post.id = 6001 + n;
            post.account = accounts().at(n % accounts().size());
            post.content = texts().at(n % texts().size());
            // 0 to 9 pictures and 0 to 7 comments, in different rhythms so every pairing turns up.
            const int pictures = (n * 7) % 10;
            for (int i = 0; i < pictures; ++i)
                post.pictures.append(1 + (n + i) % kPictureCount);
            post.created = now.addSecs(-qint64(n) * 5 * 3600 - 600);
            const int comments = (n * 3) % 8;
            for (int j = 0; j < comments; ++j)
                post.comments.append({m_nextCommentId++, people().at((n + j) % people().size()).id,
                                      remarks().at((n + j) % remarks().size()), post.created.addSecs(60 * (j + 1))});
            m_posts.append(post);
        }
    }

    const QList<Post> &posts() const { return m_posts; }

    Post *post(const QString &id)
    {
        bool ok = false;
        const int number = id.toInt(&ok);
        const auto found = std::find_if(m_posts.begin(), m_posts.end(), [&](const Post &post) { return post.id == number; });
        return ok && found != m_posts.end() ? &*found : nullptr;
    }

    Post *postOfComment(const QString &commentId, qsizetype *index)
    {
        const int number = commentId.toInt();
        for (Post &post : m_posts) {
            for (qsizetype i = 0; i < post.comments.size(); ++i) {
                if (number > 0 && post.comments.at(i).id == number) {
                    *index = i;
                    return &post;
                }
            }
        }
        return nullptr;
    }

    Comment comment(const QString &userId, const QString &content)
    {
        return {m_nextCommentId++, userId, content, QDateTime::currentDateTime()};
    }

    QJsonObject commentRecord(const Post &post, const Comment &comment) const
    {
        const Person author = person(comment.userId);
        return {{"id", QString::number(comment.id)},
                {"content", comment.content},
                {"createDate", comment.created.toString(kDateFormat)},
                {"userId", author.id},
                {"userNickName", author.name},
                {"userPicUrl", author.avatar > 0 ? m_url(avatarPath(author.avatar)) : QString()},
                {"publicOrgId", post.account.id},
                {"publicOrgMsgId", QString::number(post.id)}};
    }

    QJsonObject postRecord(const Post &post) const
    {
        QJsonArray pics;
        for (const int picture : post.pictures)
            pics.append(QJsonObject{{"url", m_url(QStringLiteral("files/demo/notes/picture-%1.png").arg(picture))}});
        QJsonArray comments;
        for (const Comment &comment : post.comments.first(std::min<qsizetype>(post.comments.size(), kCommentsInPost)))
            comments.append(commentRecord(post, comment));
        return {{"id", QString::number(post.id)},
                {"publicOrgId", post.account.id},
                {"publicOrgName", post.account.name},
                {"publicOrgPic", m_url(avatarPath(post.account.logo))},
                {"createUserId", kDemoStudentId},
                {"content", post.content},
                {"createDate", post.created.toString(kDateFormat)},
                {"picNum", QString::number(post.pictures.size())},
                {"pics", pics},
                {"commentNum", QString::number(post.comments.size())},
                {"comments", comments}};
    }

private:
    static QString avatarPath(int number) { return QStringLiteral("files/demo/people/avatar-%1.png").arg(number); }

    std::function<QString(const QString &)> m_url;
    QList<Post> m_posts;
    int m_nextCommentId = 9001;
};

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
    const int offset = std::max(0, request.field(QStringLiteral("pageOffset")).toInt());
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

void registerPublicPostHandlers(DemoSchool &school)
{
    DemoServer &server = school.server();
    auto store = std::make_shared<PostStore>(
            [&server](const QString &path) { return server.base() + QStringLiteral("/school/") + path; });

    school.add(QStringLiteral("app/publicorg/get_all_public_org_msg_list.action"), [store](const RecordedRequest &request) {
        return FakeReply::envelope(slice(store->posts(), request, 10, [&](const Post &post) { return store->postRecord(post); }));
    });

    school.add(QStringLiteral("app/publicorg/add_public_org_msg_comment.action"), [store](const RecordedRequest &request) {
        Post *post = store->post(request.field(QStringLiteral("publicOrgMsgId")));
        if (!post)
            return missingPost();
        const QString content = request.field(QStringLiteral("content"));
        if (content.trimmed().isEmpty())
            return FakeReply::failure(1, QStringLiteral("评论内容不能为空"));
        post->comments.append(store->comment(requester(request), content));
        return FakeReply::envelope(store->commentRecord(*post, post->comments.constLast()));
    });

    // The comment screen of a post: every comment, oldest first.
    school.add(QStringLiteral("app/publicorg/get_public_org_comment_list.action"), [store](const RecordedRequest &request) {
        const Post *post = store->post(request.field(QStringLiteral("publicOrgMsgId")));
        if (!post)
            return DemoSchool::nothingFound();
        const QJsonArray list = slice(post->comments, request, 200,
                                      [&](const Comment &comment) { return store->commentRecord(*post, comment); });
        return list.isEmpty() ? DemoSchool::nothingFound() : FakeReply::envelope(list);
    });

    school.add(QStringLiteral("app/publicorg/del_public_org_comment.action"), [store](const RecordedRequest &request) {
        qsizetype index = 0;
        Post *post = store->postOfComment(request.field(QStringLiteral("publicOrgCommentId")), &index);
        if (!post)
            return FakeReply::failure(1, QStringLiteral("这条评论已经不存在了"));
        if (post->comments.at(index).userId != requester(request))
            return FakeReply::failure(1, QStringLiteral("只能删除自己的评论"));
        post->comments.removeAt(index);
        return FakeReply::envelope(QJsonObject{});
    });
}
