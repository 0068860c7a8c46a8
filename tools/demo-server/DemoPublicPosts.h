#pragma once

#include "support/FakeHttpServer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DemoPublicAccounts;
class DemoSchool;
class DemoStudents;

// The public accounts' posts for the run, newest first: two dozen seeded posts of the campus accounts
// (DemoPublicAccounts.h), with 0 to 9 pictures and 0 to 7 comments, some with face tokens and one with
// a line break in its text, and every post published during the run at the head of the timeline.
// A post shows its account's current name and logo. Comments change the posts in memory.
class DemoPublicPosts
{
public:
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
        QString accountId;
        QString createUserId;
        QString content;
        QStringList pictures;      // full addresses, or paths below "school/" for the demo's own pictures
        QDateTime created;
        QList<Comment> comments;
    };

    // schoolUrl: the full address of a path below "school/"; now: the demo's clock.
    DemoPublicPosts(std::function<QString(const QString &)> schoolUrl, std::function<QDateTime()> now,
                    std::shared_ptr<const DemoPublicAccounts> accounts, std::shared_ptr<const DemoStudents> students);

    const QList<Post> &posts() const { return m_posts; }
    Post *post(const QString &id);
    Post *postOfComment(const QString &commentId, qsizetype *index);
    // A new post at the head of the timeline.
    const Post &publish(const QString &accountId, const QString &userId, const QString &content,
                        const QStringList &pictures);
    Comment comment(const QString &userId, const QString &content);

    QJsonObject postRecord(const Post &post) const;
    QJsonObject commentRecord(const Post &post, const Comment &comment) const;

private:
    static constexpr int kMaxPublished = 200;

    std::function<QString(const QString &)> m_url;
    std::function<QDateTime()> m_now;
    std::shared_ptr<const DemoPublicAccounts> m_accounts;
    std::shared_ptr<const DemoStudents> m_students;
    QList<Post> m_posts;
    int m_published = 0;
    int m_nextPostId = 90001;
    int m_nextCommentId = 9001;
};

// DemoPublicPosts.cpp: the timeline and the comments of a post.
void registerPublicPostHandlers(DemoSchool &school, std::shared_ptr<DemoPublicPosts> posts);
// DemoPublicPublish.cpp: publishing a post to one's own account, and applying for a new account.
void registerPublicPublishHandlers(DemoSchool &school, std::shared_ptr<DemoPublicPosts> posts,
                                   std::shared_ptr<const DemoPublicAccounts> accounts);
