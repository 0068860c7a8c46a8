/*
 * Lays out the demo's term around the moment the server starts. The term begins on the Monday that
 * puts the start in week kWeekOfStart. The day's periods are placed so that the first course's
 * pair began shortly before the start, and seven courses are spread over the start's weekday and
 * other school days. A lecture's id is its date as "yyyyMMdd-" followed by its course id from the
 * third character on; lecture(lectureId) undoes lecture(course, orderNum). A lecture counts as
 * attended when it was checked in, or when it ended before the start and is not one of the
 * course's missed lectures. Room occupancy combines these lectures with each building's fixed busy
 * periods, shifted by weekday.
 */
#include "DemoTerm.h"

#include <algorithm>

namespace {

constexpr int kShortBreak = 10;   // between the two periods of a pair
constexpr int kPairMinutes = 2 * DemoTerm::kPeriodMinutes + kShortBreak;
// From the start of one pair to the start of the next: the pair itself plus a 20-minute break.
constexpr int kPairStride = kPairMinutes + 20;
constexpr int kPairs = DemoTerm::kPeriods / 2;
// 23:59 in minutes since midnight.
constexpr int kLastMinute = 23 * 60 + 59;
// The lecture under way began this long before the start.
constexpr int kUnderWayMinutes = 10;

int minutesOf(const QTime &time)
{
    return time.hour() * 60 + time.minute();
}

QTime timeOf(int minutes)
{
    return QTime(minutes / 60, minutes % 60);
}

// The pair 数据结构 is held in: the third and fourth period when the whole table fits in the day
// around it, else the first pair (before dawn) or the latest one that fits (in the evening).
int pairUnderWay(int begins)
{
    // A pair fits when placing it at begins puts the first pair at or after midnight and lets the
    // last pair end by 23:59.
    const auto fits = [begins](int pair) {
        return begins - kPairStride * (pair - 1) >= 0 && begins + kPairStride * (kPairs - pair) + kPairMinutes <= kLastMinute;
    };
    // Pair 2 is preferred, then later ones, with pair 1 last; if none fits, the last pair is used.
    for (int pair : {2, 3, 4, 5, 6, 1}) {
        if (fits(pair))
            return pair;
    }
    return kPairs;
}

// The other two lectures of the day: later pairs with a free pair between, else earlier ones.
QList<int> otherPairs(int taken)
{
    QList<int> pairs;
    // The first two candidates in range are kept and then sorted, so taken 1 gives [3, 4] and
    // taken 2 gives [4, 5] when there are at least five pairs.
    for (int pair : {taken + 2, taken + 3, taken - 2, taken - 3, taken + 1, taken - 1}) {
        if (pair >= 1 && pair <= kPairs && pairs.size() < 2)
            pairs.append(pair);
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

} // namespace

DemoTerm::DemoTerm(const QDateTime &started)
    : m_started(started)
{
    const QDate today = started.date();
    // Goes back to the Monday of the start's week (a Wednesday steps back 2 days), then back
    // kWeekOfStart - 1 whole weeks.
    m_termBegin = today.addDays(-(today.dayOfWeek() - 1) - 7 * (kWeekOfStart - 1));

    // Rounded down to five minutes: a start at 09:17 is minute 557, minus 10 is 547, and rounding
    // gives 545 (09:05). Just after midnight the value is held at 0.
    int begins = std::max(0, minutesOf(started.time()) - kUnderWayMinutes);
    begins -= begins % 5;
    // The pair is chosen from the unclamped time; the clamp below only moves the table earlier.
    const int pair = pairUnderWay(begins);
    // Late at night the last pair is cut short at midnight rather than run into the next day.
    begins = std::min(begins, kLastMinute - 2 * kShortBreak);
    const int first = begins - kPairStride * (pair - 1);
    for (int period = 0; period < kPeriods; ++period) {
        // period / 2 picks the pair; an odd index starts one period plus the short break after its
        // pair, so index 3 begins at first + kPairStride + kPeriodMinutes + 10.
        const int begin = first + kPairStride * (period / 2) + (period % 2) * (kPeriodMinutes + kShortBreak);
        m_periodBegins.append(begin);
        m_periodEnds.append(begin + kPeriodMinutes);
    }
    // When the last period would end after 23:59, the last pair is squeezed instead: if the
    // next-to-last period begins at 1379, half is (1439 - 1379 - 10) / 2 = 25, so it ends at 1404
    // and the last period runs from 1414 to 1439.
    if (m_periodEnds.last() > kLastMinute) {
        const int half = (kLastMinute - m_periodBegins[kPeriods - 2] - kShortBreak) / 2;
        m_periodEnds[kPeriods - 2] = m_periodBegins[kPeriods - 2] + half;
        m_periodBegins[kPeriods - 1] = m_periodEnds[kPeriods - 2] + kShortBreak;
        m_periodEnds[kPeriods - 1] = kLastMinute;
    }

    // The school days other than the start's weekday take the courses that do not meet on it.
    QList<int> otherDays;
    // On a weekend start all five school days remain; only the first two are used below.
    for (int day = 1; day <= 5; ++day) {
        if (day != today.dayOfWeek())
            otherDays.append(day);
    }
    const QList<int> later = otherPairs(pair);
    const int weekday = today.dayOfWeek();
    const auto course = [](const char16_t *id, const char16_t *name, const char16_t *teacherId, const char16_t *teacher,
                           const char16_t *room, int weekday, int pair, int firstWeek, int lectures, QList<int> missed) {
        Course made;
        made.id = QString::fromUtf16(id);
        made.name = QString::fromUtf16(name);
        made.teacherId = QString::fromUtf16(teacherId);
        made.teacherName = QString::fromUtf16(teacher);
        made.room = QString::fromUtf16(room);
        made.weekday = weekday;
        made.pair = pair;
        made.firstWeek = firstWeek;
        made.lectures = lectures;
        made.missed = std::move(missed);
        return made;
    };
    // The first three courses meet on the start's weekday, even a Saturday or Sunday; at(0) and
    // at(1) rely on otherPairs and otherDays each holding at least two entries.
    m_courses = {
        course(u"c-201", u"数据结构", u"t-31", u"王立", u"信息楼305", weekday, pair, 6, 12, {2, 4}),
        course(u"c-118", u"大学英语", u"t-12", u"陈静", u"外语楼210", weekday, later.at(0), 1, 18, {}),
        course(u"c-305", u"线性代数", u"t-45", u"赵敏", u"理科楼112", weekday, later.at(1), 1, 16, {3, 7}),
        course(u"c-110", u"高等数学", u"t-20", u"孙伟", u"理科楼201", otherDays.at(0), 1, 1, 18, {5}),
        course(u"c-215", u"计算机网络", u"t-27", u"周杰", u"信息楼204", otherDays.at(0), 3, 3, 14, {}),
        course(u"c-520", u"算法设计与分析", u"t-52", u"李华", u"信息楼402", otherDays.at(1), 2, 9, 8, {1}),
        // Next term's, weeks 1-16 of it: planned, none of its lectures held yet.
        course(u"c-410", u"软件工程导论", u"t-31", u"王立", u"信息楼101", otherDays.at(1), 4, 1, 16, {}),
    };
    // These flags are set by position, so they depend on the order of the list above.
    m_courses[1].assistant = true;
    m_courses.last().nextTerm = true;
}

QTime DemoTerm::periodBegin(int period) const
{
    // A period out of range gives a null QTime, and so an invalid date-time in any lecture built
    // from it.
    return period >= 1 && period <= kPeriods ? timeOf(m_periodBegins.at(period - 1)) : QTime();
}

QTime DemoTerm::periodEnd(int period) const
{
    return period >= 1 && period <= kPeriods ? timeOf(m_periodEnds.at(period - 1)) : QTime();
}

const QList<DemoTerm::Building> &DemoTerm::buildings()
{
    // Around the demo position (tools/demo-server/data/demo.nmea) as the app converts it.
    static const QList<Building> all{
        {QStringLiteral("b-1"), QStringLiteral("信息楼"), 39.90152, 116.30622,
         {{QStringLiteral("信息楼101"), {1, 2, 5, 6}}, {QStringLiteral("信息楼204"), {9, 10}},
          {QStringLiteral("信息楼305"), {11, 12}}, {QStringLiteral("信息楼402"), {3, 4}}}},
        {QStringLiteral("b-2"), QStringLiteral("外语楼"), 39.90088, 116.30531,
         {{QStringLiteral("外语楼108"), {1, 2, 3, 4}}, {QStringLiteral("外语楼210"), {5, 6}},
          {QStringLiteral("外语楼316"), {7, 8, 9, 10}}}},
        {QStringLiteral("b-3"), QStringLiteral("理科楼"), 39.90201, 116.30710,
         {{QStringLiteral("理科楼112"), {1, 2}}, {QStringLiteral("理科楼201"), {7, 8}},
          {QStringLiteral("理科楼215"), {11, 12}}}},
    };
    return all;
}

const DemoTerm::Building *DemoTerm::buildingOf(const QString &room)
{
    for (const Building &building : buildings()) {
        for (const Room &known : building.rooms) {
            if (known.name == room)
                return &building;
        }
    }
    return nullptr;
}

const DemoTerm::Course *DemoTerm::course(const QString &courseId) const
{
    for (const Course &course : m_courses) {
        if (course.id == courseId)
            return &course;
    }
    return nullptr;
}

DemoTerm::Lecture DemoTerm::currentLecture() const
{
    // The course's lecture in week kWeekOfStart: with firstWeek 1 it is lecture kWeekOfStart, and
    // with a later firstWeek it is correspondingly earlier.
    return lecture(currentCourse(), kWeekOfStart - currentCourse().firstWeek + 1);
}

DemoTerm::Lecture DemoTerm::lecture(const Course &course, int orderNum) const
{
    const QDate begins = course.nextTerm ? nextTermBegin() : m_termBegin;
    // Lecture n falls in term week firstWeek + n - 1: with firstWeek 1 and n 1 it is termBegin
    // plus weekday - 1 days. Pair p covers periods 2p - 1 and 2p.
    const QDate date = begins.addDays(7 * (course.firstWeek + orderNum - 2) + course.weekday - 1);
    return {&course, orderNum, date, QDateTime(date, periodBegin(2 * course.pair - 1)),
            QDateTime(date, periodEnd(2 * course.pair)),
            date.toString(QStringLiteral("yyyyMMdd")) + u'-' + course.id.mid(2)};
}

std::optional<DemoTerm::Lecture> DemoTerm::lecture(const QString &lectureId) const
{
    const QDate date = QDate::fromString(lectureId.left(8), QStringLiteral("yyyyMMdd"));
    // The date is checked, then the length and the dash, so text without a valid date is refused
    // before anything is indexed.
    if (!date.isValid() || lectureId.size() < 10 || lectureId.at(8) != u'-')
        return std::nullopt;
    for (const Course &course : m_courses) {
        // Next term's courses never match an id, so lookups by id and lecturesOn see only this
        // term's lectures.
        if (!course.isThisTerm() || course.id.mid(2) != lectureId.mid(9) || date.dayOfWeek() != course.weekday)
            continue;
        const qint64 days = m_termBegin.daysTo(date);
        // Inverts the date formula: days / 7 is firstWeek + n - 2, because the weekday offset
        // stays below 7. Dates before the term give 0, which is rejected.
        const int orderNum = days < 0 ? 0 : int(days / 7) + 2 - course.firstWeek;
        if (orderNum >= 1 && orderNum <= course.lectures)
            return lecture(course, orderNum);
    }
    return std::nullopt;
}

QList<DemoTerm::Lecture> DemoTerm::lecturesOf(const Course &course) const
{
    QList<Lecture> all;
    for (int orderNum = 1; orderNum <= course.lectures; ++orderNum)
        all.append(lecture(course, orderNum));
    return all;
}

QList<DemoTerm::Lecture> DemoTerm::lecturesOn(const QDate &day) const
{
    QList<Lecture> held;
    for (const Course &course : m_courses) {
        if (!course.isThisTerm() || course.weekday != day.dayOfWeek())
            continue;
        // Going through the id lookup keeps out days before a course's first lecture or after its
        // last.
        if (const std::optional<Lecture> found = lecture(day.toString(QStringLiteral("yyyyMMdd-")) + course.id.mid(2)))
            held.append(*found);
    }
    std::sort(held.begin(), held.end(), [](const Lecture &a, const Lecture &b) { return a.course->pair < b.course->pair; });
    return held;
}

QList<DemoTerm::Lecture> DemoTerm::lecturesBegunBy(const Course &course, const QDateTime &when) const
{
    QList<Lecture> begun;
    for (const Lecture &held : lecturesOf(course)) {
        // Lectures whose start is not after when, including ones still under way.
        if (held.begin <= when)
            begun.append(held);
    }
    return begun;
}

bool DemoTerm::isCheckedIn(const Lecture &lecture) const
{
    // A check-in recorded during the run wins. Otherwise a lecture counts as attended only if it
    // ended by the start and is not in the course's missed list.
    if (m_checkedIn.contains(lecture.id))
        return true;
    return lecture.end <= m_started && !lecture.course->missed.contains(lecture.orderNum);
}

int DemoTerm::missedBy(const Course &course, const QDateTime &when) const
{
    const QList<Lecture> begun = lecturesBegunBy(course, when);
    return int(std::count_if(begun.cbegin(), begun.cend(), [this](const Lecture &held) { return !isCheckedIn(held); }));
}

bool DemoTerm::isRoomBusy(const QString &room, int period, const QDate &day) const
{
    for (const Lecture &held : lecturesOn(day)) {
        if (held.course->room == room && period >= held.firstPeriod() && period <= held.lastPeriod())
            return true;
    }
    // Other classes move by a pair each weekday, so the rooms free on Tuesday are not Monday's.
    const int shift = day.isValid() ? 2 * (day.dayOfWeek() - 1) : 0;
    for (const Building &building : buildings()) {
        for (const Room &known : building.rooms) {
            if (known.name != room)
                continue;
            for (int taken : known.busy) {
                // The shift wraps around: on Tuesday a room busy in period 1 is busy in period 3,
                // and one busy in period kPeriods is busy in period 2.
                if ((taken - 1 + shift) % kPeriods + 1 == period)
                    return true;
            }
        }
    }
    return false;
}
