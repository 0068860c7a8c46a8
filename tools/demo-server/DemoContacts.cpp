#include "DemoCourse.h"
#include "DemoSchool.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QSet>

#include <cstdio>
#include <memory>

// The messages tab's contacts. The demo student's classmate friends fall in several letter sections,
// one of them "#" (a name that starts with no letter); the teacher friends show each friend mark:
// 王立 is a friend (1), 李华 is not (0) and 陈静 has no mark (2). Searching students or teachers finds
// everyone whose name holds the keyword ("无人" finds nobody); the grid lists all classmates, or the
// five of the demo course's lecture. Deleting a friend makes him a stranger everywhere for the rest of the run.
// A person's home page: 杜峰 asks for a verification text with a friend request, 白雪 (a friend) and
// 方圆 keep their notes to themselves; accepting 林雨桐's request makes her a friend for the run.

namespace {

struct Person
{
    const char16_t *id;
    const char16_t *name;
    const char16_t *indexChar;
    int avatar;
    int friendStatus;
    int friendAuth = 0; // 1: a friend request needs a verification text
    int noteAuth = 1;   // 0: the person's notes are hidden from others
};

// The first two are the chat partners of the messages (DemoMessages.cpp); 林雨桐 sends the request.
constexpr Person kClassmates[] = {
    {u"10013", u"周子涵", u"Z", 4, 1},   {u"10021", u"陈思远", u"C", 5, 1},  {u"10034", u"林雨桐", u"L", 6, 0},
    {u"10045", u"赵一鸣", u"Z", 8, 1},     {u"10046", u"白雪", u"B", 8, 1, 0, 0},    {u"10047", u"陈晨", u"C", 9, 1},
    {u"10048", u"_小鱼", u"#", 10, 1},   {u"10049", u"Lucy", u"L", 11, 1},   {u"10050", u"杜峰", u"D", 12, 0, 1},
    {u"10051", u"方圆", u"F", 13, 0, 0, 0},    {u"10052", u"孙晓雯", u"S", 9, 2},   {u"10053", u"黄蕾", u"H", 15, 0},
};

constexpr Person kTeachers[] = {
    {u"t-31", u"王立", u"W", 1, 1},
    {u"t-52", u"李华", u"L", 2, 0},
    {u"t-12", u"陈静", u"C", 3, 2},
};

// The lecture's classmates: five, so the grid's second row holds one.
constexpr int kLectureClassmates[] = {0, 2, 3, 8, 11};

// What the run changed of the friends: every list, the search, the grids and the home pages read it,
// so that each shows a person as the friend list does.
struct Friends
{
    QMutex lock;
    QSet<QString> deleted;
    QSet<QString> accepted; // requests accepted during the run
};

// Called with the friends locked.
int friendStatus(const Person &person, const Friends &friends)
{
    const QString id = QString::fromUtf16(person.id);
    if (friends.deleted.contains(id))
        return 0;
    if (friends.accepted.contains(id))
        return 1;
    return person.friendStatus;
}

QJsonObject record(const Person &person, const DemoCourse &course, Friends &friends)
{
    QMutexLocker locked(&friends.lock);
    return QJsonObject{
        {"id", QString::fromUtf16(person.id)},
        {"nickName", QString::fromUtf16(person.name)},
        {"picUrl", course.url(DemoCourse::avatarPath(person.avatar))},
        {"friendStatus", friendStatus(person, friends)},
        {"friendAuth", person.friendAuth},
        {"noteAuth", person.noteAuth},
        {"indexChar", QString::fromUtf16(person.indexChar)},
    };
}

template <size_t N>
FakeReply search(const Person (&people)[N], const RecordedRequest &request, const DemoCourse &course, Friends &friends)
{
    const QString keyword = request.field(QStringLiteral("keywords")).trimmed();
    QJsonArray found;
    for (const Person &person : people) {
        if (QString::fromUtf16(person.name).contains(keyword, Qt::CaseInsensitive))
            found.append(record(person, course, friends));
    }
    return found.isEmpty() ? FakeReply::failure(2, QStringLiteral("没有找到")) : FakeReply::envelope(found);
}

} // namespace

