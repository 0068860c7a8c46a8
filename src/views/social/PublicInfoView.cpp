/*
 * Runs the public accounts' timeline. loadContent makes the list and a ListPager, and the pager
 * calls fetchPage with each offset it wants. Replies come back to handleRequest and are routed by
 * tag to pageArrived, which fills m_arrayPublicMsg, or to commentArrived. Rows are drawn by
 * widgetForRow from those copies. Signals from the cells (COMMENT, COMMENT_ALL) and from the
 * comment bar (FACE, SEND_COMMENT, HIDE) all arrive through receiveUiSignal. The comment bar is
 * made on the first COMMENT and then kept. A sent comment that succeeds brings the first page
 * again, and a user scroll drops the typed text.
 */
#include "views/social/PublicInfoView.h"

#include "core/BlankText.h"
#include "core/ReplyHandling.h"
#include "core/SceneNames.h"
#include "core/SchoolRequest.h"
#include "platform/Logging.h"
#include "platform/SceneFactory.h"
#include "platform/SignalTextView.h"
#include "platform/SoftKeyboard.h"
#include "platform/TipsCenter.h"
#include "views/social/PublicInfoCell.h"
#include "views/social/PublicPostLayout.h"
#include "widgets/ListPager.h"
#include "widgets/NoteCommentBar.h"

#include <QJsonArray>
#include <QScrollBar>

#include <cmath>

PublicInfoView::PublicInfoView(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, Qt::white);
    setPalette(look);
    // Keyboard moves before the first COMMENT are ignored, because the bar does not exist yet.
    SoftKeyboard::observe(this, [this](const QRect &endFrame) {
        if (!m_toolBar)
            return;
        // Above the keyboard, or at the bottom of the view when the keyboard leaves: the tab bar
        // below the view is no place for it.
        const int top = mapTo(window(), QPoint()).y();
        m_toolBar->placeAboveKeyboard(endFrame, top + height(), top);
    });
}

PublicInfoView::~PublicInfoView() = default;

SignalTextView *PublicInfoView::field() const
{
    return m_toolBar ? m_toolBar->field() : nullptr;
}

FaceSelectView *PublicInfoView::faceChooseView() const
{
    return m_toolBar ? m_toolBar->faceChooseView() : nullptr;
}

void PublicInfoView::loadContent()
{
    // Meant to run once; until it does, refresh() and reload() return without doing anything.
    m_myTableView = new ListView(this);
    m_myTableView->setGeometry(rect());
    m_myTableView->setFrameShape(QFrame::NoFrame);
    m_myTableView->setDataSource(this);
    // Every scrollbar move counts as the user's, except those made while reload() runs.
    connect(m_myTableView->verticalScrollBar(), &QScrollBar::valueChanged, this, &PublicInfoView::scrolledByUser);
    m_pager = new ListPager(m_myTableView, kPageSize, [this](int offset) -> HttpRequest & { return fetchPage(offset); },
                            this);
    m_pager->refresh();
}

void PublicInfoView::refresh()
{
    if (m_pager)
        m_pager->refresh();
}

void PublicInfoView::reload()
{
    if (!m_myTableView)
        return;
    m_reloading = true;
    m_myTableView->reloadData();
    m_reloading = false;
}

HttpRequest &PublicInfoView::fetchPage(int offset)
{
    // The tag routes the reply in handleRequest; the request is returned to the pager, which
    // matches its reply in finish().
    HttpRequest &request = SchoolRequest::authPost(this, kListPath, kListTag)
                                   .param(QStringLiteral("pageOffset"), QString::number(offset))
                                   .param(QStringLiteral("pageSize"), QString::number(kPageSize));
    request.send();
    return request;
}

// Rows -------------------------------------------------------------------------------------------------

int PublicInfoView::numberOfRows(ListView *)
{
    return m_arrayPublicMsg.size();
}

int PublicInfoView::heightOfRow(ListView *, int row)
{
    // From the copy's stored heights and its count now, which the comment screen may have raised.
    return int(std::ceil(PublicPostLayout::layout(m_arrayPublicMsg.at(row)).height));
}

QWidget *PublicInfoView::widgetForRow(ListView *, int row, QWidget *reused)
{
    // A reused widget that is not a cell is replaced; the picture connection is made once, when
    // the cell is new, and stays with it through reuse.
    auto *cell = qobject_cast<PublicInfoCell *>(reused);
    if (!cell) {
        cell = new PublicInfoCell;
        connect(cell, &PublicInfoCell::fullImageRequested, this, &PublicInfoView::fullImageRequested);
    }
    cell->setDictInfo(m_arrayPublicMsg.at(row));
    cell->load();
    return cell;
}

// Signals ----------------------------------------------------------------------------------------------

bool PublicInfoView::receiveUiSignal(const UiSignal &signal)
{
    // Every signal of this class is taken as handled, even one whose name matches nothing; the
    // post is read from the object each time and is empty for signals that carry none.
    if (signal.declaringClass() != kClass)
        return false;
    const QString &name = signal.name();
    const PublicPostRecord post = signal.object().value<Record>();
    if (name == COMMENT) {
        m_dictSelPublicInfo = post;
        showToolBar();
    } else if (name == COMMENT_ALL) {
        openAllComments(post);
    } else if (name == FACE && m_toolBar) {
        m_toolBar->showFaces(this);
    } else if (name == SEND_COMMENT) {
        sendComment();
    } else if (name == HIDE) {
        hideInputs();
    }
    return true;
}

