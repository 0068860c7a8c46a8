/*
 * Runs the comment screen for one note or post: it fetches the comments, shows them with their
 * count, and lets the user add a comment through the input bar or delete one of their own. Each
 * server call goes out through SchoolRequest with a note or post tag, and handleRequest routes
 * each reply by tag to commentsArrived, deleted or added. A request carries what its reply needs
 * as properties: the list serial, the subject record, or the comment to remove. Deleting takes
 * three steps: a cell's ALERT opens the confirmation, its button sends DEL_COMMENT, and only then
 * does the request go out.
 */
#include "views/social/CommentListBoard.h"

#include "core/BlankText.h"
#include "core/FaceText.h"
#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "platform/AlertPopup.h"
#include "platform/NavBar.h"
#include "platform/ScreenStack.h"
#include "platform/SignalTextView.h"
#include "platform/SoftKeyboard.h"
#include "platform/TextLabel.h"
#include "platform/TipsCenter.h"
#include "views/social/CommentCell.h"
#include "widgets/BaseLabel.h"
#include "widgets/NoteCommentBar.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

#include <cmath>

namespace {

// What a request carries for its reply.
constexpr const char *kCommentKey = "comment";
constexpr const char *kSubjectKey = "subject";
constexpr const char *kSerialKey = "listSerial";

// A field the record lacks still goes, empty, so every request carries its fields in order.
QString sent(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

// The same comment: the very record, or one of a later list with its id.
bool sameComment(const Record &a, const Record &b)
{
    // A record without an id matches only itself, so two id-less comments from different lists are
    // never taken for each other.
    const QString id = a.text(QStringLiteral("id"));
    return a.sameAs(b) || (!id.isEmpty() && id == b.text(QStringLiteral("id")));
}

} // namespace

CommentListBoard::CommentListBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        if (ScreenStack *own = stack())
            own->setNavBarHidden(false, true);
    });
    onSignal(NavBar::kClass, NavBar::RIGHT_TOUCHED, [this](const UiSignal &) { showToolBar(); });
    // CommentCell's delete button sends ALERT under the class name "CommentListBoard", the same
    // strings as kClass and ALERT here; if either side changes, the confirmation never opens.
    onSignals(kClass, [this](const UiSignal &signal) {
        const QString &name = signal.name();
        // Only ALERT and DEL_COMMENT use the record the signal carries.
        const Record comment = signal.object().value<Record>();
        if (name == ALERT)
            askDelete(comment);
        else if (name == DEL_COMMENT)
            deleteComment(comment);
        else if (name == SEND_COMMENT)
            sendComment();
        else if (name == FACE && m_toolBar)
            m_toolBar->showFaces(this);
        // The bar's HIDE (a tap beside it) is not taken: the bar stays until a comment is sent.
    });
}

CommentListBoard::~CommentListBoard() = default;

SignalTextView *CommentListBoard::field() const
{
    return m_toolBar ? m_toolBar->field() : nullptr;
}

FaceSelectView *CommentListBoard::faceChooseView() const
{
    return m_toolBar ? m_toolBar->faceChooseView() : nullptr;
}

Record CommentListBoard::subject() const
{
    if (m_type == 1)
        return m_dictNote;
    if (m_type == 2)
        return m_dictPublic;
    return Record();
}

void CommentListBoard::createViews()
{
    showNaviBar();
    showBackBtn();
    setTitle(QStringLiteral("评论"));
    setRightBarTitle(QStringLiteral("评论"));
    // On each keyboard report the bar, once it exists, is moved to sit above the keyboard's final
    // frame.
    SoftKeyboard::observe(this, [this](const QRect &endFrame) {
        if (m_toolBar)
            m_toolBar->placeAboveKeyboard(endFrame, screenSize().height(), kBarsHeight);
    });

    const QSize screen = screenSize();
    m_lbCount = BaseLabel::initLabel(QString(), FaceText::systemFont(14), Qt::black, Qt::AlignLeft, this);
    m_lbCount->setNumberOfLines(1);
    m_lbCount->setGeometry(0, 0, screen.width(), kCountHeight);
    // The first count comes from the opener's commentNum, before any list has arrived.
    showCount(subject().text(QStringLiteral("commentNum")));

    m_myScrollView = new ListView(this);
    m_myScrollView->setFrameShape(QFrame::NoFrame);
    // The list fills what the count label, the opener and the bars leave: on a 667-point screen
    // that is 667 - 50 - 30 - 64 = 523 points, starting at y 30.
    m_myScrollView->setGeometry(0, kCountHeight, screen.width(),
                                screen.height() - kOpenerHeight - kCountHeight - kBarsHeight);
    m_myScrollView->setDataSource(this);

    m_opener = new QLineEdit(this);
    // bottom() is the last pixel row, so + 1 + 10 puts the opener 10 points below the list: 30 +
    // 523 - 1 + 11 = 563 in the example above.
    m_opener->setGeometry(10, m_myScrollView->geometry().bottom() + 1 + 10, screen.width() - 20, 30);
    m_opener->setPlaceholderText(QStringLiteral("评论一下"));
    m_opener->setAccessibleName(QStringLiteral("评论一下"));
    m_opener->setTextMargins(10, 0, 0, 0);
    m_opener->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_opener->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: 0.5px solid rgb(200, 200, 200); }"));
    // It only opens the input bar: the text is typed there.
    m_opener->installEventFilter(this);

    // Fetching comes last, so the list and the count label exist by the time commentsArrived or
    // added uses them.
    requestComments();
}

