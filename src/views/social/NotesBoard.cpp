/*
 * Shows a paged list of notices. createViews builds a ListView with this board as its data source,
 * plus a ListPager that calls getNoteList for each page offset. handleRequest lets the pager judge
 * each reply: the pager ends stale requests and hands back the offset of an accepted page.
 * pageArrived then merges that page, caching each record's measured height so that heightOfRow and
 * the cell read the same value. Selecting a row pushes the notice's detail scene by its id.
 */
#include "views/social/NotesBoard.h"

#include "core/ReplyHandling.h"
#include "core/SceneNames.h"
#include "core/SchoolRequest.h"
#include "platform/SceneFactory.h"
#include "platform/ScreenStack.h"
#include "platform/TipsCenter.h"
#include "views/social/NotesCell.h"
#include "widgets/ListPager.h"

#include <cmath>

namespace {
// Record field names: kHeight is the cached row height that pageArrived writes and heightOfRow
// reads back.
const QString kCount = QStringLiteral("visitCount");
const QString kHeight = QStringLiteral("height");
}

NotesBoard::NotesBoard(QWidget *parent) : BaseBoard(parent)
{
    // The views are built on the CREATE_VIEWS event, not in the constructor.
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    // Coming back from a notice: its card shows the reader it has just gained; nothing is asked.
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        if (ScreenStack *own = stack())
            own->setNavBarHidden(false, false);
        if (m_myScrollView)
            m_myScrollView->reloadData();
    });
    // Any popup is taken down when the board leaves the screen.
    onEvent(WILL_DISAPPEAR, [this](const UiSignal &) { removePopupView(); });
}

void NotesBoard::createViews()
{
    showNaviBar();
    setTitle(QStringLiteral("通知"));
    showMenuBtn();
    const QSize screen = screenSize();
    m_myScrollView = new ListView(this);
    // The list fills the screen less the tab bar and the top bars: for example, 667 - 50 - 64 =
    // 553.
    m_myScrollView->setGeometry(0, 0, screen.width(), screen.height() - kTabbarHeight - kBarsHeight);
    m_myScrollView->setFrameShape(QFrame::NoFrame);
    m_myScrollView->viewport()->setAutoFillBackground(false);
    m_myScrollView->setAccessibleName(QStringLiteral("通知"));
    m_myScrollView->setDataSource(this);
    m_myScrollView->show();
    // The factory returns the request it has already sent, so the pager can later tell which
    // replies are its own and which is current.
    m_pager = new ListPager(m_myScrollView, kPageSize, [this](int offset) -> HttpRequest & { return getNoteList(offset); },
                            this);
    // Asks for the first page as soon as the views exist.
    m_pager->refresh();
}

int NotesBoard::pageOffset() const
{
    return m_pager ? m_pager->pageOffset() : 0;
}

void NotesBoard::refresh()
{
    if (m_pager)
        m_pager->refresh();
}

void NotesBoard::more()
{
    if (m_pager)
        m_pager->loadMore();
}

HttpRequest &NotesBoard::getNoteList(int offset)
{
    // Sent before it is returned, so the pager always receives a request that is already in
    // flight.
    HttpRequest &request = SchoolRequest::authPost(this, kListPath, kListTag);
    request.param(QStringLiteral("pageOffset"), offset);
    request.param(QStringLiteral("pageSize"), kPageSize);
    request.send();
    return request;
}

void NotesBoard::handleRequest(HttpRequest &request)
{
    // Replies the pager didn't start are not for this list.
    if (!m_pager || !m_pager->owns(request))
        return;
    const HttpRequest::State state = request.state();
    // Only a final state lets the pager end a stale request, since one still running will report
    // again.
    const bool final = state == HttpRequest::State::Succeeded || state == HttpRequest::State::Failed
                       || state == HttpRequest::State::Cancelled;
    if (!m_pager->isCurrent(request)) {
        // Overtaken by a refresh: its rows would land on the new first page, its failure is old news.
        if (final)
            m_pager->finish(request, true);
        return;
    }
    // Server failures stay silent here, while a network failure raises an alert.
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::Silent, false});
    if (reply.kind == ReplyKind::InProgress)
        return;
    // An empty answer counts as read, not as failed, when the pager is told how the page went.
    const bool read = reply.isSuccess() || reply.kind == ReplyKind::NothingFound;
    // No offset means the pager has nothing for the list to show.
    const std::optional<int> offset = m_pager->finish(request, !read);
    if (!offset)
        return;
    if (reply.kind == ReplyKind::NothingFound)
        TipsCenter::instance().presentMessageTips(kNothingFoundText);
    else if (reply.isSuccess())
        pageArrived(*offset, reply.envelope.resultList());
}

void NotesBoard::pageArrived(int offset, const RecordList &notes)
{
    // Offset 0 is a refresh and replaces the list; any other offset appends.
    if (offset == 0)
        m_arrayNotes.clear();
    for (Record notice : notes) {
        // The height is stored as text and read back as a number by both heightOfRow and the
        // cell's layout.
        notice.set(kHeight, QString::asprintf("%f", NotesCell::heightFor(notice)));
        m_arrayNotes.append(notice);
    }
    m_myScrollView->reloadData();
    if (notes.isEmpty())
        TipsCenter::instance().presentMessageTips(kNothingFoundText);
}

int NotesBoard::numberOfRows(ListView *)
{
    return m_arrayNotes.size();
}

int NotesBoard::heightOfRow(ListView *, int row)
{
    // Rounds up so a fractional height never cuts the card short; 133.0 stays 133.
    return int(std::ceil(m_arrayNotes.at(row).number(kHeight)));
}

QString NotesBoard::kindOfRow(ListView *, int)
{
    return NotesCell::kReuseIdentifier;
}

QWidget *NotesBoard::widgetForRow(ListView *, int row, QWidget *reused)
{
    // A reused widget of another type is not used; a new cell is made instead.
    auto *cell = qobject_cast<NotesCell *>(reused);
    if (!cell)
        cell = new NotesCell;
    cell->setDictNote(m_arrayNotes.at(row));
    return cell;
}

void NotesBoard::didSelectRow(ListView *, int row)
{
    // Rows outside the list do nothing.
    if (row < 0 || row >= m_arrayNotes.size())
        return;
    Record notice = m_arrayNotes.at(row);
    notice.set(kCount, QString::asprintf("%d", notice.integer(kCount) + 1));
    m_myScrollView->reloadData();
    SceneFactory::pushOnRoot(SceneNames::NotesDetailBoard, {{"strId", notice.text(QStringLiteral("id"))}});
}
