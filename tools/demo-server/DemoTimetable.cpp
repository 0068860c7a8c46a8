#include "DemoCourse.h"
#include "DemoSchool.h"
#include "DemoServer.h"
#include "DemoTerm.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>
#include <memory>

// The demo student's timetable and check-in, from the term (DemoTerm.h): any day's lectures in the
// order of their periods, at the times of the period table; today's first lecture under way is the
// demo course's (DemoCourse.h), with the id, number and rating it has there, and 大学英语 names the
// demo student (张明, 10001) as its check-in assistant.
//
// Check-in windows: the lecture under way opens one two minutes after the student first asks for the
// day's windows (at the top of a minute), for four minutes; every later lecture of the day opens one
// at its beginning, for ten. The list stays the same for the run, however often it is asked for.
// Every attempt is logged; the first window's first attempt is refused, as a classroom out of range
// would be, so that a run shows a refusal, a check-in and the tab's refetch.

namespace {

const QString kTimeFormat = QStringLiteral("HH:mm");
const QString kDayFormat = QStringLiteral("yyyyMMdd");
const QString kWindowFormat = QStringLiteral("yyyyMMdd HH:mm");
constexpr int kFirstWindowDelaySecs = 2 * 60;
constexpr int kFirstWindowSecs = 4 * 60;
constexpr int kLaterWindowSecs = 10 * 60;

struct CheckinState
{
    std::shared_ptr<DemoTerm> term;
    std::shared_ptr<const DemoCourse> course;
    QDateTime firstAsked;
    QHash<QString, int> attempts; // lecture id -> attempts so far

    QJsonObject record(const DemoTerm::Lecture &lecture) const
    {
        const DemoTerm::Course &of = *lecture.course;
        const DemoTerm::Building *building = DemoTerm::buildingOf(of.room);
        const bool demoCourse = of.id == DemoCourse::kCourseId;
        const int rated = demoCourse ? lecture.orderNum : 0;
        QJsonObject entry{{"id", lecture.id},
                          {"courseId", of.id},
                          {"courseName", of.name},
                          {"teacherName", of.teacherName},
                          {"teacherPicUrl", demoCourse ? course->teacherPicUrl() : QString()},
                          {"teacherId", of.teacherId},
                          {"classroomName", of.room},
                          {"classroomLatitude", building ? building->latitude : 0.0},
                          {"classroomLongitude", building ? building->longitude : 0.0},
                          {"classNumBegin", lecture.firstPeriod()},
                          {"classNumEnd", lecture.lastPeriod()},
                          {"teachTime", lecture.date.toString(kDayFormat)},
                          {"classBeginTime", lecture.begin.time().toString(kTimeFormat)},
                          {"classEndTime", lecture.end.time().toString(kTimeFormat)},
                          {"signStatus", term->isCheckedIn(lecture) ? "1" : "0"},
                          {"orderNum", lecture.orderNum},
                          {"evaluateStatus", course->isRated(rated) ? "1" : "0"},
                          {"evaluateScore", QString::number(course->score(rated))}};
        if (of.assistant)
            entry.insert(QStringLiteral("signAssistantId"), kDemoStudentId);
        return entry;
    }

    // The first window opens two whole minutes after the first ask, at the top of a minute.
    QDateTime firstWindowOpens() const
    {
        QDateTime opens = firstAsked.addSecs(kFirstWindowDelaySecs);
        const QTime time = opens.time();
        if (time.second() != 0 || time.msec() != 0)
            opens = QDateTime(opens.date(), QTime(time.hour(), time.minute())).addSecs(60);
        return opens;
    }

    QJsonArray windows(const QDateTime &now)
    {
        if (!firstAsked.isValid())
            firstAsked = now;
        const DemoTerm::Lecture underWay = term->currentLecture();
        QJsonArray list;
        for (const DemoTerm::Lecture &lecture : term->lecturesOn(term->today())) {
            QDateTime opens = lecture.begin;
            int length = kLaterWindowSecs;
            if (lecture.id == underWay.id) {
                opens = firstWindowOpens();
                length = kFirstWindowSecs;
            } else if (lecture.begin < term->started()) {
                continue;   // over before the demo started
            }
            list.append(QJsonObject{{"id", lecture.id},
                                    {"signBeginTime", opens.toString(kWindowFormat)},
                                    {"signEndTime", opens.addSecs(length).toString(kWindowFormat)}});
        }
        return list;
    }
};

} // namespace

void registerTimetableHandlers(DemoSchool &school, std::shared_ptr<DemoTerm> term,
                               std::shared_ptr<const DemoCourse> course)
{
    auto state = std::make_shared<CheckinState>();
    state->term = std::move(term);
    state->course = std::move(course);
    DemoServer *server = &school.server();

    school.add(QStringLiteral("app/course/get_stu_course_sched.action"), [state](const RecordedRequest &request) {
        const QString asked = request.field(QStringLiteral("dateStr"));
        const QDate date = asked.isEmpty() ? state->term->today() : QDate::fromString(asked, kDayFormat);
        if (!date.isValid())
            return FakeReply::failure(1, QStringLiteral("日期格式不对"));
        const QList<DemoTerm::Lecture> lectures = state->term->lecturesOn(date);
        if (lectures.isEmpty())
            return DemoSchool::nothingFound();
        QJsonArray list;
        for (const DemoTerm::Lecture &lecture : lectures)
            list.append(state->record(lecture));
        return FakeReply::envelope(list);
    });

    // The live class's help request and snapshot note read the course from here; the classroom name
    // and the asker's id only go into the keep-alive line, which the demo's classroom log shows.
    school.add(QStringLiteral("app/service/get_socket_info.action"), [state, server](const RecordedRequest &request) {
        const DemoTerm::Lecture lecture = state->term->currentLecture();
        return FakeReply::envelope(QJsonObject{{"host", "127.0.0.1"},
                                               {"port", int(server->socketPort())},
                                               {"courseSchedId", lecture.id},
                                               {"courseId", lecture.course->id},
                                               {"classRoomName", lecture.course->room},
                                               {"id", request.field(QStringLiteral("id"))}});
    });

    school.add(QStringLiteral("app/common/get_stu_sign_time.action"), [state, server](const RecordedRequest &) {
        return FakeReply::envelope(state->windows(server->now()));
    });

    school.add(QStringLiteral("app/course/stu_auto_sign.action"), [state](const RecordedRequest &request) {
        const QString window = request.field(QStringLiteral("courseSchedId"));
        const std::optional<DemoTerm::Lecture> lecture = state->term->lecture(window);
        // Only today's lectures take check-ins, as only today's have windows.
        const bool today = lecture && lecture->date == state->term->today();
        const int attempt = ++state->attempts[window];
        const bool first = today && window == state->term->currentLecture().id;
        const bool success = today && (state->term->isCheckedIn(*lecture) || !first || attempt >= 2);
        if (success)
            state->term->checkIn(window);
        std::fprintf(stderr, "check-in attempt %d for %s from %s at %s,%s: %s\n", attempt, qPrintable(window),
                     qPrintable(request.field(QStringLiteral("routerInfo"))),
                     qPrintable(request.field(QStringLiteral("latitude"))),
                     qPrintable(request.field(QStringLiteral("longitude"))), success ? "checked in" : "refused");
        return FakeReply::envelope(QJsonObject{{"stuSignStatus", success}});
    });
}
