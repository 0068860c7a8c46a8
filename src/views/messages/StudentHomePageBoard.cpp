/*
 * Builds a user's home page in two stages. createViews always draws the bar. For a pending friend
 * request it first fetches the requester's details, and that reply calls loadContent; for every
 * other type loadContent runs at once, building the header and the note list and starting the
 * pager when the notes may be shown. UI signals from the header, note cells and popups go through
 * handleSignal, and every server reply goes through handleRequest, which feeds note pages through
 * the ListPager into m_arrayNotes. NoteActions results come back through actionDone, and the
 * list's data-source methods read their rows from m_arrayNotes.
 */
#include "views/messages/StudentHomePageBoard.h"

#include "core/ReplyHandling.h"
#include "core/SceneNames.h"
#include "core/SchoolRequest.h"
#include "core/Session.h"
#include "data/messages/MessageDB.h"
#include "platform/AlertPopup.h"
#include "platform/SceneFactory.h"
#include "platform/ScreenStack.h"
#include "platform/TipsCenter.h"
#include "widgets/ListPager.h"
#include "widgets/PersonHeader.h"
#include "views/social/ClassNoteCell.h"
#include "views/social/ClassNoteLayout.h"

StudentHomePageBoard::StudentHomePageBoard(QWidget *parent)
    : BaseBoard(parent),
      m_actions(new NoteActions(NoteActions::Host::HomePage, this,
                                [this](const NoteActions::Result &result) { actionDone(result); }))
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        // Hidden on every appearance: the page draws its own bar in createViews.
        if (ScreenStack *own = stack())
            own->setNavBarHidden(true, true);
        // Counts changed on the comment screen show when the page comes back.
        if (m_myScrollView)
            m_myScrollView->reloadData();
    });
    // Every signal declared under kClass, from the header buttons, the note cells and the delete
    // popup, lands in handleSignal.
    onSignals(kClass, [this](const UiSignal &signal) { handleSignal(signal); });
}

StudentHomePageBoard::~StudentHomePageBoard() = default;

int StudentHomePageBoard::pageOffset() const
{
    // Zero until the pager exists, and it never exists when the notes are hidden.
    return m_pager ? m_pager->pageOffset() : 0;
}

void StudentHomePageBoard::createViews()
{
    PersonHeader::paintBackground(this);
    // The bar comes first whatever the type, so the page can always be left, even when the person's
    // details never arrive.
    m_bar = PersonHeader::makeBar(this, kClass, screenSize().width());
    // A pending request's page has no person yet, only the conversation row: the requester is
    // fetched by friendId, and the UserInfoTag reply stores the record and calls loadContent. The
    // message store is updated for the requester right away.
    if (m_type == PersonHeader::Pending) {
        const QString requester = m_dictMessage.text(QStringLiteral("friendId"));
        SchoolRequest::authPost(this, kUserInfoPath, UserInfoTag).param(QStringLiteral("userId"), requester).send();
        if (MessageDB *store = MessageDB::sharedInstance())
            store->updateFriendCountClear(requester);
        return;
    }
    loadContent();
}

void StudentHomePageBoard::loadContent()
{
    const int width = screenSize().width();
    m_header = new PersonHeader(m_dictUser, kClass, width);
    // The relation is worked out from the record and the type the page was opened with, and it
    // decides which buttons the header shows.
    m_type = PersonHeader::relationFor(m_dictUser, m_type);
    m_header->showButtons(m_type);

    m_myScrollView = new ListView(this);
    m_myScrollView->setFrameShape(QFrame::NoFrame);
    m_myScrollView->setAccessibleName(QStringLiteral("笔记"));
    // The list starts on the row just under the bar and fills the rest of the screen.
    const int top = m_bar->geometry().bottom() + 1;
    m_myScrollView->setGeometry(0, top, width, screenSize().height() - top);
    m_myScrollView->setHeaderWidget(m_header);
    m_myScrollView->setDataSource(this);
    m_myScrollView->show();

    const bool own = m_type == PersonHeader::Own;
    // Notes are fetched only on the signed-in user's own page or when the person's noteAuth flag
    // is set. Otherwise the alert shows, no pager is made, and the list keeps its header and zero
    // rows.
    if (own || m_dictUser.flag(QStringLiteral("noteAuth"))) {
        // The pager calls this for each page offset it wants. The request is sent here and handed
        // back so the pager can tell later whether a reply belongs to its current page.
        m_pager = new ListPager(m_myScrollView, kPageSize, [this](int offset) -> HttpRequest & {
            HttpRequest &request = SchoolRequest::authPost(this, kNotesPath, NotesTag)
                                           .param(QStringLiteral("pageOffset"), offset)
                                           .param(QStringLiteral("pageSize"), kPageSize)
                                           .param(QStringLiteral("userId"), m_dictUser.id());
            request.send();
            return request;
        }, this);
        m_pager->refresh();
        return;
    }
    // The wording depends on whether the person is already a friend.
    AlertPopup::showMessage(m_dictUser.friendStatus() ? QStringLiteral("该好友未公开笔记") : QStringLiteral("该用户未公开笔记"),
                            QStringLiteral("确定"), QString(), this);
}

