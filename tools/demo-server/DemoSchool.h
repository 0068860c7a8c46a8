#pragma once

#include "support/FakeHttpServer.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DemoCourse;
class DemoMessages;
class DemoPublicAccounts;
class DemoServer;
class DemoStudents;
class DemoTerm;

// The demo school's service ("school/..."). A request is answered by a handler written in C++ when
// one is registered for its path, else by the data file "school/<path>.json", else with the service's
// own "nothing found" envelope, so that every screen gets a well-formed answer.
class DemoSchool
{
public:
    explicit DemoSchool(DemoServer &server);

    // path: below "school/", e.g. "app/user/login.action".
    void add(const QString &path, FakeHttpServer::Handler handler);
    // The handler registered for the path, or an empty one; lets a feature wrap another's answer.
    FakeHttpServer::Handler handler(const QString &path) const { return m_handlers.value(path); }
    FakeReply answer(const QString &path, const RecordedRequest &request) const;

    static FakeReply nothingFound();
    DemoServer &server() const { return m_server; }
    DemoMessages &messages() const { return *m_messages; }

private:
    DemoServer &m_server;
    std::shared_ptr<DemoMessages> m_messages;
    QHash<QString, FakeHttpServer::Handler> m_handlers;
};

// The demo student signed in by default (张明): whose notes, posts and accounts are the user's own.
inline const QString kDemoStudentId = QStringLiteral("10001");

// A page of HTML as the school serves it.
FakeReply htmlReply(const QByteArray &page);

// What the demo tells the person running it, on its console: as it is, or after the time of day for
// what happens during a class, where the order of events is the point.
void say(const QString &line);
void sayTimed(const QString &line);

// Each feature's handlers live in a file of their own.
void registerUploadHandlers(DemoSchool &school);   // DemoUploads.cpp: pictures and downloads
// DemoEntry.cpp: identity check, login, registration, password recovery, appeal.
void registerEntryHandlers(DemoSchool &school, std::shared_ptr<DemoStudents> students);
// DemoAccount.cpp: settings, the avatar, credits and the rankings (the club ranking ranks the campus clubs).
void registerAccountHandlers(DemoSchool &school, std::shared_ptr<DemoStudents> students,
                             std::shared_ptr<const DemoPublicAccounts> accounts);
void registerPlaybackHandlers(DemoSchool &school); // DemoPlayback.cpp: recorded-lesson addresses
// DemoTimetable.cpp: timetable, socket, check-in, from the term; today's first lecture is the course's.
void registerTimetableHandlers(DemoSchool &school, std::shared_ptr<DemoTerm> term,
                               std::shared_ptr<const DemoCourse> course);
// DemoCourse.cpp: the course's lectures, rating, recorded lessons, handouts and the credits report.
void registerCourseHandlers(DemoSchool &school, std::shared_ptr<DemoCourse> course);
void registerCourseNoteHandlers(DemoSchool &school, std::shared_ptr<const DemoCourse> course); // DemoCourseNotes.cpp
// DemoMyCourses.cpp: my courses, the teachers' course pages, a course's lectures, the friend request.
void registerMyCourseHandlers(DemoSchool &school, std::shared_ptr<const DemoTerm> term,
                              std::shared_ptr<const DemoCourse> course);
void registerCoursePictureHandlers(DemoSchool &school); // DemoCoursePictures.cpp: avatars, note pictures
// DemoContacts.cpp: friend lists and deletion, user search, the classmates grid.
void registerContactHandlers(DemoSchool &school, std::shared_ptr<const DemoCourse> course);
// DemoAttendance.cpp: roll call, check-in history.
void registerAttendanceHandlers(DemoSchool &school, std::shared_ptr<const DemoTerm> term);
// DemoRooms.cpp: teaching periods and free rooms.
void registerRoomHandlers(DemoSchool &school, std::shared_ptr<const DemoTerm> term);
void registerNoticeHandlers(DemoSchool &school);   // DemoNotices.cpp: the school's notices and their pages
// DemoExams.cpp: the class test's page and answers, answer cards, explanations, statistics, wrong answers.
void registerExamHandlers(DemoSchool &school, std::shared_ptr<const DemoTerm> term);
// DemoQuestions.cpp: the class questions' pages and answers; questionType tells the type the
// classroom pushed with a question record id (0: never pushed).
void registerQuestionHandlers(DemoSchool &school, std::function<int(const QString &)> questionType);
// DemoPlayback.cpp: the video server's index and menu answers and the clips ("video/<path>").
std::optional<FakeReply> playbackVideoReply(const DemoServer &server, const QString &path,
                                            const RecordedRequest &request);
