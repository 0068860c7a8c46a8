#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

class DemoServer;
class DemoTerm;

// The course of the lecture under way in the demo: twelve weekly lectures of 数据结构, of which the
// timetable shows the sixth today (DemoTerm.h). The timetable and the lecture screen's requests share
// one instance, so that both name the lectures alike and a rating given on the lecture screen is also
// in the next timetable reply.
class DemoCourse
{
public:
    static inline const QString kCourseId = QStringLiteral("c-201");
    static inline const QString kCourseName = QStringLiteral("数据结构");
    static inline const QString kTeacherId = QStringLiteral("t-31");
    static inline const QString kTeacherName = QStringLiteral("王立");
    static constexpr int kLectureCount = 12;
    static constexpr int kTodayOrderNum = 6;

    DemoCourse(const DemoServer &server, std::shared_ptr<const DemoTerm> term);

    // Ids carry the lecture's date, as the timetable's do (DemoTerm::Lecture::id).
    QString lectureId(int orderNum) const;
    // 0 for an id that is not a lecture of this course.
    int orderNumOf(const QString &lectureId) const;

    QJsonObject lecture(int orderNum) const;
    QJsonArray lectures() const;
    // The lectures of any course of the term, in the same form: this course's, or another's, unrated
    // (next term's as they are planned); empty for a course the term does not hold.
    QJsonArray lecturesOf(const QString &courseId) const;
    bool isRated(int orderNum) const;
    double score(int orderNum) const;
    void rate(int orderNum, double score);

    QString teacherPicUrl() const;
    // The picture of a teacher the contacts list (王立, 李华, 陈静); empty for another.
    QString teacherPicUrl(const QString &teacherId) const;
    // The demo's generated pictures (DemoCoursePictures.cpp); a thumbnail is the address followed
    // by "_z100x100".
    static QString avatarPath(int number) { return QStringLiteral("files/demo/people/avatar-%1.png").arg(number); }
    static QString notePicturePath(int number) { return QStringLiteral("files/demo/notes/picture-%1.png").arg(number); }
    static constexpr int kAvatarCount = 16;
    static constexpr int kNotePictureCount = 14;
    QString url(const QString &schoolPath) const;

private:
    const DemoServer &m_server;
    std::shared_ptr<const DemoTerm> m_term;
    QList<double> m_scores; // by orderNum - 1; 0 while the lecture is not rated
};
