#include "DemoCourse.h"
#include "DemoSchool.h"
#include "DemoServer.h"
#include "DemoTerm.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>

// The me tab's courses and the teachers' course pages. The demo student's courses are the six of the
// term's timetable (DemoTerm.h), marked as the student's (isMyCourse). The check-in history lists the
// same reply, so next term's 软件工程导论, which has not begun, is not among them; it is on its
// teacher's page, with the lectures it will have. Each card gives the course's first and last
// lecture, its number of lectures and the check-ins missed so far, as the check-in history counts
// them. The teachers 王立 (t-31, who asks for a request text before becoming a friend) and 李华
// (t-52, who does not) each have a course page. Only the demo course's sixth lecture has a recorded
// lesson and handouts (DemoCourse.cpp); the other lectures' buttons show the "nothing here" tips.

namespace {

// The courses on a teacher's page, the demo student's or not.
const QHash<QString, QStringList> &teacherCourses()
{
    static const QHash<QString, QStringList> all = {
        {DemoCourse::kTeacherId, {DemoCourse::kCourseId, QStringLiteral("c-410")}},
        {QStringLiteral("t-52"), {QStringLiteral("c-520"), QStringLiteral("c-630")}},
    };
    return all;
}

// 李华's second course, which the demo student does not take: another class's, on no day of the
// student's timetable.
struct OtherCourse
{
    QString id = QStringLiteral("c-630");
    QString name = QStringLiteral("编译原理");
    int lectures = 5;
    QString teacherName = QStringLiteral("李华");
    QString room = QStringLiteral("信息楼402");
};

QString day(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

QJsonObject record(const DemoTerm &term, const DemoTerm::Course &course, const QDateTime &now)
{
    const QList<DemoTerm::Lecture> lectures = term.lecturesOf(course);
    return {{"id", course.id},
            {"courseName", course.name},
            {"beginDate", day(lectures.first().date)},
            {"endDate", day(lectures.last().date)},
            {"courseCharacters", QString::number(course.lectures)},
            {"isMyCourse", course.isThisTerm()},
            {"teacherName", course.teacherName},
            {"classroomName", course.room},
            {"myNoSignNum", QString::number(term.missedBy(course, now))}};
}

QJsonObject otherRecord(const DemoTerm &term)
{
    const OtherCourse other;
    return {{"id", other.id},
            {"courseName", other.name},
            {"beginDate", day(term.termBegin())},
            {"endDate", day(term.termBegin().addDays(7 * (DemoTerm::kWeeks - 1) + 4))},
            {"courseCharacters", QString::number(other.lectures)},
            {"isMyCourse", false},
            {"teacherName", other.teacherName},
            {"classroomName", other.room},
            {"myNoSignNum", "0"}};
}

QJsonArray lecturesOf(const QString &courseId, const DemoCourse &demo)
{
    if (courseId != OtherCourse().id)
        return demo.lecturesOf(courseId);
    QJsonArray list;
    for (int orderNum = 1; orderNum <= OtherCourse().lectures; ++orderNum)
        list.append(QJsonObject{{"id", QStringLiteral("%1-%2").arg(courseId).arg(orderNum)},
                                {"courseId", courseId},
                                {"orderNum", orderNum},
                                {"teacherId", QStringLiteral("t-52")},
                                {"teacherPicUrl", demo.teacherPicUrl(QStringLiteral("t-52"))},
                                {"evaluateStatus", false},
                                {"evaluateScore", 0}});
    return list;
}

} // namespace

void registerMyCourseHandlers(DemoSchool &school, std::shared_ptr<const DemoTerm> term,
                              std::shared_ptr<const DemoCourse> course)
{
    DemoServer &server = school.server();

    school.add(QStringLiteral("app/my/get_my_course.action"), [term, &server](const RecordedRequest &) {
        QJsonArray list;
        const QDateTime now = server.now();
        for (const DemoTerm::Course &entry : term->courses()) {
            if (entry.isThisTerm())
                list.append(record(*term, entry, now));
        }
        return FakeReply::envelope(list);
    });

    school.add(QStringLiteral("app/my/get_teacher_course.action"), [term, &server](const RecordedRequest &request) {
        const auto ids = teacherCourses().constFind(request.field(QStringLiteral("userId")));
        if (ids == teacherCourses().constEnd())
            return DemoSchool::nothingFound();
        QJsonArray list;
        for (const QString &id : *ids) {
            const DemoTerm::Course *known = term->course(id);
            list.append(known ? record(*term, *known, server.now()) : otherRecord(*term));
        }
        return FakeReply::envelope(list);
    });

    school.add(QStringLiteral("app/my/get_simple_course_char.action"), [term, course](const RecordedRequest &request) {
        const QString asked = request.field(QStringLiteral("courseId"));
        if (!term->course(asked) && asked != OtherCourse().id)
            return DemoSchool::nothingFound();
        return FakeReply::envelope(lecturesOf(asked, *course));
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
