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

CourseNoteBoard::CourseNoteBoard(QWidget *parent) : BaseBoard(parent)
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
        if (signal.name() == DEL_NOTE)
            noteAction(kDeletePath, kDeleteTag, note);
        else if (signal.name() == LIKE_NOTE)
            noteAction(kPraisePath, kPraiseTag, note);
        else if (signal.name() == COMMENT)
            openComments(note);
    });
}

int CourseNoteBoard::pageOffset() const
{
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
    m_pager = new ListPager(m_myScrollView, kPageSize, [this](int offset) -> HttpRequest & { return fetch(offset); }, this);
    m_pager->refresh();
}

int CourseNoteBoard::fetchTag() const
{
    const bool own = Session::isSignedInUser(m_dictCourseNote.text(QStringLiteral("userId")));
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

void CourseNoteBoard::noteAction(const QString &path, int tag, const Record &note)
{
    m_dictSelNote = note;
    HttpRequest &request = SchoolRequest::authPost(this, path, tag)
                               .param(QStringLiteral("courseNoteId"), note.text(QStringLiteral("id")));
    // The reply acts on the note it was sent for, whatever was tapped since.
    request.setProperty("note", QVariant::fromValue<Record>(note));
    request.send();
}

void CourseNoteBoard::openComments(const Record &note)
{
    m_dictSelNote = note;
    SceneFactory::pushOnRoot(SceneNames::CommentListBoard,
                             {{"type", 1}, {"dictNote", QVariant::fromValue<Record>(note)}});
}

void CourseNoteBoard::showFullImage(const RecordList &pics, RemoteImageView *imgV, int index)
{
    FullImageHost::openPhotoBrowser(this, pics, imgV, index);
}

void CourseNoteBoard::handleRequest(HttpRequest &request)
{
    const bool page = m_pager && m_pager->owns(request);
    // A page overtaken by a refresh says nothing: its list is gone.
    const bool current = !page || m_pager->isCurrent(request);
    const ReplyStyle style = current ? ReplyStyle{TransportFailure::NetworkAlert, ServerFailure::FailureTip, true}
                                     : ReplyStyle{TransportFailure::Silent, ServerFailure::Silent, false};
    const Reply reply = readReply(request, style);
    if (reply.kind == ReplyKind::InProgress)
        return;
    if (current && reply.kind == ReplyKind::NothingFound)
        TipsCenter::instance().presentMessageTips(kNothingFoundText);
    if (page) {
        const bool failed = !reply.isSuccess() && reply.kind != ReplyKind::NothingFound;
        const std::optional<int> offset = m_pager->finish(request, failed);
        if (offset && reply.isSuccess())
            pageArrived(*offset, reply.envelope.resultList());
        return;
    }
    if (reply.isSuccess())
        actionArrived(request);
}

void CourseNoteBoard::pageArrived(int offset, const RecordList &notes)
{
    if (offset == 0)
        m_arrayNotes = RecordList();
    for (const Record &note : notes)
        m_arrayNotes.append(note);
    ClassNoteLayout::measureAll(m_arrayNotes);
    m_myScrollView->reloadData();
}

int CourseNoteBoard::indexOf(const Record &note) const
{
    const QString id = note.text(QStringLiteral("id"));
    for (int i = 0; i < m_arrayNotes.size(); ++i) {
        const Record entry = m_arrayNotes.at(i);
        if (entry.sameAs(note) || (!id.isEmpty() && entry.text(QStringLiteral("id")) == id))
            return i;
    }
    return -1;
}

void CourseNoteBoard::actionArrived(const HttpRequest &request)
{
    Record note = request.property("note").value<Record>();
    const int index = indexOf(note);
    if (request.tag() == kDeleteTag) {
        TipsCenter::instance().presentSuccessTips(QStringLiteral("删除成功"));
        if (index >= 0)
            m_arrayNotes.removeAt(index);
        m_myScrollView->reloadData();
    } else if (request.tag() == kPraiseTag) {
        TipsCenter::instance().presentSuccessTips(QStringLiteral("操作成功"));
        // A refresh since may hold the note as a new record: the shown one counts, the sent one follows.
        Record shown = index >= 0 ? m_arrayNotes.at(index) : note;
        RecordCounts::add(shown, QStringLiteral("praiseNum"), 1);
        if (!note.sameAs(shown))
            note.set(QStringLiteral("praiseNum"), shown.text(QStringLiteral("praiseNum")));
        m_myScrollView->reloadData();
    }
}

int CourseNoteBoard::numberOfRows(ListView *)
{
    return m_arrayNotes.size();
}

int CourseNoteBoard::heightOfRow(ListView *, int row)
{
    return int(std::ceil(m_arrayNotes.at(row).text(QStringLiteral("height")).toDouble()));
}

QWidget *CourseNoteBoard::widgetForRow(ListView *, int row, QWidget *reused)
{
    auto *cell = qobject_cast<ClassNoteCell *>(reused);
    if (!cell)
        cell = new ClassNoteCell;
    cell->setDictNote(CourseNoteRecord(m_arrayNotes.at(row)));
    cell->setIsCourseNote(true);
    cell->setCourseNoteBoard(this);
    cell->load();
    return cell;
}
