#pragma once

#include "platform/HttpRequest.h"
#include "platform/Record.h"

#include <QObject>

#include <functional>

// The school's actions on a course note: praise it, delete it (one's own), comment on it. The lecture
// screen, the course-notes screen and a person's home page send them through one of these, which the
// screen owns: a closed screen takes its requests and its callback with it. Each reply acts on the note
// its request named, whatever was tapped since; the tip that a success shows is said here, in the
// screen's own kind.
class NoteActions : public QObject, public RequestResponder
{
    Q_OBJECT
public:
    // The screens that send note actions; each has its own tags, tip kind and failure variant.
    enum class Host { Lecture, CourseNotes, HomePage };
    enum class Action { Praise, Delete, Comment };

    static inline const QString kPraisePath = QStringLiteral("app/course/add_note_praise.action");
    static inline const QString kDeletePath = QStringLiteral("app/course/del_course_note.action");
    static inline const QString kCommentPath = QStringLiteral("app/course/add_course_note_comment.action");

    struct Result
    {
        Action action = Action::Praise;
        Record note;   // the note the request was sent for
    };
    // Runs once for each action the school accepted, after its tip.
    using Done = std::function<void(const Result &result)>;

    // caller owns the actions; done runs only while it lives.
    NoteActions(Host host, QObject *caller, Done done);

    void praise(const Record &note);
    void remove(const Record &note);
    void comment(const Record &note, const QString &text);

    // The request tag of an action as the host sends it; 0 for an action the host does not offer.
    static int tag(Host host, Action action);

    // Where the note stands in a list: the same record, else the same id (a refresh since may hold it
    // as a new record); -1 when absent.
    static int indexOf(const RecordList &notes, const Record &note);
    // What an accepted praise or delete does to the list shown: the shown copy loses its row or counts
    // one more praise, and the note the request named, when it is another record, follows its count.
    static void apply(RecordList &notes, const Result &result);

    void handleRequest(HttpRequest &request) override;

private:
    HttpRequest &start(Action action, const Record &note);

    Host m_host;
    Done m_done;
};
