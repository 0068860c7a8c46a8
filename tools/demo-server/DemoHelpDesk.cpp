/*
 * Keeps the one answer that the control endpoint last set and replies to each student help request
 * with it. control() changes or reports that answer, while request() only logs the request and
 * reads it, so a change applies to every later request.
 */
#include "DemoHelpDesk.h"

#include "DemoSchool.h"

#include <QJsonObject>
#include <QTime>

#include <cstdio>
#include <optional>

namespace {

// Empty request fields are logged as (none).
QString shown(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("(none)") : value;
}

} // namespace

// The switch covers every Answer; the return after it serves None.
const char *DemoHelpDesk::name(Answer answer)
{
    switch (answer) {
    case Answer::Ok:
        return "ok";
    case Answer::Busy:
        return "busy";
    case Answer::None:
        break;
    }
    return "none";
}

FakeReply DemoHelpDesk::control(const RecordedRequest &request)
{
    const QString asked = request.field(QStringLiteral("answer"));
    if (!asked.isEmpty()) {
        // An unknown value such as answer=maybe leaves m_answer unchanged and gets status 400; a
        // missing or empty field only reports the current answer.
        const auto answer = asked == QLatin1String("ok")     ? Answer::Ok
                          : asked == QLatin1String("busy") ? Answer::Busy
                          : asked == QLatin1String("none") ? Answer::None
                                                           : std::optional<Answer>();
        if (!answer) {
            FakeReply reply = FakeReply::json(QJsonObject{{"ok", false}, {"error", "answer is ok, busy or none"}});
            reply.status = 400;
            return reply;
        }
        m_answer = *answer;
        sayTimed(QStringLiteral("classroom help requests are answered %1 from now on").arg(QLatin1String(name(m_answer))));
    }
    return FakeReply::json(QJsonObject{{"ok", true}, {"answer", name(m_answer)}});
}

FakeReply DemoHelpDesk::request(const RecordedRequest &request) const
{
    sayTimed(QStringLiteral("classroom help request from student %1 in lecture %2, answered %3")
                    .arg(shown(request.field(QStringLiteral("id"))), shown(request.field(QStringLiteral("courseSchedId"))),
                         QLatin1String(name(m_answer))));
    // Ok replies with an empty envelope and Busy with failure 1 and its text; None falls through
    // to the STATUS 2 reply below.
    switch (m_answer) {
    case Answer::Ok:
        return FakeReply::envelope(QJsonValue());
    case Answer::Busy:
        return FakeReply::failure(1, QStringLiteral("老师暂时无法回应"));
    case Answer::None:
        break;
    }
    // The app shows nothing at all for STATUS 2.
    return FakeReply::failure(2, QString());
}
