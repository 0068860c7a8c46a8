/*
 * Shows the school's public accounts as rows of a ListView for which this view is the data source,
 * and sends follow and unfollow requests for them. loadContent builds the list once and calls
 * refresh, which posts the list request and keeps a pointer to it. handleRequest takes every
 * reply, drops an answer to an older list request, and otherwise replaces m_arrayPublic and
 * reloads the rows. Row buttons reach receiveUiSignal and go to follow, unfollow or publish; a
 * follow or unfollow reply finds its row again by the id it was sent with and sets the followed
 * field. Selecting a row pushes the account's profile scene.
 */
#include "views/social/SchoolPublicView.h"

#include "core/ReplyHandling.h"
#include "core/SceneNames.h"
#include "core/SchoolRequest.h"
#include "platform/Logging.h"
#include "platform/SceneFactory.h"
#include "platform/UserAction.h"
#include "views/social/SchoolPublicCell.h"
#include "widgets/ListTexts.h"

#include <QResizeEvent>

namespace {

const QString kIdKey = QStringLiteral("id");
const QString kPublicOrgId = QStringLiteral("publicOrgId");
// The field that fansChanged sets to "1" after a follow and "0" after an unfollow.
const QString kFollowedKey = QStringLiteral("inPublicOrgStatus");

// The service may break its lines anywhere, inside strings too: every CR and LF goes before parsing.
QByteArray withoutLineBreaks(QByteArray body)
{
    body.removeIf([](char c) { return c == '\r' || c == '\n'; });
    return body;
}

} // namespace

SchoolPublicView::SchoolPublicView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("SchoolPublicView { background: white; }"));
}

void SchoolPublicView::loadContent()
{
    // A second call does nothing, so the list and its pull-to-refresh hook are set up only once.
    if (m_myTableView)
        return;
    m_myTableView = new ListView(this);
    m_myTableView->setGeometry(rect());
    m_myTableView->setFrameShape(QFrame::NoFrame);
    m_myTableView->setAccessibleName(QStringLiteral("校园公众号"));
    m_myTableView->setDataSource(this);
    ListTexts::addPullToRefresh(m_myTableView, [this] { refresh(); });
    m_myTableView->show();
    refresh();
}

void SchoolPublicView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_myTableView)
        m_myTableView->setGeometry(rect());
}

void SchoolPublicView::refresh()
{
    // Asking the list afresh is paging, also when a press asks for it: the latest list request is the
    // one whose answer shows, so it must go.
    const UserAction::Suspend paging;
    HttpRequest &request = SchoolRequest::authPost(this, kListPath, kListTag);
    // Kept so handleRequest can tell this reply from an older list request's; the QPointer turns
    // null once the request object is destroyed.
    m_listRequest = &request;
    request.send();
}

void SchoolPublicView::follow(const PublicAccountRecord &account)
{
    sendFans(account, kFollowTag);
}

void SchoolPublicView::unfollow(const PublicAccountRecord &account)
{
    sendFans(account, kUnfollowTag);
}

void SchoolPublicView::sendFans(const PublicAccountRecord &account, int tag)
{
    // Remembers the last account acted on, whether or not its request later succeeds.
    m_dictPublic = account;
    // fansType is "1" to follow and "2" to stop following; the account id goes as publicOrgId,
    // which fansChanged reads back from the request.
    SchoolRequest::authPost(this, kFansPath, tag)
        .param(QStringLiteral("fansType"), tag == kFollowTag ? QStringLiteral("1") : QStringLiteral("2"))
        .param(kPublicOrgId, account.id())
        .send();
}

void SchoolPublicView::publish(const PublicAccountRecord &account)
{
    SceneFactory::pushOnRoot(SceneNames::PublishBoard, {{"dictPublic", QVariant::fromValue<Record>(account)}});
}

