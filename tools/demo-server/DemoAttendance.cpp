#include "DemoCourse.h"
#include "DemoSchool.h"
#include "DemoServer.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>
#include <memory>

// Attendance: the roll call of a lecture whose check-in assistant is the demo student, and the
// student's check-in history. Every lecture asked for gets the same eleven students, some checked in
// and some not, with a state of its own that roll calls change; the changes live in memory for the
// run. Of the student's courses (DemoMyCourses.cpp) the history has records of 7 lectures (3 missed),
// of 60 (none missed) and an empty list; it knows nothing of the others, so that every look of the
// panel can be seen.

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

struct HistoryCourse
{
    QString id;
    QString name;
    QString teacher;
    QString room;
    int records;
    int missed;      // the last `missed` of every seven records are not checked in
    int daysBetween;
};

const QList<HistoryCourse> &historyCourses()
{
    static const QList<HistoryCourse> courses{
        {DemoCourse::kCourseId, DemoCourse::kCourseName, DemoCourse::kTeacherName, QStringLiteral("信息楼305"), 7, 3, 7},
        {QStringLiteral("c-118"), QStringLiteral("大学英语"), QStringLiteral("陈静"), QStringLiteral("外语楼210"), 60, 0, 2},
        {QStringLiteral("c-305"), QStringLiteral("线性代数"), QStringLiteral("赵敏"), QStringLiteral("理科楼112"), 0, 0, 7},
    };
    return courses;
}

// The course's lectures up to today, oldest first.
QJsonArray historyRecords(const HistoryCourse &course, const QDate &today)
{
    QJsonArray list;
    for (int i = 0; i < course.records; ++i) {
        const QDate day = today.addDays(-qint64(course.records - 1 - i) * course.daysBetween);
        const bool missed = i % 7 >= 7 - course.missed;
        list.append(QJsonObject{{"teachTime", day.toString(kDayFormat)}, {"signStatus", missed ? "0" : "1"}});
    }
    return list;
}

} // namespace

QString missedCheckins(const QString &courseId)
{
    for (const HistoryCourse &course : historyCourses()) {
        if (course.id == courseId)
            return QString::number(course.missed);
    }
    return QStringLiteral("0");
}

void registerAttendanceHandlers(DemoSchool &school)
{
    auto state = std::make_shared<RollCallState>();
    state->server = &school.server();

    school.add(QStringLiteral("app/course/get_stu_list.action"), [state](const RecordedRequest &request) {
        const QString lecture = request.field(QStringLiteral("courseSchedId"));
        if (lecture.isEmpty())
            return DemoSchool::nothingFound();
        // The roll call is made in the name of the lecture's teacher.
        static const QHash<QString, QString> teachers{{DemoCourse::kCourseId, DemoCourse::kTeacherId},
                                                      {QStringLiteral("c-118"), QStringLiteral("t-12")},
                                                      {QStringLiteral("c-215"), QStringLiteral("t-27")}};
        return FakeReply::envelope(state->studentsOf(lecture, teachers.value(request.field(QStringLiteral("courseId")))));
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

    school.add(QStringLiteral("app/my/get_my_course_sign_detail.action"), [](const RecordedRequest &request) {
        const QString asked = request.field(QStringLiteral("courseId"));
        for (const HistoryCourse &course : historyCourses()) {
            if (course.id == asked)
                return FakeReply::envelope(historyRecords(course, QDate::currentDate()));
        }
        return DemoSchool::nothingFound();
    });
}
