#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QTime>

#include <optional>

// The demo student's term, drawn from the moment the demo server starts, so that whenever it starts
// 数据结构 is under way and every screen tells the same story: the school's period table, the weekly
// timetable of the student's courses, each course's weekly lectures with their dates and ids, the
// campus buildings the lectures are held in, and the student's check-ins.
//
// The term has 18 weeks from a Monday; the start falls in week 11. The day of the start holds three
// lectures: 数据结构 under way (its sixth of twelve), then 大学英语 (whose check-in assistant is the demo
// student) and 线性代数, or, when the start is late in the day, earlier. Three more courses meet on
// other school days, and 软件工程导论 belongs to the next term, which begins after four weeks of
// break and has not begun. The period table is built around the
// start: twelve periods of 45 minutes in six pairs (10 minutes between the periods of a pair, 20
// between pairs), with 数据结构's pair beginning ten minutes before the start (rounded down to five
// minutes); it is the third and fourth period unless the day is too short for that, when the pair
// moves so that the whole table fits between 00:00 and 23:59.
class DemoTerm
{
public:
    static constexpr int kWeeks = 18;
    static constexpr int kWeekOfStart = 11;
    static constexpr int kPeriods = 12;
    static constexpr int kPeriodMinutes = 45;
    static constexpr int kBreakWeeks = 4;

    struct Room
    {
        QString name;
        QList<int> busy;    // periods other classes hold it on a Monday (shifted on other days)
    };

    struct Building
    {
        QString id;
        QString name;
        double latitude;
        double longitude;
        QList<Room> rooms;
    };

    struct Course
    {
        QString id;             // "c-201"
        QString name;
        QString teacherId;
        QString teacherName;
        QString room;
        int weekday = 0;        // 1 (Monday) to 7
        int pair = 0;           // 1 to 6: the periods 2 * pair - 1 and 2 * pair
        int firstWeek = 0;      // the week of its term of its first lecture
        int lectures = 0;       // weekly lectures in its term, held or to come
        QList<int> missed;      // lectures held before the start at which the student was not checked in
        bool assistant = false; // the demo student calls the roll of its lectures
        bool nextTerm = false;  // planned for the next term: none of its lectures is held this term

        bool isThisTerm() const { return !nextTerm; }
    };

    struct Lecture
    {
        const Course *course = nullptr;
        int orderNum = 0;       // from 1
        QDate date;
        QDateTime begin;
        QDateTime end;
        QString id;             // "<yyyyMMdd>-<the course number>", e.g. "20261214-201"

        int firstPeriod() const { return 2 * course->pair - 1; }
        int lastPeriod() const { return 2 * course->pair; }
    };

    explicit DemoTerm(const QDateTime &started);

    QDateTime started() const { return m_started; }
    QDate today() const { return m_started.date(); }
    QDate termBegin() const { return m_termBegin; }
    // The Monday the next term begins, after the break.
    QDate nextTermBegin() const { return m_termBegin.addDays(7 * (kWeeks + kBreakWeeks)); }

    // Periods count from 1.
    QTime periodBegin(int period) const;
    QTime periodEnd(int period) const;

    static const QList<Building> &buildings();
    static const Building *buildingOf(const QString &room);

    // The courses in the order "my courses" lists them; the last is the next term's.
    const QList<Course> &courses() const { return m_courses; }
    const Course *course(const QString &courseId) const;
    // 数据结构, the course of the lecture under way at the start.
    const Course &currentCourse() const { return m_courses.first(); }
    Lecture currentLecture() const;

    // orderNum from 1 to the course's lectures, in the course's own term.
    Lecture lecture(const Course &course, int orderNum) const;
    // A lecture of this term, by its id.
    std::optional<Lecture> lecture(const QString &lectureId) const;
    QList<Lecture> lecturesOf(const Course &course) const;
    // A day's lectures of this term in the order of their periods.
    QList<Lecture> lecturesOn(const QDate &day) const;
    // A course's lectures that have begun by then, oldest first: its check-in history.
    QList<Lecture> lecturesBegunBy(const Course &course, const QDateTime &when) const;

    // Whether the student is checked in at the lecture: one that ended before the start unless it is
    // among its course's missed ones, any other once this run checked the student in.
    bool isCheckedIn(const Lecture &lecture) const;
    int missedBy(const Course &course, const QDateTime &when) const;
    void checkIn(const QString &lectureId) { m_checkedIn.insert(lectureId); }

    // Whether a room is taken in a period of a day, by another class or by one of the student's lectures.
    bool isRoomBusy(const QString &room, int period, const QDate &day) const;

private:
    QDateTime m_started;
    QDate m_termBegin;
    QList<int> m_periodBegins;   // minutes after midnight
    QList<int> m_periodEnds;
    QList<Course> m_courses;
    QSet<QString> m_checkedIn;   // lecture ids, this run
};