bool CommentListBoard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_opener && event->type() == QEvent::MouseButtonPress) {
        showToolBar();
        // The press is consumed, so the line edit itself never handles it.
        return true;
    }
    // Reached by the keyboard it opens the bar too; the window coming back to the front does not.
    if (watched == m_opener && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            showToolBar();
    }
    return BaseBoard::eventFilter(watched, event);
}

void CommentListBoard::showCount(const QString &count)
{
    m_lbCount->setText(QStringLiteral("  共评论%1条").arg(count));
}

void CommentListBoard::requestComments()
{
    // With a type other than 1 or 2 nothing is asked for, and the list stays empty.
    if (m_type != 1 && m_type != 2)
        return;
    const bool note = m_type == 1;
    HttpRequest &request = SchoolRequest::authPost(this, note ? kNoteListPath : kPostListPath,
                                                   note ? kNoteListTag : kPostListTag);
    if (note)
        request.param(QStringLiteral("courseNoteId"), sent(CourseNoteRecord(m_dictNote).commentNoteId()));
    else
        request.param(QStringLiteral("publicOrgMsgId"), sent(m_dictPublic.text(QStringLiteral("id"))));
    // This asks for one page of up to 200 comments from the start; nothing fetches further pages.
    request.param(QStringLiteral("pageOffset"), QStringLiteral("0")).param(QStringLiteral("pageSize"), QStringLiteral("200"));
    // The serial is raised before sending, so any list reply already in flight no longer matches
    // m_listSerial.
    request.setProperty(kSerialKey, ++m_listSerial);
    request.send();
}

void CommentListBoard::showToolBar()
{
    // The bar is made on first use and reused for every later opening.
    if (!m_toolBar)
        m_toolBar = new NoteCommentBar(this, kClass, screenSize().height() - kBarsHeight);
    m_toolBar->present(NoteCommentBar::OpenText::Emptied);
}

void CommentListBoard::sendComment()
{
    // Before the bar exists there is no text to send, so nothing happens.
    if (!m_toolBar || (m_type != 1 && m_type != 2))
        return;
    const QString text = m_toolBar->field()->text();
    // Text made only of spaces and tabs is refused with a tip; any other text goes out as typed,
    // untrimmed.
    if (BlankText::trimSpacesAndTabs(text).isEmpty()) {
        TipsCenter::instance().presentMessageTips(QStringLiteral("请输入评论内容"));
        return;
    }
    const Record target = subject();
    HttpRequest *request = nullptr;
    if (m_type == 1) {
        request = &SchoolRequest::authPost(this, kNoteAddPath, kNoteAddTag)
                       .param(QStringLiteral("courseNoteId"), sent(CourseNoteRecord(target).commentNoteId()))
                       .param(QStringLiteral("content"), text);
    } else {
        request = &SchoolRequest::authPost(this, kPostAddPath, kPostAddTag)
                       .param(QStringLiteral("content"), text)
                       .param(QStringLiteral("publicOrgId"), sent(target.text(QStringLiteral("publicOrgId"))))
                       .param(QStringLiteral("publicOrgMsgId"), sent(target.text(QStringLiteral("id"))));
    }
    // The subject travels with the request, so added updates the count of the record this comment
    // was sent for.
    request->setProperty(kSubjectKey, QVariant::fromValue<Record>(target));
    request->send();
}

void CommentListBoard::chooseFace(const QString &token)
{
    if (SignalTextView *input = field())
        input->setText(input->text() + token);
}

void CommentListBoard::delFace()
{
    if (SignalTextView *input = field())
        input->setText(FaceSelectView::removeLastFace(input->text()));
}

void CommentListBoard::askDelete(const Record &comment)
{
    auto *alert = new AlertPopup(QStringLiteral("您确认删除此评论?"), QString(), QStringLiteral("取消"),
                                 {QStringLiteral("删除")}, this);
    // The confirming button carries the comment back to this screen as DEL_COMMENT, which the
    // constructor's handler passes to deleteComment.
    alert->setButtonSignal(1, kClass, DEL_COMMENT, QVariant::fromValue<Record>(comment));
    alert->open();
}

