#include "DemoCourse.h"
#include "DemoSchool.h"
#include "DemoServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>

// The me tab's courses and the teachers' course pages. The demo student takes five courses: 数据结构
// (the demo course, whose sixth lecture has a recorded lesson and handouts), one whose lectures are
// not yet set (no lecture to list), one with more lectures than the screen shows, and two more; not
// every course in the list is marked as one the student takes. The teachers 王立 (t-31, who asks for
// a request text before becoming a friend) and 李华 (t-52, who does not) each have a course page.
// Lectures of the other courses have no resources, so their buttons show the "nothing here" tips.

namespace {

struct Course
{
    QString id;
    QString name;
    QString begin; // "yyyyMMdd"
    QString end;
    int lectures;
    bool isMine;
    QString teacherId;
    QString teacherName;
    QString room;
};

const QList<Course> &courses()
{
    static const QList<Course> all = {
        {DemoCourse::kCourseId, DemoCourse::kCourseName, QString(), QString(), DemoCourse::kLectureCount, true,
         DemoCourse::kTeacherId, DemoCourse::kTeacherName, QStringLiteral("信息楼305")},
        {QStringLiteral("c-118"), QStringLiteral("大学英语"), QStringLiteral("20260907"), QStringLiteral("20270115"), 18,
         true, QStringLiteral("t-12"), QStringLiteral("陈静"), QStringLiteral("外语楼210")},
        {QStringLiteral("c-305"), QStringLiteral("线性代数"), QStringLiteral("20260907"), QStringLiteral("20261225"), 3,
         false, QStringLiteral("t-45"), QStringLiteral("赵敏"), QStringLiteral("理科楼112")},
        {QStringLiteral("c-410"), QStringLiteral("软件工程导论"), QStringLiteral("20270301"), QStringLiteral("20270630"), 0,
         true, DemoCourse::kTeacherId, DemoCourse::kTeacherName, QStringLiteral("信息楼201")},
        {QStringLiteral("c-520"), QStringLiteral("算法设计与分析"), QStringLiteral("20260907"), QStringLiteral("20270115"), 8,
         false, QStringLiteral("t-52"), QStringLiteral("李华"), QStringLiteral("信息楼402")},
    };
    return all;
}

// The courses on a teacher's page, the demo student's or not.
const QHash<QString, QStringList> &teacherCourses()
{
    static const QHash<QString, QStringList> all = {
        {DemoCourse::kTeacherId, {DemoCourse::kCourseId, QStringLiteral("c-410")}},
        {QStringLiteral("t-52"), {QStringLiteral("c-520"), QStringLiteral("c-630")}},
    };
    return all;
}

// 李华's second course, which the demo student does not take.
const Course kOtherCourse{QStringLiteral("c-630"), QStringLiteral("编译原理"), QStringLiteral("20260907"),
                          QStringLiteral("20270115"), 5, false, QStringLiteral("t-52"), QStringLiteral("李华"),
                          QStringLiteral("信息楼403")};

const Course *find(const QString &id)
{
    for (const Course &course : courses()) {
        if (course.id == id)
            return &course;
    }
    return id == kOtherCourse.id ? &kOtherCourse : nullptr;
}

QJsonObject record(const Course &course, const DemoCourse &demo)
{
    QString begin = course.begin;
    QString end = course.end;
    if (course.id == DemoCourse::kCourseId) {
        // The demo course runs around today, as its lectures do.
        const QJsonArray lectures = demo.lectures();
        begin = lectures.first().toObject().value(QStringLiteral("teachTime")).toString();
        end = lectures.last().toObject().value(QStringLiteral("teachTime")).toString();
    }
    return {{"id", course.id},
            {"courseName", course.name},
            {"beginDate", begin},
            {"endDate", end},
            {"courseCharacters", QString::number(course.lectures)},
            {"isMyCourse", course.isMine},
            {"teacherName", course.teacherName},
            {"classroomName", course.room},
            {"myNoSignNum", missedCheckins(course.id)}};
}

QJsonArray lecturesOf(const Course &course, const DemoCourse &demo)
{
    if (course.id == DemoCourse::kCourseId)
        return demo.lectures();
    QJsonArray list;
    for (int orderNum = 1; orderNum <= course.lectures; ++orderNum)
        list.append(QJsonObject{{"id", QStringLiteral("%1-%2").arg(course.id).arg(orderNum)},
                                {"courseId", course.id},
                                {"orderNum", orderNum},
                                {"teacherId", course.teacherId},
                                {"teacherPicUrl", demo.url(DemoCourse::avatarPath(2))},
                                {"evaluateStatus", false},
                                {"evaluateScore", 0}});
    return list;
}

} // namespace

void registerMyCourseHandlers(DemoSchool &school, std::shared_ptr<const DemoCourse> course)
{
    school.add(QStringLiteral("app/my/get_my_course.action"), [course](const RecordedRequest &) {
        QJsonArray list;
        for (const Course &entry : courses())
            list.append(record(entry, *course));
        return FakeReply::envelope(list);
    });

    school.add(QStringLiteral("app/my/get_teacher_course.action"), [course](const RecordedRequest &request) {
        const auto ids = teacherCourses().constFind(request.field(QStringLiteral("userId")));
        if (ids == teacherCourses().constEnd())
            return DemoSchool::nothingFound();
        QJsonArray list;
        for (const QString &id : *ids)
            list.append(record(*find(id), *course));
        return FakeReply::envelope(list);
    });

    school.add(QStringLiteral("app/my/get_simple_course_char.action"), [course](const RecordedRequest &request) {
        const Course *asked = find(request.field(QStringLiteral("courseId")));
        if (!asked)
            return DemoSchool::nothingFound();
        return FakeReply::envelope(lecturesOf(*asked, *course));
    });

    school.add(QStringLiteral("app/friend/add_friend.action"), [](const RecordedRequest &request) {
        const QString teacher = request.field(QStringLiteral("acceptFriendsId"));
        std::fprintf(stderr, "friend request to %s, remark \"%s\"\n", qPrintable(teacher),
                     qPrintable(request.field(QStringLiteral("remark"))));
        if (teacher.isEmpty())
            return FakeReply::failure(1, QStringLiteral("没有这个用户"));
        return FakeReply::envelope(QJsonValue());
    });
}