void StudentHomePageBoard::refresh()
{
    if (m_pager)
        m_pager->refresh();
}

void StudentHomePageBoard::more()
{
    if (m_pager)
        m_pager->loadMore();
}

void StudentHomePageBoard::pushNamed(const QString &scene, const QList<QPair<const char *, QVariant>> &properties)
{
    SceneFactory::Inputs inputs;
    // Property names become QByteArray inputs for the scene factory.
    for (const auto &[name, value] : properties)
        inputs.append({QByteArray(name), value});
    Screen *screen = SceneFactory::make<Screen>(SceneFactory::kCode, scene, inputs);
    // Without a stack to push onto, the new screen is deleted rather than left without an owner.
    if (ScreenStack *own = stack(); own && screen)
        own->push(screen, true);
    else
        delete screen;
}

void StudentHomePageBoard::handleSignal(const UiSignal &signal)
{
    const QString &name = signal.name();
    // Read for every signal; it is only meaningful for the note signals below.
    const Record note = signal.object().value<Record>();
    if (name == NAVI_BACK) {
        if (ScreenStack *own = stack())
            own->pop(true);
    } else if (name == MESSAGE) {
        pushNamed(SceneNames::ChatBoard, {{"dictFriend", QVariant::fromValue<Record>(m_dictUser)}});
    } else if (name == REQUEST) {
        // askFriend asks for the remark first, and only then is the request sent. Its FriendTag
        // reply updates the header.
        PersonHeader::askFriend(this, m_dictUser, [this](const QString &remark) {
            SchoolRequest::authPost(this, kFriendPath, FriendTag)
                .param(QStringLiteral("acceptFriendsId"), m_dictUser.id())
                .param(QStringLiteral("remark"), remark)
                .send();
        });
    } else if (name == ACCEPT) {
        // Accepts the request by the conversation row's id. The ProcessTag reply shows the tip and
        // leaves the header with just the message button.
        SchoolRequest::authPost(this, kProcessPath, ProcessTag)
            .param(QStringLiteral("reqMsgId"), m_dictMessage.text(QStringLiteral("id")))
            .param(QStringLiteral("processType"), QStringLiteral("1"))
            .send();
        // The conversation becomes a friend's at once, whatever the reply says.
        if (MessageDB *store = MessageDB::sharedInstance())
            store->acceptFriendRequest(m_dictMessage.text(QStringLiteral("friendId")));
    } else if (name == REJECT) {
        // A rejection stays on this device: the requester is never told.
        if (MessageDB *store = MessageDB::sharedInstance())
            store->ignoreFriendRequest(m_dictMessage.text(QStringLiteral("friendId")));
        AlertPopup::showMessage(QStringLiteral("操作成功"), QStringLiteral("确定"), QString(), this);
        if (ScreenStack *own = stack())
            own->pop(true);
    } else if (name == DEL_NOTE) {
        // Nothing is deleted yet: the popup's second button sends DEL_CONFIRM with the same note
        // under kClass, which comes back into this method.
        m_dictSelNote = note;
        auto *alert = new AlertPopup(QString(), QStringLiteral("您确认删除此笔记？"), QStringLiteral("取消"),
                                     {QStringLiteral("删除")}, this);
        alert->setButtonSignal(1, kClass, DEL_CONFIRM, QVariant::fromValue(note));
        alert->open();
    } else if (name == DEL_CONFIRM) {
        m_dictSelNote = note;
        // The removal's result arrives later through actionDone.
        m_actions->remove(note);
    } else if (name == LIKE_NOTE) {
        m_dictSelNote = note;
        m_actions->praise(note);
    } else if (name == COMMENT) {
        m_dictSelNote = note;
        pushNamed(SceneNames::CommentListBoard, {{"type", 1}, {"dictNote", QVariant::fromValue(note)}});
    }
}

