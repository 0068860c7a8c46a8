/*
 * Turns the shared DemoTerm's current course into lecture records, and keeps one rating per
 * lecture in m_scores at index orderNum - 1, where 0 means unrated. registerCourseHandlers hands
 * one shared DemoCourse to the lecture-screen handlers, so a rating given there shows in later
 * lecture and lectures replies. requestedLecture maps a request's courseId and courseSchedId to an
 * order number, and 0 means none. The video and handout handlers answer only for kTodayOrderNum,
 * so other lectures get nothingFound.
 */
#include "DemoCourse.h"

#include "DemoSchool.h"
#include "DemoServer.h"
#include "DemoTerm.h"

#include <QHash>

#include <cmath>
#include <cstdio>

// The lecture screen's own requests: the course's lectures (any course of the term's), rating a
// lecture, its recorded lesson and handouts, and the credits report a handout download sends. Only
// today's lecture of the demo course has resources, so the other lectures show the screen's "nothing
// here" tips. Ratings live in memory for the run.

namespace {

// Four past lectures are rated, one of them with a half star, so that the stars show every kind.
constexpr double kFirstScores[] = {4, 4.5, 2.5, 3};

} // namespace

DemoCourse::DemoCourse(const DemoServer &server, std::shared_ptr<const DemoTerm> term)
    : m_server(server),
      m_term(std::move(term)),
      m_scores(kLectureCount, 0.0)
{
    // Only lectures 1 to 4 are seeded. The list starts as kLectureCount zeros, so lectures 5 to
    // 12, today's sixth among them, begin unrated.
    for (int i = 0; i < int(std::size(kFirstScores)); ++i)
        m_scores[i] = kFirstScores[i];
}

QString DemoCourse::lectureId(int orderNum) const
{
    // Ids come from the term, so they match the timetable's for the same lecture.
    return m_term->lecture(m_term->currentCourse(), orderNum).id;
}

int DemoCourse::orderNumOf(const QString &lectureId) const
{
    // Scans all twelve order numbers and asks the term for each id. An unknown or empty id falls
    // through to 0, which callers treat as no lecture.
    for (int orderNum = 1; orderNum <= kLectureCount; ++orderNum) {
        if (this->lectureId(orderNum) == lectureId)
            return orderNum;
    }
    return 0;
}

QJsonObject DemoCourse::lecture(int orderNum) const
{
    // Rated only when the stored score is above 0. For example, lecture 2 seeded at 4.5 gives
    // true, and lecture 7 gives false.
    const bool rated = isRated(orderNum);
    return {{"id", lectureId(orderNum)},
            {"courseId", kCourseId},
            {"courseName", kCourseName},
            {"orderNum", orderNum},
            {"teachTime", m_term->lecture(m_term->currentCourse(), orderNum).date.toString(QStringLiteral("yyyyMMdd"))},
            {"teacherId", kTeacherId},
            {"teacherName", kTeacherName},
            {"teacherPicUrl", teacherPicUrl()},
            {"evaluateStatus", rated},
            {"evaluateScore", score(orderNum)}};
}

QJsonArray DemoCourse::lectures() const
{
    QJsonArray list;
    for (int orderNum = 1; orderNum <= kLectureCount; ++orderNum)
        list.append(lecture(orderNum));
    return list;
}

bool DemoCourse::isRated(int orderNum) const
{
    return score(orderNum) > 0;
}

double DemoCourse::score(int orderNum) const
{
    // An out-of-range order number, such as 0 or 13, reads as 0 instead of throwing, so it reports
    // as unrated.
    return orderNum >= 1 && orderNum <= kLectureCount ? m_scores.at(orderNum - 1) : 0.0;
}

void DemoCourse::rate(int orderNum, double score)
{
    // Out-of-range numbers are ignored. The value itself is not checked here, because the
    // add_evaluate handler limits it to 1 to 5.
    if (orderNum >= 1 && orderNum <= kLectureCount)
        m_scores[orderNum - 1] = score;
}

QJsonArray DemoCourse::lecturesOf(const QString &courseId) const
{
    // The demo course goes through lectures() so its stored ratings are included. Lectures of
    // other courses are built from the term and always reported unrated.
    if (courseId == kCourseId)
        return lectures();
    QJsonArray list;
    const DemoTerm::Course *course = m_term->course(courseId);
    // A course the term does not hold gives an empty list, which the handler turns into
    // nothingFound.
    if (!course)
        return list;
    for (const DemoTerm::Lecture &held : m_term->lecturesOf(*course))
        list.append(QJsonObject{{"id", held.id},
                                {"courseId", course->id},
                                {"courseName", course->name},
                                {"orderNum", held.orderNum},
                                {"teachTime", held.date.toString(QStringLiteral("yyyyMMdd"))},
                                {"teacherId", course->teacherId},
                                {"teacherName", course->teacherName},
                                {"teacherPicUrl", teacherPicUrl(course->teacherId)},
                                {"evaluateStatus", false},
                                {"evaluateScore", 0}});
    return list;
}

QString DemoCourse::teacherPicUrl() const
{
    return teacherPicUrl(kTeacherId);
}

QString DemoCourse::teacherPicUrl(const QString &teacherId) const
{
    // Three teacher ids map to avatars 1 to 3. value() gives 0 for any other id, which leads to an
    // empty address.
    static const QHash<QString, int> avatars{{kTeacherId, 1}, {QStringLiteral("t-52"), 2}, {QStringLiteral("t-12"), 3}};
    const int avatar = avatars.value(teacherId);
    return avatar ? url(avatarPath(avatar)) : QString();
}

