/*
 * Shows one course's notes a page at a time and carries out what their rows ask for. A ListPager
 * drives paging: it calls fetch for each offset. handleRequest passes on only the pager's own
 * replies, lets finish decide which offset each one fills, and hands successful pages to
 * pageArrived, which appends them and re-measures every row. Delete and praise go through
 * NoteActions, whose callback actionDone updates the held notes and redraws. The cells are given
 * this board and send DEL_NOTE, LIKE_NOTE and COMMENT under kClass.
 */
#include "views/social/CourseNoteBoard.h"

#include "core/FaceText.h"
#include "core/ReplyHandling.h"
#include "core/SceneNames.h"
#include "core/SchoolRequest.h"
#include "core/Session.h"
#include "platform/SceneFactory.h"
#include "platform/ScreenStack.h"
#include "platform/TextLabel.h"
#include "platform/TipsCenter.h"
#include "views/social/ClassNoteCell.h"
#include "views/social/ClassNoteLayout.h"
#include "widgets/BaseLabel.h"
#include "widgets/ListPager.h"
#include "widgets/NoteRowParts.h"

#include <cmath>

CourseNoteBoard::CourseNoteBoard(QWidget *parent)
    : BaseBoard(parent),
      m_actions(new NoteActions(NoteActions::Host::CourseNotes, this,
                                [this](const NoteActions::Result &result) { actionDone(result); }))
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        if (ScreenStack *own = stack())
            own->setNavBarHidden(false, true);
        // The comment screen rewrites commentNum in the shared notes.
        if (m_myScrollView)
            m_myScrollView->reloadData();
    });
    onSignals(kClass, [this](const UiSignal &signal) {
        const Record note = signal.object().value<Record>();
        if (signal.name() == DEL_NOTE) {
            // The note is remembered before the action starts; in this code only the dictSelNote
            // accessor reads it.
            m_dictSelNote = note;
            m_actions->remove(note);
        } else if (signal.name() == LIKE_NOTE) {
            m_dictSelNote = note;
            m_actions->praise(note);
        } else if (signal.name() == COMMENT)
            openComments(note);
    });
}

int CourseNoteBoard::pageOffset() const
{
    // Zero until createViews has made the pager.
    return m_pager ? m_pager->pageOffset() : 0;
}

void CourseNoteBoard::createViews()
{
    showNaviBar();
    showBackBtn();
    setTitle(QStringLiteral("我的笔记"));
    const QSize screen = screenSize();

    m_header = BaseLabel::initLabel(QStringLiteral("      %1").arg(m_dictCourseNote.text(QStringLiteral("courseName"))),
                                    FaceText::systemFont(16), Qt::black, Qt::AlignLeft | Qt::AlignVCenter, this);
    m_header->setNumberOfLines(1);
    m_header->setAutoFillBackground(true);
    QPalette palette = m_header->palette();
    palette.setColor(QPalette::Window, QColor(230, 230, 230));
    m_header->setPalette(palette);
    m_header->setGeometry(0, 0, screen.width(), kHeaderHeight);

    m_myScrollView = new ListView(this);
    m_myScrollView->setGeometry(0, kHeaderHeight, screen.width(), screen.height() - kBarsHeight - kHeaderHeight);
    m_myScrollView->setFrameShape(QFrame::NoFrame);
    m_myScrollView->setAutoFillBackground(false);
    m_myScrollView->viewport()->setAutoFillBackground(false);
    m_myScrollView->setDataSource(this);
    // The pager gets back the request that fetch sent, so it can recognise that request's reply
    // later in handleRequest.
    m_pager = new ListPager(m_myScrollView, kPageSize, [this](int offset) -> HttpRequest & { return fetch(offset); }, this);
    m_pager->refresh();
}

int CourseNoteBoard::fetchTag() const
{
    const bool own = Session::isSignedInUser(m_dictCourseNote.text(QStringLiteral("userId")));
    // The own-notes tag is used only when the screen was opened from a home page and the course's
    // userId is the signed-in user; both tags go to the same path with the same fields.
    return m_isUserHomePageEnter && own ? kOwnNotesTag : kNotesTag;
}

