#include "DemoSchool.h"

#include "DemoCourse.h"
#include "DemoMessages.h"
#include "DemoPublicAccounts.h"
#include "DemoPublicPosts.h"
#include "DemoServer.h"
#include "DemoStudents.h"
#include "DemoTerm.h"

#include <QJsonArray>
#include <QTime>

#include <cstdio>

DemoSchool::DemoSchool(DemoServer &server)
    : m_server(server)
{
    // Answers that depend on the request or on the running servers (the classroom socket's port,
    // a login that checks its password, ...) are registered with add() by each feature's own file;
    // static answers are data files and need no code. Features that show the same things share one
    // model: the term for the class side, the students for the accounts, the public accounts.
    const auto schoolUrl = [&server](const QString &path) { return server.base() + QStringLiteral("/school/") + path; };
    const auto now = [&server] { return server.now(); };
    const auto term = std::make_shared<DemoTerm>(server.now());
    const auto students = std::make_shared<DemoStudents>(schoolUrl);
    const auto publicAccounts = std::make_shared<DemoPublicAccounts>(schoolUrl);

    registerUploadHandlers(*this);
    registerEntryHandlers(*this, students);
    // After the uploads: an avatar upload also becomes its student's picture.
    registerAccountHandlers(*this, students, publicAccounts);
    registerPlaybackHandlers(*this);
    const auto course = std::make_shared<DemoCourse>(server, term);
    registerTimetableHandlers(*this, term, course);
    registerCourseHandlers(*this, course);
    registerCourseNoteHandlers(*this, course);
    registerMyCourseHandlers(*this, term, course);
    registerCoursePictureHandlers(*this);
    registerContactHandlers(*this, course);
    registerAttendanceHandlers(*this, term);
    registerRoomHandlers(*this, term);
    registerNoticeHandlers(*this);
    registerExamHandlers(*this, term);
    // After the uploads: a logo upload also becomes its account's logo.
    registerPublicAccountHandlers(*this, publicAccounts);
    const auto posts = std::make_shared<DemoPublicPosts>(schoolUrl, now, publicAccounts, students);
    registerPublicPostHandlers(*this, posts);
    registerPublicPublishHandlers(*this, posts, publicAccounts);
    // The poll remembers what it has handed out to whom, for the whole run.
    const auto messages = m_messages = std::make_shared<DemoMessages>(schoolUrl, now, [students](const QString &id) {
        const DemoStudents::Student *student = students->byId(id);
        return student ? DemoMessages::Sender{student->name, students->pictureOf(*student)} : DemoMessages::Sender{};
    });
    add(QStringLiteral("app/common/get_all_msg.action"),
        [messages](const RecordedRequest &request) { return messages->poll(request); });
    add(QStringLiteral("app/talk/send_msg.action"),
        [messages](const RecordedRequest &request) { return messages->send(request); });
    add(QStringLiteral("files/talk/picture"),
        [messages](const RecordedRequest &request) { return messages->sentPicture(request); });
}

void DemoSchool::add(const QString &path, FakeHttpServer::Handler handler)
{
    m_handlers.insert(path, std::move(handler));
}

FakeReply DemoSchool::answer(const QString &path, const RecordedRequest &request) const
{
    if (const auto handler = m_handlers.constFind(path); handler != m_handlers.constEnd())
        return (*handler)(request);
    if (const auto file = m_server.dataFile(QStringLiteral("school/") + path + QStringLiteral(".json")))
        return FakeReply::json(*file);
    return nothingFound();
}

FakeReply DemoSchool::nothingFound()
{
    return FakeReply::failure(2, QStringLiteral("演示服务器没有这项数据"));
}

FakeReply htmlReply(const QByteArray &page)
{
    return FakeReply::json(page).withContentType("text/html; charset=utf-8");
}

void say(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

void sayTimed(const QString &line)
{
    say(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")) + QLatin1Char(' ') + line);
}
