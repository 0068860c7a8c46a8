#include "DemoCourse.h"
#include "DemoSchool.h"
#include "DemoServer.h"
#include "DemoTerm.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>
#include <memory>

// Attendance: the roll call of a lecture whose check-in assistant is the demo student, and the
// student's check-in history. Every lecture asked for gets the same eleven students, some checked in
// and some not, with a state of its own that roll calls change; the changes live in memory for the
// run. The history of a course (DemoTerm.h) lists its lectures that have begun, each checked in as
// the timetable shows it: the earlier ones as the term has them, today's as this run checked the
// student in; next term's course has an empty list.

namespace {

const QString kDayFormat = QStringLiteral("yyyyMMdd");

struct Student
{
    const char16_t *name;
    bool checkedIn;
};

// Names of two, three and four characters, so that the labels under the avatars differ in width.
constexpr Student kStudents[] = {
    {u"李华", true},      {u"王芳", false},     {u"刘洋", true},   {u"陈静怡", true},
    {u"杨帆", false},     {u"赵雪", true},      {u"黄磊", true},   {u"周晓明", false},
    {u"欧阳娜娜", true},  {u"吴桐", false},     {u"郑凯", true},
};

struct RollCallState
{
    const DemoServer *server = nullptr; // its address is known only once it listens
    // Lecture id -> its students, each keyed by its check-in record id (stuSignId).
    QHash<QString, QJsonArray> lectures;

    QJsonArray &studentsOf(const QString &lecture, const QString &teacherId)
    {
        auto found = lectures.find(lecture);
        if (found != lectures.end())
            return *found;
        QJsonArray list;
        int number = 2; // avatar 1 is the teacher's
        for (const Student &student : kStudents) {
            list.append(QJsonObject{{"id", QStringLiteral("%1-s%2").arg(lecture).arg(number - 1)},
                                    {"teacherId", teacherId.isEmpty() ? QStringLiteral("t-12") : teacherId},
                                    {"stuName", QString::fromUtf16(student.name)},
                                    {"stuPicUrl", server->base() + QStringLiteral("/school/") + DemoCourse::avatarPath(number)},
                                    {"signStatus", student.checkedIn ? "1" : "0"}});
            ++number;
        }
        return *lectures.insert(lecture, list);
    }
};

} // namespace

void registerAttendanceHandlers(DemoSchool &school, std::shared_ptr<const DemoTerm> term)
{
    auto state = std::make_shared<RollCallState>();
    state->server = &school.server();

    school.add(QStringLiteral("app/course/get_stu_list.action"), [state, term](const RecordedRequest &request) {
        const QString lecture = request.field(QStringLiteral("courseSchedId"));
        if (lecture.isEmpty())
            return DemoSchool::nothingFound();
        // The roll call is made in the name of the lecture's teacher.
        const DemoTerm::Course *course = term->course(request.field(QStringLiteral("courseId")));
        return FakeReply::envelope(state->studentsOf(lecture, course ? course->teacherId : QString()));
    });

    school.add(QStringLiteral("app/course/teacher_roll_call.action"), [state](const RecordedRequest &request) {
        const QString record = request.field(QStringLiteral("stuSignId"));
        const QString status = request.field(QStringLiteral("rollCallStatus"));
        if (status != QStringLiteral("0") && status != QStringLiteral("1"))
            return FakeReply::failure(1, QStringLiteral("点名状态不对"));
        for (QJsonArray &students : state->lectures) {
            for (qsizetype i = 0; i < students.size(); ++i) {
                QJsonObject student = students.at(i).toObject();
                if (student.value(QStringLiteral("id")).toString() != record)
                    continue;
                student.insert(QStringLiteral("signStatus"), status);
                students.replace(i, student);
                std::fprintf(stderr, "roll call by teacher %s: %s %s\n",
                             qPrintable(request.field(QStringLiteral("id"))),
                             qPrintable(student.value(QStringLiteral("stuName")).toString()),
                             status == QStringLiteral("1") ? "checked in" : "not checked in");
                return FakeReply::envelope(QJsonValue());
            }
        }
        return FakeReply::failure(1, QStringLiteral("没有这条签到记录"));
    });

    // A course's lectures that have begun, oldest first, each checked in or not as the timetable says.
    DemoServer &server = school.server();
    school.add(QStringLiteral("app/my/get_my_course_sign_detail.action"), [term, &server](const RecordedRequest &request) {
        const DemoTerm::Course *course = term->course(request.field(QStringLiteral("courseId")));
        if (!course)
            return DemoSchool::nothingFound();
        QJsonArray list;
        for (const DemoTerm::Lecture &lecture : term->lecturesBegunBy(*course, server.now()))
            list.append(QJsonObject{{"teachTime", lecture.date.toString(kDayFormat)},
                                    {"signStatus", term->isCheckedIn(lecture) ? "1" : "0"}});
        return FakeReply::envelope(list);
    });
}