void CommentListBoard::deleteComment(const Record &comment)
{
    if (m_type != 1 && m_type != 2)
        return;
    m_dictSelComment = comment;
    const bool note = m_type == 1;
    HttpRequest &request = SchoolRequest::authPost(this, note ? kNoteDeletePath : kPostDeletePath,
                                                   note ? kNoteDeleteTag : kPostDeleteTag)
                               .param(note ? QStringLiteral("courseNoteCommentId") : QStringLiteral("publicOrgCommentId"),
                                      sent(comment.text(QStringLiteral("id"))));
    // Each reply removes the comment its request named, whatever was confirmed since.
    request.setProperty(kCommentKey, QVariant::fromValue<Record>(comment));
    // The subject is captured now, so the count change lands on the record this deletion belonged
    // to.
    request.setProperty(kSubjectKey, QVariant::fromValue<Record>(subject()));
    request.send();
}

void CommentListBoard::handleRequest(HttpRequest &request)
{
    // This screen shows no loading tip, and the list fetched again after an add would otherwise take
    // "评论成功" away the moment it shows.
    const bool list = request.tag() == kNoteListTag || request.tag() == kPostListTag;
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::FailureTip, !list});
    // On any failure the screen's state is left as it was.
    if (!reply.isSuccess())
        return;
    switch (reply.tag) {
    case kNoteListTag:
    case kPostListTag:
        commentsArrived(request, reply.envelope.resultList());
        break;
    case kNoteDeleteTag:
    case kPostDeleteTag:
        deleted(request);
        break;
    case kNoteAddTag:
    case kPostAddTag:
        added(request);
        break;
    default:
        break;
    }
}

void CommentListBoard::commentsArrived(const HttpRequest &request, const RecordList &comments)
{
    // A list asked for before the latest one (an add refetches) would bring back what was since
    // added or deleted.
    if (request.property(kSerialKey).toInt() != m_listSerial)
        return;
    // Each comment is measured before the list reloads, so heightOfRow and load find height and
    // commentHeight already set.
    for (const Record &comment : comments)
        CommentCell::measure(comment, m_type);
    // The arrived list replaces the old one whole.
    m_arrayComments = comments;
    m_myScrollView->reloadData();
}

void CommentListBoard::deleted(const HttpRequest &request)
{
    const Record comment = request.property(kCommentKey).value<Record>();
    for (int i = 0; i < m_arrayComments.size(); ++i) {
        // Only the first match is removed; if none matches, the list is unchanged but still
        // reloads.
        if (sameComment(comment, m_arrayComments.at(i))) {
            m_arrayComments.removeAt(i);
            break;
        }
    }
    m_myScrollView->reloadData();
    // The label counts the rows now held, while the subject's commentNum goes down by one whether
    // or not a row matched.
    showCount(QString::number(m_arrayComments.size()));
    RecordCounts::add(request.property(kSubjectKey).value<Record>(),
                      QStringLiteral("commentNum"), -1);
    TipsCenter::instance().presentSuccessTips(QStringLiteral("删除成功"));
}

void CommentListBoard::added(const HttpRequest &request)
{
    const Record target = request.property(kSubjectKey).value<Record>();
    if (m_toolBar)
        m_toolBar->dismiss();
    // A fresh fetch, rather than an insert, shows the new comment as the server stores it; its new
    // serial makes any earlier list reply stale.
    requestComments();
    RecordCounts::add(target, QStringLiteral("commentNum"), 1);
    TipsCenter::instance().presentSuccessTips(QStringLiteral("评论成功"));
    // This is read after RecordCounts::add, so the label shows the raised commentNum.
    showCount(target.text(QStringLiteral("commentNum")));
}

int CommentListBoard::numberOfRows(ListView *)
{
    return m_arrayComments.size();
}

int CommentListBoard::heightOfRow(ListView *, int row)
{
    // Example: "97.300000" becomes 98; a comment lacking height gives a zero-height row.
    return int(std::ceil(m_arrayComments.at(row).text(QStringLiteral("height")).toDouble()));
}

QWidget *CommentListBoard::widgetForRow(ListView *, int row, QWidget *reused)
{
    // A recycled widget is used only if it is a CommentCell; otherwise a new cell is made.
    auto *cell = qobject_cast<CommentCell *>(reused);
    if (!cell)
        cell = new CommentCell;
    cell->setDictComment(CommentRecord(m_arrayComments.at(row)));
    cell->setType(m_type);
    // load comes after both setters because it reads the comment and the type.
    cell->load();
    return cell;
}