HttpRequest &CourseNoteBoard::fetch(int offset)
{
    HttpRequest &request = SchoolRequest::authPost(this, kNotesPath, fetchTag())
                               .param(QStringLiteral("pageOffset"), offset)
                               .param(QStringLiteral("pageSize"), kPageSize)
                               .param(QStringLiteral("courseId"), m_dictCourseNote.text(QStringLiteral("courseId")));
    request.send();
    return request;
}

void CourseNoteBoard::openComments(const Record &note)
{
    m_dictSelNote = note;
    // The keys must match CommentListBoard's property names, type and dictNote; type 1 makes that
    // screen show a note's comments.
    SceneFactory::pushOnRoot(SceneNames::CommentListBoard,
                             {{"type", 1}, {"dictNote", QVariant::fromValue<Record>(note)}});
}

void CourseNoteBoard::showFullImage(const RecordList &pics, RemoteImageView *imgV, int index)
{
    FullImageHost::openPhotoBrowser(this, pics, imgV, index);
}

void CourseNoteBoard::handleRequest(HttpRequest &request)
{
    // Requests the pager did not issue are ignored here.
    if (!m_pager || !m_pager->owns(request))
        return;
    // A page overtaken by a refresh says nothing: its list is gone.
    const bool current = m_pager->isCurrent(request);
    const ReplyStyle style = current ? ReplyStyle{TransportFailure::NetworkAlert, ServerFailure::FailureTip, true}
                                     : ReplyStyle{TransportFailure::Silent, ServerFailure::Silent, false};
    const Reply reply = readReply(request, style);
    // A reply still in progress returns before finish, so the pager is not yet told about this
    // request.
    if (reply.kind == ReplyKind::InProgress)
        return;
    if (current && reply.kind == ReplyKind::NothingFound)
        TipsCenter::instance().presentMessageTips(kNothingFoundText);
    // Nothing found counts as not failed, so finish is told the page did not fail, though only a
    // successful reply adds rows.
    const bool failed = !reply.isSuccess() && reply.kind != ReplyKind::NothingFound;
    const std::optional<int> offset = m_pager->finish(request, failed);
    if (offset && reply.isSuccess())
        pageArrived(*offset, reply.envelope.resultList());
}

void CourseNoteBoard::pageArrived(int offset, const RecordList &notes)
{
    // Offset 0 is a fresh first page and replaces what was held; later offsets append.
    if (offset == 0)
        m_arrayNotes = RecordList();
    for (const Record &note : notes)
        m_arrayNotes.append(note);
    // Every held note is re-measured, not only the new page, so each row's stored height follows
    // ClassNoteLayout.
    ClassNoteLayout::measureAll(m_arrayNotes);
    m_myScrollView->reloadData();
}

void CourseNoteBoard::actionDone(const NoteActions::Result &result)
{
    NoteActions::apply(m_arrayNotes, result);
    if (m_myScrollView)
        m_myScrollView->reloadData();
}

int CourseNoteBoard::numberOfRows(ListView *)
{
    return m_arrayNotes.size();
}

int CourseNoteBoard::heightOfRow(ListView *, int row)
{
    // Example: a stored height of "143.5" gives a 144-point row.
    return int(std::ceil(m_arrayNotes.at(row).text(QStringLiteral("height")).toDouble()));
}

QWidget *CourseNoteBoard::widgetForRow(ListView *, int row, QWidget *reused)
{
    auto *cell = qobject_cast<ClassNoteCell *>(reused);
    if (!cell)
        cell = new ClassNoteCell;
    cell->setDictNote(CourseNoteRecord(m_arrayNotes.at(row)));
    // The note, the flag and the board are set again on each reuse, before load reads them.
    cell->setIsCourseNote(true);
    cell->setCourseNoteBoard(this);
    cell->load();
    return cell;
}