void registerContactHandlers(DemoSchool &school, std::shared_ptr<const DemoCourse> course)
{
    const auto friends = std::make_shared<Friends>();

    school.add(QStringLiteral("app/friend/stu_get_stu_friend_list.action"), [course, friends](const RecordedRequest &) {
        QJsonArray list;
        for (const Person &person : kClassmates) {
            QJsonObject friendRecord = record(person, *course, *friends);
            if (friendRecord.value(QLatin1String("friendStatus")).toInt() == 1)
                list.append(friendRecord);
        }
        return FakeReply::envelope(list);
    });
    school.add(QStringLiteral("app/friend/del_friend.action"), [friends](const RecordedRequest &request) {
        const QString id = request.field(QStringLiteral("delUserId"));
        std::fprintf(stderr, "friend %s deleted\n", qPrintable(id));
        QMutexLocker locked(&friends->lock);
        friends->accepted.remove(id);
        friends->deleted.insert(id);
        return FakeReply::envelope(QJsonValue());
    });
    school.add(QStringLiteral("app/friend/stu_get_teacher_friend_list.action"), [course, friends](const RecordedRequest &) {
        QJsonArray list;
        for (const Person &person : kTeachers)
            list.append(record(person, *course, *friends));
        return FakeReply::envelope(list);
    });
    school.add(QStringLiteral("app/friend/search_student_user.action"), [course, friends](const RecordedRequest &request) {
        return search(kClassmates, request, *course, *friends);
    });
    school.add(QStringLiteral("app/friend/search_teacher_user.action"), [course, friends](const RecordedRequest &request) {
        return search(kTeachers, request, *course, *friends);
    });
    school.add(QStringLiteral("app/friend/get_classmate_student.action"), [course, friends](const RecordedRequest &) {
        QJsonArray list;
        for (const Person &person : kClassmates)
            list.append(record(person, *course, *friends));
        return FakeReply::envelope(list);
    });
    school.add(QStringLiteral("app/course/get_classmate_list.action"), [course, friends](const RecordedRequest &) {
        QJsonArray list;
        for (int index : kLectureClassmates)
            list.append(record(kClassmates[index], *course, *friends));
        return FakeReply::envelope(list);
    });

    // A person's home page asks for them by id.
    school.add(QStringLiteral("app/user/get_user_info.action"), [course, friends](const RecordedRequest &request) {
        const QString id = request.field(QStringLiteral("userId"));
        for (const auto *people : {std::data(kClassmates), std::data(kTeachers)}) {
            const qsizetype count = people == std::data(kClassmates) ? std::size(kClassmates) : std::size(kTeachers);
            for (qsizetype i = 0; i < count; ++i) {
                if (QString::fromUtf16(people[i].id) == id)
                    return FakeReply::envelope(record(people[i], *course, *friends));
            }
        }
        return FakeReply::failure(1, QStringLiteral("没有这个用户"));
    });
    // Accepting the request the message poll delivers (林雨桐's, the only one the demo sends).
    school.add(QStringLiteral("app/reqmsg/process_msg.action"), [friends](const RecordedRequest &request) {
        if (request.field(QStringLiteral("reqMsgId")).isEmpty())
            return FakeReply::failure(1, QStringLiteral("没有这条请求"));
        std::fprintf(stderr, "friend request %s accepted\n", qPrintable(request.field(QStringLiteral("reqMsgId"))));
        QMutexLocker locked(&friends->lock);
        friends->deleted.remove(QStringLiteral("10034"));
        friends->accepted.insert(QStringLiteral("10034"));
        return FakeReply::envelope(QJsonValue());
    });
}
