#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The posts published on the demo during this run, newest last, for the timeline's handlers to show
// beside the demo's fixed posts.
struct DemoPublishedPost
{
    int id = 0;
    QString publicOrgId;
    QString createUserId;
    QString content;
    QStringList picIds;
    QStringList picUrls;
    QDateTime createDate;
};

class DemoPublishedPosts
{
public:
    static DemoPublishedPosts &shared();

    const DemoPublishedPost &add(DemoPublishedPost post);
    QList<DemoPublishedPost> all() const { return m_posts; }
    QList<DemoPublishedPost> ofAccount(const QString &publicOrgId) const;

private:
    static constexpr int kMaxKept = 200;
    int m_nextId = 90001;
    QList<DemoPublishedPost> m_posts;
};
