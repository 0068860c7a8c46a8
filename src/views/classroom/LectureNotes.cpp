/*
 * Holds the notes of the lecture screen's current lecture and feeds them to its table. fetch
 * records the lecture id and posts the notes request with the current orderType. handleRequest
 * reads each reply, and notesArrived shows it only when isLatest finds that the request's
 * courseSchedId and orderType still match m_shownLecture and m_isHot. Praise, delete and comment
 * go through NoteActions, which calls actionDone: a comment only emits commented, and any other
 * result is applied to m_notes before the table reloads.
 */
#include "views/classroom/LectureNotes.h"

#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "views/classroom/ClassDetailBoard.h"
#include "views/classroom/ClassDetailCell.h"
#include "views/classroom/NoteRowLayout.h"

#include <cmath>

LectureNotes::LectureNotes(QWidget *screen, ListView *table)
    : QObject(screen), m_screen(screen),
      m_actions(new NoteActions(NoteActions::Host::Lecture, this,
                                [this](const NoteActions::Result &result) { actionDone(result); })),
      m_table(table)
{
    // Rows come from m_notes, which stays empty until the first notes reply is shown.
    table->setDataSource(this);
}

QString LectureNotes::orderType() const
{
    // The same text is sent with the request and compared in isLatest, so calling setHot while a
    // reply is on its way makes that reply stale.
    return m_isHot ? QStringLiteral("hot") : QStringLiteral("time");
}

void LectureNotes::fetch(const Record &lecture)
{
    // Set before sending, so from now on a reply for any earlier lecture fails isLatest.
    m_shownLecture = lecture.text(QStringLiteral("id"));
    SchoolRequest::authPost(this, ClassDetailBoard::kNotesPath, ClassDetailBoard::kNotesTag)
        .param(QStringLiteral("courseId"), lecture.text(QStringLiteral("courseId")))
        .param(QStringLiteral("courseSchedId"), m_shownLecture)
        .param(QStringLiteral("orderType"), orderType())
        .param(QStringLiteral("pageOffset"), QStringLiteral("0"))
        .param(QStringLiteral("pageSize"), QStringLiteral("100"))
        .send();
}

void LectureNotes::keepShown(const Record &lecture, bool hot)
{
    // Nothing is sent: this only rewinds the two values that isLatest compares.
    m_shownLecture = lecture.text(QStringLiteral("id"));
    m_isHot = hot;
}

void LectureNotes::praise(const Record &note)
{
    // Stored before the action starts, so selNote names this note while its reply is outstanding.
    m_selNote = note;
    m_actions->praise(note);
}

void LectureNotes::remove(const Record &note)
{
    m_selNote = note;
    m_actions->remove(note);
}

void LectureNotes::comment(const Record &note, const QString &text)
{
    m_selNote = note;
    m_actions->comment(note, text);
}

void LectureNotes::reload()
{
    // m_table is a QPointer, so once the table is destroyed this becomes a no-op.
    if (!m_table)
        return;
    m_reloading = true;
    m_table->reloadData();
    m_reloading = false;
}

int LectureNotes::numberOfRows(ListView *)
{
    return m_notes.size();
}

int LectureNotes::heightOfRow(ListView *, int row)
{
    // The height is stored on each note by NoteRowLayout::measureAll in notesArrived; rounding up
    // keeps a fraction, e.g. 120.2 gives 121, from clipping the cell.
    return int(std::ceil(m_notes.at(row).text(QStringLiteral("height")).toDouble()));
}

QWidget *LectureNotes::widgetForRow(ListView *, int row, QWidget *reused)
{
    auto *cell = qobject_cast<ClassDetailCell *>(reused);
    if (!cell) {
        cell = new ClassDetailCell;
        // Connected only when the cell is created, so a reused cell does not forward the signal
        // twice.
        connect(cell, &ClassDetailCell::fullImageRequested, this, &LectureNotes::fullImageRequested);
    }
    cell->setDictNote(CourseNoteRecord(m_notes.at(row)));
    cell->setBoard(m_screen);
    cell->load();
    return cell;
}

void LectureNotes::handleRequest(HttpRequest &request)
{
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::MessageTip, true});
    if (reply.tag != ClassDetailBoard::kNotesTag)
        return;
    // NothingFound clears the rows to none and still emits shown; a transport failure signals
    // unreachable only for the latest fetch.
    if (reply.isSuccess() || reply.kind == ReplyKind::NothingFound)
        notesArrived(request, reply.envelope.resultList(), reply.isSuccess());
    else if (reply.kind == ReplyKind::TransportFailed && isLatest(request))
        emit unreachable();
}

bool LectureNotes::isLatest(const HttpRequest &request) const
{
    return request.field(QStringLiteral("courseSchedId")) == m_shownLecture
           && request.field(QStringLiteral("orderType")) == orderType();
}

void LectureNotes::notesArrived(const HttpRequest &request, const RecordList &notes, bool found)
{
    // A reply for another lecture or the other order would show notes under the wrong heading.
    if (!isLatest(request))
        return;
    if (found)
        NoteRowLayout::measureAll(notes);
    m_notes = found ? notes : RecordList();
    reload();
    emit shown();
}

void LectureNotes::actionDone(const NoteActions::Result &result)
{
    if (result.action == NoteActions::Action::Comment) {
        emit commented();
        return;
    }
    // The result edits m_notes in place, and the reload redraws the changed row.
    NoteActions::apply(m_notes, result);
    reload();
}
