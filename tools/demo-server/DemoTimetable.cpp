#include "DemoCourse.h"
#include "DemoSchool.h"
#include "DemoServer.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>
#include <memory>

// The demo student's timetable and check-in, from this server's own clock: today a lecture is under
// way when the server starts, two more come later, and in the second the demo student (张明, 10001)
// is the check-in assistant. Check-in windows: one opens two minutes after the start and lasts four,
// another opens in the evening lecture. Every attempt is logged; the first window's second attempt is
// the one that succeeds, so a run shows a failed attempt, a success and the tab's refetch. Classrooms
// lie around the demo position (tools/demo-server/data/demo.nmea) as the app converts it. The lecture
// under way is one of the demo course's (DemoCourse.h), with the id, number and rating it has there.

namespace {

const QString kDemoStudentId = QStringLiteral("10001");
const QString kTimeFormat = QStringLiteral("HH:mm");
const QString kDayFormat = QStringLiteral("yyyyMMdd");
const QString kWindowFormat = QStringLiteral("yyyyMMdd HH:mm");

struct Lecture
{
    QString id;
    QString courseId;
    QString course;
    QString teacher;
    QString teacherId;
    QString room;
    double latitude;
    double longitude;
    int firstPeriod;
    int lastPeriod;
    QString begin; // "HH:mm"
    QString end;
    int orderNum;
    bool assistant = false;
};

struct TimetableState
{
    std::shared_ptr<const DemoCourse> course;
    QDateTime started = QDateTime::currentDateTime();
    QHash<QString, int> attempts;     // window (lecture) id -> attempts so far
    QHash<QString, bool> checkedIn;   // lecture id -> the student is checked in

    // The first window opens two whole minutes after the start, at the top of a minute.
    QDateTime firstWindowOpens() const
    {
        QDateTime opens = started.addSecs(120);
        const QTime time = opens.time();
        if (time.second() != 0 || time.msec() != 0)
            opens = QDateTime(opens.date(), QTime(time.hour(), time.minute())).addSecs(60);
        return opens;
    }

    // Today's lectures: the first under way now, then two in the evening hours after it.
    QList<Lecture> today() const
    {
        const QString day = started.date().toString(kDayFormat);
        const QTime now = started.time();
        const QTime begin = now.addSecs(-10 * 60) > now ? QTime(0, 0) : now.addSecs(-10 * 60);
        const QTime end = now.addSecs(80 * 60) < now ? QTime(23, 59) : now.addSecs(80 * 60);
        return {
            {course->lectureId(DemoCourse::kTodayOrderNum), DemoCourse::kCourseId, DemoCourse::kCourseName,
             DemoCourse::kTeacherName, DemoCourse::kTeacherId, QStringLiteral("信息楼305"), 39.90152, 116.30622, 3, 4,
             begin.toString(kTimeFormat), end.toString(kTimeFormat), DemoCourse::kTodayOrderNum},
            {day + QStringLiteral("-2"), QStringLiteral("c-118"), QStringLiteral("大学英语"), QStringLiteral("陈静"),
             QStringLiteral("t-12"), QStringLiteral("外语楼210"), 39.90088, 116.30531, 7, 8,
             QStringLiteral("16:00"), QStringLiteral("17:40"), 9, true},
            {day + QStringLiteral("-3"), QStringLiteral("c-305"), QStringLiteral("线性代数"), QStringLiteral("赵敏"),
             QStringLiteral("t-45"), QStringLiteral("理科楼112"), 39.90201, 116.30710, 9, 10,
             QStringLiteral("19:00"), QStringLiteral("20:40"), 5},
        };
    }

    // Another day: two lectures that change with the date, so the strip shows different days.
    static QList<Lecture> otherDay(const QDate &date)
    {
        const QString day = date.toString(kDayFormat);
        if (date.dayOfWeek() >= 6)
            return {};
        const bool odd = date.dayOfYear() % 2;
        return {
            {day + QStringLiteral("-1"), QStringLiteral("c-110"), odd ? QStringLiteral("高等数学") : QStringLiteral("操作系统"),
             odd ? QStringLiteral("孙伟") : QStringLiteral("刘洋"), QStringLiteral("t-20"), QStringLiteral("理科楼201"),
             39.90201, 116.30710, 1, 2, QStringLiteral("08:00"), QStringLiteral("09:40"), 7},
            {day + QStringLiteral("-2"), QStringLiteral("c-215"), odd ? QStringLiteral("计算机网络") : QStringLiteral("大学物理"),
             odd ? QStringLiteral("周杰") : QStringLiteral("吴芳"), QStringLiteral("t-27"), QStringLiteral("信息楼305"),
             39.90152, 116.30622, 5, 6, QStringLiteral("14:00"), QStringLiteral("15:40"), 8, odd},
        };
    }

