#include "DemoSchool.h"

#include "DemoCourse.h"
#include "DemoMessages.h"
#include "DemoPublicAccounts.h"
#include "DemoServer.h"

#include <QJsonArray>

DemoSchool::DemoSchool(DemoServer &server)
    : m_server(server)
{
    // Answers that depend on the request or on the running servers (the classroom socket's port,
    // a login that checks its password, ...) are registered with add() by each feature's own file;
    // static answers are data files and need no code.
    registerUploadHandlers(*this);
    registerEntryHandlers(*this);
    registerAccountHandlers(*this);
    registerPlaybackHandlers(*this);
    registerPublicPublishHandlers(*this);
    const auto course = std::make_shared<DemoCourse>(server);
    registerTimetableHandlers(*this, course);
    registerCourseHandlers(*this, course);
    registerCourseNoteHandlers(*this, course);
    registerMyCourseHandlers(*this, course);
    registerCoursePictureHandlers(*this);
    registerContactHandlers(*this, course);
    registerAttendanceHandlers(*this);
    registerPublicPostHandlers(*this);
    registerRoomHandlers(*this);
    registerNoticeHandlers(*this);
    registerExamHandlers(*this);
    // After the uploads: a logo upload also becomes its account's logo.
    const auto publicAccounts = std::make_shared<DemoPublicAccounts>(
            [&server](const QString &path) { return server.base() + QStringLiteral("/school/") + path; });
    registerPublicAccountHandlers(*this, publicAccounts);
    // The poll remembers what it has handed out to whom, for the whole run.
    const auto messages = std::make_shared<DemoMessages>(
            [&server](const QString &path) { return server.base() + QStringLiteral("/school/") + path; });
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