void PublicInfoView::openAllComments(const PublicPostRecord &post)
{
    // The post's own copy: the count the comment screen writes into it shows here.
    SceneFactory::pushOnRoot(SceneNames::CommentListBoard,
                             {{"type", 2}, {"dictPublic", QVariant::fromValue<Record>(post)}});
}

// Comment bar ------------------------------------------------------------------------------------------

void PublicInfoView::showToolBar()
{
    // When no faces parent was set, or it has been destroyed, the picker goes under this view's
    // window.
    if (!m_toolBar)
        m_toolBar = new NoteCommentBar(this, kClass, height(), m_facesParent ? m_facesParent.data() : window());
    m_toolBar->present(NoteCommentBar::OpenText::Kept);
}

void PublicInfoView::hideInputs()
{
    if (m_toolBar)
        m_toolBar->dismiss();
}

void PublicInfoView::scrolledByUser()
{
    // Scrolling is the one thing that drops the comment's text, also while the bar is away: opening
    // the bar keeps it, so that a comment that failed can be sent again.
    if (m_reloading || !m_toolBar)
        return;
    // Assumes the bar always has a field.
    m_toolBar->field()->clear();
    hideInputs();
}

void PublicInfoView::sendComment()
{
    if (!m_toolBar)
        return;
    const QString text = m_toolBar->field()->text();
    // Text made only of spaces and tabs shows the tip and leaves the bar open; other text is sent
    // as typed, untrimmed.
    if (BlankText::trimSpacesAndTabs(text).isEmpty()) {
        TipsCenter::instance().presentMessageTips(QStringLiteral("请输入评论内容"));
        return;
    }
    // The bar is dismissed before the reply comes, but its text stays until the next scroll.
    hideInputs();
    // The post comes from the last COMMENT signal.
    SchoolRequest::authPost(this, kCommentPath, kCommentTag)
            .param(QStringLiteral("content"), text)
            .param(QStringLiteral("publicOrgId"), m_dictSelPublicInfo.publicOrgId())
            .param(QStringLiteral("publicOrgMsgId"), m_dictSelPublicInfo.id())
            .send();
}

void PublicInfoView::chooseFace(const QString &token)
{
    // Faces are added at the end of the text, not at the cursor.
    if (SignalTextView *input = field())
        input->setText(input->text() + token);
}

void PublicInfoView::delFace()
{
    if (SignalTextView *input = field())
        input->setText(FaceSelectView::removeLastFace(input->text()));
}

// Replies ----------------------------------------------------------------------------------------------

std::optional<ReplyEnvelope> PublicInfoView::readListBody(const QByteArray &body)
{
    QString text = QString::fromUtf8(body);
    text.remove(u'\r');
    text.remove(u'\n');
    // A body made only of line breaks counts as no reply.
    if (text.isEmpty())
        return std::nullopt;
    return ReplyEnvelope::parse(text.toUtf8());
}

void PublicInfoView::handleRequest(HttpRequest &request)
{
    const HttpRequest::State state = request.state();
    const bool failed = state == HttpRequest::State::Failed;
    // States other than these three are not final, so the request is left until it finishes.
    if (state != HttpRequest::State::Succeeded && !failed && state != HttpRequest::State::Cancelled)
        return;
    if (failed) {
        // Only a failed transfer alerts; a cancelled one goes on silently to the pager.
        FeedbackPresenter::current().dismissTips();
        FeedbackPresenter::current().showNetworkAlert();
    }
    if (request.tag() == kListTag)
        pageArrived(request, state != HttpRequest::State::Succeeded);
    else if (request.tag() == kCommentTag && state == HttpRequest::State::Succeeded)
        commentArrived(request);
}

void PublicInfoView::pageArrived(HttpRequest &request, bool transportFailed)
{
    std::optional<ReplyEnvelope> envelope;
    if (!transportFailed) {
        Logging::logReply(request.url().path(), request.body());
        envelope = readListBody(request.body());
    }
    // Status 0 carries posts and status 2 means nothing was found; any other status, or a body
    // that does not parse, counts as a failed page.
    const bool read = envelope && envelope->isWellFormed() && (envelope->status() == 0 || envelope->status() == 2);
    // A page not read is asked again by the next scroll to the end.
    const std::optional<int> offset = m_pager->finish(request, !read);
    // When the pager returns no offset, the reply is dropped even if it was read.
    if (!offset || !read)
        return;
    if (envelope->status() == 2) {
        // The rows already shown stay as they were.
        TipsCenter::instance().presentMessageTips(kNothingFoundText);
        return;
    }
    // Offset 0 replaces the list: after a refresh with 25 rows shown, those rows are cleared and
    // the ten new ones become the whole list.
    if (*offset == 0)
        m_arrayPublicMsg.clear();
    // A result that is not a list holds no posts.
    const QJsonArray posts = envelope->result().toArray();
    for (const QJsonValue &post : posts) {
        // An entry that is not an object is no post at all.
        if (post.isObject())
            m_arrayPublicMsg.append(PublicPostLayout::copyOf(post));
    }
    reload();
}

void PublicInfoView::commentArrived(HttpRequest &request)
{
    Logging::logReply(request.url().path(), request.body());
    const std::optional<ReplyEnvelope> envelope = readListBody(request.body());
    // A reply that does not parse gives no feedback; the text is still in the field to send again.
    if (!envelope || !envelope->isWellFormed())
        return;
    // Statuses other than 0 and 2 give no feedback.
    if (envelope->status() == 2) {
        TipsCenter::instance().presentMessageTips(kNothingFoundText);
    } else if (envelope->status() == 0) {
        TipsCenter::instance().presentSuccessTips(QStringLiteral("评论成功"));
        // From the first page: asking the current page again would append its rows a second time.
        refresh();
    }
}