QString DemoCourse::url(const QString &schoolPath) const
{
    // For example, avatarPath(1) becomes the server base followed by
    // "/school/files/demo/people/avatar-1.png".
    return m_server.base() + QStringLiteral("/school/") + schoolPath;
}

namespace {

// The lecture a request names, or 0 when it names none of this course's.
int requestedLecture(const DemoCourse &course, const RecordedRequest &request)
{
    // Both fields must match: the course must be this one, and courseSchedId must be one of its
    // lecture ids.
    if (request.field(QStringLiteral("courseId")) != DemoCourse::kCourseId)
        return 0;
    return course.orderNumOf(request.field(QStringLiteral("courseSchedId")));
}

QJsonObject handout(const DemoCourse &course, const QString &name, const QString &extension, const QString &path)
{
    return {{"name", name}, {"resExtName", extension}, {"resUrl", course.url(path)}};
}

} // namespace

void registerCourseHandlers(DemoSchool &school, std::shared_ptr<DemoCourse> course)
{
    // The video handler keeps this raw pointer, so the server must outlive the registered
    // handlers.
    const DemoServer *server = &school.server();

    school.add(QStringLiteral("app/course/get_course_character.action"), [course](const RecordedRequest &request) {
        const QJsonArray lectures = course->lecturesOf(request.field(QStringLiteral("courseId")));
        // An unknown course, or one without lectures, gets the shared nothing-found reply instead
        // of an empty envelope.
        return lectures.isEmpty() ? DemoSchool::nothingFound() : FakeReply::envelope(lectures);
    });

    school.add(QStringLiteral("app/course/add_evaluate.action"), [course](const RecordedRequest &request) {
        const int orderNum = requestedLecture(*course, request);
        if (orderNum == 0)
            return FakeReply::failure(1, QStringLiteral("没有找到这一讲"));
        bool ok = false;
        // A score of 4.5 parses and is accepted. Text that does not parse sets ok to false and is
        // refused.
        const double score = request.field(QStringLiteral("score")).toDouble(&ok);
        // isfinite is needed because NaN fails both range comparisons and would otherwise pass the
        // check.
        if (!ok || !std::isfinite(score) || score < 1 || score > 5)
            return FakeReply::failure(1, QStringLiteral("评分应为1到5分"));
        // Written to the shared instance, so the next timetable reply carries the rating.
        course->rate(orderNum, score);
        return FakeReply::envelope(QJsonObject{{"evaluateScore", score},
                                               {"courseSchedId", course->lectureId(orderNum)}});
    });

    // One recorded lesson of the playback demo, at the addresses the demo school's playback uses.
    school.add(QStringLiteral("app/course/get_course_video.action"), [course, server](const RecordedRequest &request) {
        // Every lecture other than the sixth, and any unknown lecture, gets nothingFound.
        if (requestedLecture(*course, request) != DemoCourse::kTodayOrderNum)
            return DemoSchool::nothingFound();
        return FakeReply::envelope(QJsonArray{QJsonObject{{"name", QStringLiteral("第六讲 线性表（课堂录像）")},
                                                          {"resExtName", "mp4"},
                                                          {"uuid", "demo-lesson-2"},
                                                          {"masterUrl", server->base() + QStringLiteral("/school/")},
                                                          {"veUrl", server->base() + QStringLiteral("/video/")}}});
    });

    // The last two share a title and so one cached file on the phone, though their addresses differ.
    school.add(QStringLiteral("app/course/get_course_res.action"), [course](const RecordedRequest &request) {
        if (requestedLecture(*course, request) != DemoCourse::kTodayOrderNum)
            return DemoSchool::nothingFound();
        return FakeReply::envelope(QJsonArray{
                handout(*course, QStringLiteral("第一章讲义"), QStringLiteral("pdf"), QStringLiteral("files/demo/handout.pdf")),
                handout(*course, QStringLiteral("校园平面图"), QStringLiteral("png"), QStringLiteral("files/demo/campus.png")),
                handout(*course, QStringLiteral("课后习题"), QStringLiteral("pdf"), QStringLiteral("files/demo/exercises-a.pdf")),
                handout(*course, QStringLiteral("课后习题"), QStringLiteral("pdf"), QStringLiteral("files/demo/exercises-b.pdf")),
        });
    });

    school.add(QStringLiteral("app/integral/stu_down_res.action"), [](const RecordedRequest &request) {
        const QString student = request.field(QStringLiteral("stuId"));
        const QString teacher = request.field(QStringLiteral("teaId"));
        // The request is logged to stderr before any check, and an empty id prints as "(none)".
        std::fprintf(stderr, "credits for a handout download: student %s, teacher %s\n",
                     student.isEmpty() ? "(none)" : qPrintable(student),
                     teacher.isEmpty() ? "(none)" : qPrintable(teacher));
        // Only the student id is required. A missing teacher id is logged but still succeeds.
        if (student.isEmpty())
            return FakeReply::failure(1, QStringLiteral("缺少学生编号"));
        // A plain JSON object with a string STATUS, not wrapped in the usual envelope.
        return FakeReply::json(QJsonObject{{"STATUS", "0"}});
    });
}
