/*
 * Sends praise, delete and comment requests for a course note and handles their replies. start
 * builds each request through SchoolRequest::authPost with the action's path, the host's tag and
 * the note's id, and stores the note and the action as properties of that request. handleRequest
 * reads both back, shows the host's tip and runs the callback, so a reply never depends on what
 * the screen holds by then. indexOf and apply are static helpers a screen can call with the Result
 * to update its own list.
 */
#include "data/notes/NoteActions.h"

#include "core/CourseRecords.h"
#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "platform/TipsCenter.h"

namespace {

// The note and the action travel on the request under these names, so this object keeps no
// per-request state and repeated praises can be in flight together.
const char *const kNoteProperty = "actionNote";
const char *const kActionProperty = "noteAction";

// Each action maps to its path constant; the empty return after the switch is reached only for a
// value outside the enum.
QString pathOf(NoteActions::Action action)
{
    switch (action) {
    case NoteActions::Action::Praise:
        return NoteActions::kPraisePath;
    case NoteActions::Action::Delete:
        return NoteActions::kDeletePath;
    case NoteActions::Action::Comment:
        return NoteActions::kCommentPath;
    }
    return {};
}

QString successText(NoteActions::Action action)
{
    switch (action) {
    case NoteActions::Action::Praise:
        return QStringLiteral("操作成功");
    case NoteActions::Action::Delete:
        return QStringLiteral("删除成功");
    case NoteActions::Action::Comment:
        return QStringLiteral("评论成功");
    }
    return {};
}

} // namespace

NoteActions::NoteActions(Host host, QObject *caller, Done done) : QObject(caller), m_host(host), m_done(std::move(done))
{
}

// Only the lecture screen gives Comment a tag; every other host falls through to the second
// switch. For example, tag(Lecture, Praise) is 9533, tag(CourseNotes, Praise) is 9530 and
// tag(HomePage, Comment) is 0.
int NoteActions::tag(Host host, Action action)
{
    if (host == Host::Lecture) {
        switch (action) {
        case Action::Delete:
            return 9531;
        case Action::Comment:
            return 9532;
        case Action::Praise:
            return 9533;
        }
    }
    // The course-notes screen and the home page comment on the comment screen, not here.
    switch (action) {
    case Action::Delete:
        return 9529;
    case Action::Praise:
        return 9530;
    case Action::Comment:
        return 0;
    }
    return 0;
}

HttpRequest &NoteActions::start(Action action, const Record &note)
{
    HttpRequest &request = SchoolRequest::authPost(this, pathOf(action), tag(m_host, action))
                               .param(QStringLiteral("courseNoteId"), note.text(QStringLiteral("id")));
    // The reply reads the note back from here, not from whatever the screen has selected since the
    // tap.
    request.setProperty(kNoteProperty, QVariant::fromValue<Record>(note));
    request.setProperty(kActionProperty, int(action));
    return request;
}

void NoteActions::praise(const Record &note)
{
    // Every tap praises again, also while the last praise is on its way.
    start(Action::Praise, note).setRepeatable().send();
}

void NoteActions::remove(const Record &note)
{
    start(Action::Delete, note).send();
}

void NoteActions::comment(const Record &note, const QString &text)
{
    start(Action::Comment, note).param(QStringLiteral("content"), text).send();
}

int NoteActions::indexOf(const RecordList &notes, const Record &note)
{
    const QString id = note.text(QStringLiteral("id"));
    for (int i = 0; i < notes.size(); ++i) {
        const Record entry = notes.at(i);
        // An empty id never matches by id, so notes without ids are found only through sameAs.
        if (entry.sameAs(note) || (!id.isEmpty() && entry.text(QStringLiteral("id")) == id))
            return i;
    }
    return -1;
}

void NoteActions::apply(RecordList &notes, const Result &result)
{
    const int index = indexOf(notes, result.note);
    if (result.action == Action::Delete) {
        // A delete whose note is no longer in the list leaves the list unchanged.
        if (index >= 0)
            notes.removeAt(index);
    } else if (result.action == Action::Praise) {
        Record shown = index >= 0 ? notes.at(index) : result.note;
        RecordCounts::add(shown, QStringLiteral("praiseNum"), 1);
        Record sent = result.note;
        if (!sent.sameAs(shown))
            sent.set(QStringLiteral("praiseNum"), shown.text(QStringLiteral("praiseNum")));
    }
}

void NoteActions::handleRequest(HttpRequest &request)
{
    // The lecture screen names failures in a message tip and passes over an empty answer; the two
    // note lists name them in a failure tip and say that nothing was found.
    const bool lecture = m_host == Host::Lecture;
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert,
                                            lecture ? ServerFailure::MessageTip : ServerFailure::FailureTip, true});
    // This tip comes before the success check, so the note lists show it even when the handler
    // then returns without a success tip or callback.
    if (reply.kind == ReplyKind::NothingFound && !lecture)
        TipsCenter::instance().presentMessageTips(kNothingFoundText);
    if (!reply.isSuccess())
        return;
    // Rebuilt from the properties that start set on this same request.
    const Result result{Action(request.property(kActionProperty).toInt()), request.property(kNoteProperty).value<Record>()};
    // The home page has always said its outcomes in plain message tips.
    if (m_host == Host::HomePage)
        TipsCenter::instance().presentMessageTips(successText(result.action));
    else
        TipsCenter::instance().presentSuccessTips(successText(result.action));
    // Runs only for an accepted action, after its tip.
    if (m_done)
        m_done(result);
}