void StudentHomePageBoard::showFullImage(const RecordList &pics, RemoteImageView *view, int index)
{
    FullImageHost::openPhotoBrowser(this, pics, view, index);
}

// Replies ----------------------------------------------------------------------------------------------

void StudentHomePageBoard::handleRequest(HttpRequest &request)
{
    const bool page = request.tag() == NotesTag;
    // A page the pager no longer waits for is finished as failed once it completes, so its rows
    // are dropped. It returns before readReply, so a stale page shows no alert or tip.
    if (page && m_pager && !m_pager->isCurrent(request)) {
        // Overtaken by a refresh: its rows would land on the new first page.
        if (request.succeeded() || request.failed())
            m_pager->finish(request, true);
        return;
    }
    // Network failures show an alert and server failures a tip.
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::FailureTip, true});
    if (reply.kind == ReplyKind::InProgress)
        return;
    if (page && m_pager) {
        // NothingFound is not a failure for the pager: an empty page ends the list rather than
        // counting as an error.
        const bool failed = reply.kind != ReplyKind::Success && reply.kind != ReplyKind::NothingFound;
        const std::optional<int> offset = m_pager->finish(request, failed);
        // finish gives back the page's offset only when the pager accepts the page.
        if (offset && reply.isSuccess()) {
            // Offset 0 replaces the list, and any later offset appends. With ten notes shown, the
            // page at offset 10 adds rows 10 to 19.
            if (*offset == 0)
                m_arrayNotes.clear();
            for (const Record &note : reply.envelope.resultList())
                m_arrayNotes.append(note);
            // heightOfRow reads each note's "height" field, so the notes are measured before the
            // list reloads.
            ClassNoteLayout::measureAll(m_arrayNotes);
            m_myScrollView->reloadData();
        }
    }
    // Shown for any tag, and it ends the handling.
    if (reply.kind == ReplyKind::NothingFound) {
        TipsCenter::instance().presentMessageTips(kNothingFoundText);
        return;
    }
    if (!reply.isSuccess())
        return;
    switch (reply.tag) {
    case FriendTag:
        if (m_header)
            m_header->friendRequestAnswered(this, m_dictUser);
        break;
    case UserInfoTag:
        // Only the first details reply builds the page; a later one leaves the existing header and
        // list alone.
        if (!m_header) {
            m_dictUser = reply.envelope.resultRecord();
            loadContent();
        }
        break;
    case ProcessTag:
        TipsCenter::instance().presentMessageTips(QStringLiteral("添加成功"));
        if (m_header)
            m_header->showMessageOnly();
        break;
    default:
        break;
    }
}

void StudentHomePageBoard::actionDone(const NoteActions::Result &result)
{
    // The same result patches the array whatever the action, and the list is redrawn only once it
    // exists.
    NoteActions::apply(m_arrayNotes, result);
    if (m_myScrollView)
        m_myScrollView->reloadData();
}

// Rows -------------------------------------------------------------------------------------------------

int StudentHomePageBoard::numberOfRows(ListView *)
{
    return m_arrayNotes.size();
}

int StudentHomePageBoard::heightOfRow(ListView *, int row)
{
    // The stored height may be fractional, so it is rounded to whole pixels.
    return qRound(m_arrayNotes.at(row).number(QStringLiteral("height")));
}

QWidget *StudentHomePageBoard::widgetForRow(ListView *, int row, QWidget *reused)
{
    // A reused widget that is not a note cell is replaced by a new one.
    auto *cell = qobject_cast<ClassNoteCell *>(reused);
    if (!cell)
        cell = new ClassNoteCell();
    cell->setDictNote(m_arrayNotes.at(row));
    cell->setIsCourseNote(false);
    // The cell is handed this board, which handles its picture taps through showFullImage.
    cell->setBoard(this);
    cell->load();
    return cell;
}

void StudentHomePageBoard::didSelectRow(ListView *, int row)
{
    // Guards against a row the array no longer has.
    if (row < 0 || row >= m_arrayNotes.size())
        return;
    // The note screen is told it was entered from a user's home page.
    pushNamed(SceneNames::CourseNoteBoard, {{"dictCourseNote", QVariant::fromValue(m_arrayNotes.at(row))},
                                            {"isUserHomePageEnter", true}});
}