bool SchoolPublicView::receiveUiSignal(const UiSignal &signal)
{
    // Signals of other classes are left for other receivers; any name of this class counts as
    // handled, even one that matches none of the three.
    if (signal.declaringClass() != kClass)
        return false;
    const PublicAccountRecord account(signal.object().value<Record>());
    if (signal.name() == ATTENTION)
        follow(account);
    else if (signal.name() == CANCEL)
        unfollow(account);
    else if (signal.name() == PUBLISH)
        publish(account);
    return true;
}

void SchoolPublicView::handleRequest(HttpRequest &request)
{
    const bool isList = request.tag() == kListTag;
    const HttpRequest::State state = request.state();
    // Any finished list request stops the pull-to-refresh spinner, a stale one too, before its
    // reply is checked.
    const bool ended = state == HttpRequest::State::Succeeded || state == HttpRequest::State::Failed
                       || state == HttpRequest::State::Cancelled;
    if (isList && ended && m_myTableView)
        m_myTableView->endRefreshing();
    if (request.state() != HttpRequest::State::Succeeded) {
        // Alerts a transport failure; the rows stay as they are.
        readReply(request, {TransportFailure::NetworkAlert, ServerFailure::Silent, false});
        return;
    }
    const QByteArray body = withoutLineBreaks(request.body());
    // An empty body ends the handling with no alert.
    if (body.isEmpty())
        return;
    Logging::logReply(request.url().path(), body);
    const ReplyEnvelope envelope = ReplyEnvelope::parse(body);
    // A reply the service marks unsuccessful changes nothing, silently.
    if (!envelope.isSuccess())
        return;
    if (isList) {
        // A refresh overtakes the list asked before it.
        if (&request != m_listRequest)
            return;
        m_arrayPublic = envelope.resultList();
        if (m_myTableView)
            m_myTableView->reloadData();
    } else if (request.tag() == kFollowTag || request.tag() == kUnfollowTag) {
        fansChanged(request);
    }
}

int SchoolPublicView::indexOf(const QString &accountId) const
{
    // An empty id matches no row, even a row whose own id is empty.
    if (accountId.isEmpty())
        return -1;
    // Linear scan; the first row with that id wins, so with a duplicate id only the first row is
    // ever found.
    for (int i = 0; i < m_arrayPublic.size(); ++i) {
        if (m_arrayPublic.at(i).text(kIdKey) == accountId)
            return i;
    }
    return -1;
}

void SchoolPublicView::fansChanged(const HttpRequest &request)
{
    // The account the request was sent for, wherever it stands now: the rows may have been fetched
    // again or followed elsewhere since.
    const int row = indexOf(request.field(kPublicOrgId));
    if (row < 0)
        return;
    Record account = m_arrayPublic.at(row);
    account.set(kFollowedKey, request.tag() == kFollowTag ? QStringLiteral("1") : QStringLiteral("0"));
    if (m_myTableView)
        m_myTableView->reloadData();
}

SchoolPublicCell *SchoolPublicView::cellAt(int row) const
{
    return m_myTableView ? qobject_cast<SchoolPublicCell *>(m_myTableView->rowWidget(row)) : nullptr;
}

int SchoolPublicView::numberOfRows(ListView *)
{
    return m_arrayPublic.size();
}

int SchoolPublicView::heightOfRow(ListView *, int)
{
    return SchoolPublicCell::kHeight;
}

QWidget *SchoolPublicView::widgetForRow(ListView *, int row, QWidget *reused)
{
    // Reuses the list's widget when it is a SchoolPublicCell, else makes a new one; either way it
    // is refilled from this row's record.
    auto *cell = qobject_cast<SchoolPublicCell *>(reused);
    if (!cell)
        cell = new SchoolPublicCell;
    cell->setDictPublic(PublicAccountRecord(m_arrayPublic.at(row)));
    cell->load();
    return cell;
}

void SchoolPublicView::didSelectRow(ListView *, int row)
{
    // The profile gets a copy: a logo it replaces is its own until the list is fetched again.
    const Record account(m_arrayPublic.at(row).toJson());
    SceneFactory::pushOnRoot(SceneNames::PublicIntroBoard, {{"dictInfo", QVariant::fromValue<Record>(account)}});
}
