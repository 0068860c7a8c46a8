#include "views/classroom/LectureNotes.h"

#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "platform/TipsCenter.h"
#include "views/classroom/ClassDetailBoard.h"
#include "views/classroom/ClassDetailCell.h"
#include "views/classroom/NoteRowLayout.h"

#include <cmath>

LectureNotes::LectureNotes(QWidget *screen, ListView *table) : QObject(screen), m_screen(screen), m_table(table)
{
    table->setDataSource(this);
}

QString LectureNotes::orderType() const
{
    return m_isHot ? QStringLiteral("hot") : QStringLiteral("time");
}

void LectureNotes::fetch(const Record &lecture)
{
    m_shownLecture = lecture.text(QStringLiteral("id"));
    SchoolRequest::authPost(this, ClassDetailBoard::kNotesPath, ClassDetailBoard::kNotesTag)
        .param(QStringLiteral("courseId"), lecture.text(QStringLiteral("courseId")))
        .param(QStringLiteral("courseSchedId"), m_shownLecture)
        .param(QStringLiteral("orderType"), orderType())
        .param(QStringLiteral("pageOffset"), QStringLiteral("0"))
        .param(QStringLiteral("pageSize"), QStringLiteral("100"))
        .send();
}

HttpRequest &LectureNotes::noteAction(const QString &path, int tag, const Record &note)
{
    m_selNote = note;
    HttpRequest &request = SchoolRequest::authPost(this, path, tag)
                               .param(QStringLiteral("courseNoteId"), note.text(QStringLiteral("id")));
    request.setProperty("note", QVariant::fromValue<Record>(note));
    return request;
}

void LectureNotes::praise(const Record &note)
{
    noteAction(ClassDetailBoard::kPraisePath, ClassDetailBoard::kPraiseTag, note).send();
}

void LectureNotes::remove(const Record &note)
{
    noteAction(ClassDetailBoard::kDeletePath, ClassDetailBoard::kDeleteTag, note).send();
}

void LectureNotes::comment(const Record &note, const QString &text)
{
    noteAction(ClassDetailBoard::kCommentPath, ClassDetailBoard::kCommentTag, note)
        .param(QStringLiteral("content"), text)
        .send();
}

void LectureNotes::reload()
{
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
    return int(std::ceil(m_notes.at(row).text(QStringLiteral("height")).toDouble()));
}

QWidget *LectureNotes::widgetForRow(ListView *, int row, QWidget *reused)
{
    auto *cell = qobject_cast<ClassDetailCell *>(reused);
    if (!cell) {
        cell = new ClassDetailCell;
        connect(cell, &ClassDetailCell::fullImageRequested, this, &LectureNotes::fullImageRequested);
    }
    cell->setDictNote(CourseNoteRecord(m_notes.at(row)));
    cell->setBoard(m_screen);
    cell->load();
    return cell;
}

int LectureNotes::indexOf(const Record &note) const
{
    const QString id = note.text(QStringLiteral("id"));
    for (int i = 0; i < m_notes.size(); ++i) {
        const Record entry = m_notes.at(i);
        if (entry.sameAs(note) || (!id.isEmpty() && entry.text(QStringLiteral("id")) == id))
            return i;
    }
    return -1;
}

void LectureNotes::handleRequest(HttpRequest &request)
{
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::MessageTip, true});
    if (reply.tag == ClassDetailBoard::kNotesTag && (reply.isSuccess() || reply.kind == ReplyKind::NothingFound))
        notesArrived(request, reply.envelope.resultList(), reply.isSuccess());
    else if (reply.isSuccess())
        actionArrived(request);
}

void LectureNotes::notesArrived(const HttpRequest &request, const RecordList &notes, bool found)
{
    // A reply for another lecture or the other order would show notes under the wrong heading.
    if (request.field(QStringLiteral("courseSchedId")) != m_shownLecture
        || request.field(QStringLiteral("orderType")) != orderType())
        return;
    if (found)
        NoteRowLayout::measureAll(notes);
    m_notes = found ? notes : RecordList();
    reload();
}

void LectureNotes::actionArrived(const HttpRequest &request)
{
    Record note = request.property("note").value<Record>();
    const int index = indexOf(note);
    switch (request.tag()) {
    case ClassDetailBoard::kDeleteTag:
        if (index >= 0)
            m_notes.removeAt(index);
        reload();
        TipsCenter::instance().presentSuccessTips(QStringLiteral("删除成功"));
        break;
    case ClassDetailBoard::kCommentTag:
        emit commented();
        TipsCenter::instance().presentSuccessTips(QStringLiteral("评论成功"));
        break;
    case ClassDetailBoard::kPraiseTag: {
        // The list may have been fetched again since: its copy of the note is the one shown.
        Record shown = index >= 0 ? m_notes.at(index) : note;
        shown.set(QStringLiteral("praiseNum"), QString::number(shown.integer(QStringLiteral("praiseNum")) + 1));
        if (!note.sameAs(shown))
            note.set(QStringLiteral("praiseNum"), shown.text(QStringLiteral("praiseNum")));
        reload();
        TipsCenter::instance().presentSuccessTips(QStringLiteral("操作成功"));
        break;
    }
    default:
        break;
    }
}
