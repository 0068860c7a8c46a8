#include "DemoMessages.h"

#include "DemoCourse.h"

#include <QJsonArray>
#include <QTime>

#include <cstdio>

namespace {

// The course notes' classmates (DemoCourseNotes.cpp), with the same avatars.
struct Classmate
{
    const char16_t *id;
    const char16_t *name;
    int avatar;
};

constexpr Classmate kClassmates[] = {
    {u"10013", u"周子涵", 4},
    {u"10021", u"陈思远", 5},
    {u"10034", u"林雨桐", 6}, // not yet a friend: she sends the friend request
};
// The sender of the tabs' badge counts.
constexpr Classmate kSchool = {u"0", u"系统消息", 16};

// The minute lines, in turn from the first two classmates.
constexpr const char16_t *kLines[] = {
    u"刚才的链表作业你做完了吗[疑问]",
    u"我在图书馆三楼，给你占了个座[微笑]",
    u"老师说下周随堂测验，一起复习吧[加油]",
    u"第三题的指针我还是没弄懂[流汗]",
    u"晚上食堂见[大笑]",
};

void logLine(const QString &line)
{
    std::fprintf(stderr, "%s %s\n", qPrintable(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"))),
                 line.toUtf8().constData());
    std::fflush(stderr);
}

} // namespace

DemoMessages::DemoMessages(std::function<QString(const QString &)> schoolUrl, std::function<QDateTime()> now)
    : m_schoolUrl(std::move(schoolUrl)), m_now(std::move(now))
{
}

QJsonObject DemoMessages::message(const QString &receiver, int sender, int msgType, int contentType,
                                  const QString &content)
{
    const Classmate &from = sender < 0 ? kSchool : kClassmates[sender];
    return QJsonObject{
        {"id", QStringLiteral("msg-%1").arg(++m_lastId)},
        {"sendDate", m_now().toString(QStringLiteral("yyyyMMdd HH:mm:ss"))},
        {"msgType", msgType},
        {"contentType", contentType},
        {"content", content},
        {"sendUserId", QString::fromUtf16(from.id)},
        {"sendUserName", QString::fromUtf16(from.name)},
        {"sendUserPic", m_schoolUrl(DemoCourse::avatarPath(from.avatar))},
        {"receiveId", receiver},
    };
}

FakeReply DemoMessages::poll(const RecordedRequest &request)
{
    const QString student = request.field(QStringLiteral("id"));
    if (student.isEmpty())
        return FakeReply::failure(1, QStringLiteral("请先登录"));

    QJsonArray result;
    const QDateTime now = m_now();
    auto inbox = m_inboxes.find(student);
    if (inbox == m_inboxes.end()) {
        inbox = m_inboxes.insert(student, Inbox{now, 0});
        result.append(message(student, 0, 1, 1, QStringLiteral("下课一起去图书馆吗[微笑]")));
        result.append(message(student, 0, 1, 2, m_schoolUrl(DemoCourse::notePicturePath(3))));
        result.append(message(student, 1, 1, 1, QStringLiteral("明天的实验报告记得带上[调皮]")));
        result.append(message(student, 2, 2, 1, QStringLiteral("我是林雨桐，加个好友吧")));
        // The tabs' badges: their content is the count shown.
        result.append(message(student, -1, 5, 1, QStringLiteral("3")));
        result.append(message(student, -1, 6, 1, QStringLiteral("2")));
    } else {
        const qint64 due = inbox->firstPoll.secsTo(now) / kLineIntervalSecs;
        for (; inbox->linesDelivered < due; ++inbox->linesDelivered) {
            const int n = inbox->linesDelivered;
            result.append(message(student, n % 2, 1, 1, QString::fromUtf16(kLines[n % std::size(kLines)])));
        }
    }
    if (!result.isEmpty())
        logLine(QStringLiteral("message poll of student %1: %2 new").arg(student).arg(result.size()));
    return FakeReply::envelope(result);
}