    QJsonObject record(const Lecture &lecture, const QDate &date) const
    {
        const int ofCourse = lecture.courseId == DemoCourse::kCourseId ? course->orderNumOf(lecture.id) : 0;
        QJsonObject entry{{"id", lecture.id},
                          {"courseId", lecture.courseId},
                          {"courseName", lecture.course},
                          {"teacherName", lecture.teacher},
                          {"teacherPicUrl", ofCourse ? course->teacherPicUrl() : QString()},
                          {"teacherId", lecture.teacherId},
                          {"classroomName", lecture.room},
                          {"classroomLatitude", lecture.latitude},
                          {"classroomLongitude", lecture.longitude},
                          {"classNumBegin", lecture.firstPeriod},
                          {"classNumEnd", lecture.lastPeriod},
                          {"teachTime", date.toString(kDayFormat)},
                          {"classBeginTime", lecture.begin},
                          {"classEndTime", lecture.end},
                          {"signStatus", checkedIn.value(lecture.id) ? "1" : "0"},
                          {"orderNum", lecture.orderNum},
                          {"evaluateStatus", course->isRated(ofCourse) ? "1" : "0"},
                          {"evaluateScore", QString::number(course->score(ofCourse))}};
        if (lecture.assistant)
            entry.insert(QStringLiteral("signAssistantId"), kDemoStudentId);
        return entry;
    }

    QJsonArray windows() const
    {
        const QList<Lecture> lectures = today();
        const QDateTime first = firstWindowOpens();
        const QDate date = started.date();
        const QDateTime evening(date, QTime::fromString(lectures[2].begin, kTimeFormat));
        // The evening window, unless the evening is already over (a server started late at night).
        const QDateTime later = evening > first.addSecs(600) ? evening : first.addSecs(30 * 60);
        return {
            QJsonObject{{"id", lectures[0].id},
                        {"signBeginTime", first.toString(kWindowFormat)},
                        {"signEndTime", first.addSecs(4 * 60).toString(kWindowFormat)}},
            QJsonObject{{"id", lectures[2].id},
                        {"signBeginTime", later.toString(kWindowFormat)},
                        {"signEndTime", later.addSecs(10 * 60).toString(kWindowFormat)}},
        };
    }
};

} // namespace

void registerTimetableHandlers(DemoSchool &school, std::shared_ptr<const DemoCourse> course)
{
    auto state = std::make_shared<TimetableState>();
    state->course = std::move(course);
    DemoServer *server = &school.server();

    school.add(QStringLiteral("app/course/get_stu_course_sched.action"), [state](const RecordedRequest &request) {
        const QString asked = request.field(QStringLiteral("dateStr"));
        const QDate date = asked.isEmpty() ? state->started.date() : QDate::fromString(asked, kDayFormat);
        if (!date.isValid())
            return FakeReply::failure(1, QStringLiteral("日期格式不对"));
        const QList<Lecture> lectures = date == state->started.date() ? state->today() : TimetableState::otherDay(date);
        if (lectures.isEmpty())
            return DemoSchool::nothingFound();
        QJsonArray list;
        for (const Lecture &lecture : lectures)
            list.append(state->record(lecture, date));
        return FakeReply::envelope(list);
    });

    // The live class's help request and snapshot note read the course from here; the classroom name
    // and the asker's id only go into the keep-alive line, which the demo's classroom log shows.
    school.add(QStringLiteral("app/service/get_socket_info.action"), [state, server](const RecordedRequest &request) {
        const Lecture lecture = state->today().first();
        return FakeReply::envelope(QJsonObject{{"host", "127.0.0.1"},
                                               {"port", int(server->socketPort())},
                                               {"courseSchedId", lecture.id},
                                               {"courseId", lecture.courseId},
                                               {"classRoomName", lecture.room},
                                               {"id", request.field(QStringLiteral("id"))}});
    });

    school.add(QStringLiteral("app/common/get_stu_sign_time.action"), [state](const RecordedRequest &) {
        return FakeReply::envelope(state->windows());
    });

    school.add(QStringLiteral("app/course/stu_auto_sign.action"), [state](const RecordedRequest &request) {
        const QString window = request.field(QStringLiteral("courseSchedId"));
        const int attempt = ++state->attempts[window];
        const bool first = window == state->today().first().id;
        // The first window's first attempt is refused, as a classroom out of range would be.
        const bool success = state->checkedIn.value(window) || (first && attempt >= 2);
        if (success)
            state->checkedIn.insert(window, true);
        std::fprintf(stderr, "check-in attempt %d for %s from %s at %s,%s: %s\n", attempt, qPrintable(window),
                     qPrintable(request.field(QStringLiteral("routerInfo"))),
                     qPrintable(request.field(QStringLiteral("latitude"))),
                     qPrintable(request.field(QStringLiteral("longitude"))), success ? "checked in" : "refused");
        return FakeReply::envelope(QJsonObject{{"stuSignStatus", success}});
    });
}
