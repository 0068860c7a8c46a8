/*
 * Drives the lecture screen. It holds the course entry it was opened with, a current lecture with
 * its list index, and a separately remembered lecture, index and order whose notes are actually on
 * screen. Every UI signal under kClass reaches the one handler in the constructor and is routed to
 * a private method; names it does not know fall through to ResourcePopups. Moving between lectures
 * goes through changeTo, which shows the lecture, asks LectureNotes for its notes and redraws the
 * rating; when LectureNotes reports them unreachable, keepShownNotes rolls the current lecture
 * back. Replies for the lecture list and the rating come through handleRequest.
 */
#include "views/classroom/ClassDetailBoard.h"

#include "core/ReplyHandling.h"
#include "core/SceneNames.h"
#include "core/SchoolRequest.h"
#include "core/Session.h"
#include "platform/AlertPopup.h"
#include "platform/NavBar.h"
#include "platform/PickerWheel.h"
#include "platform/SceneFactory.h"
#include "platform/ScreenStack.h"
#include "platform/SignalTextView.h"
#include "platform/SoftKeyboard.h"
#include "platform/TipsCenter.h"
#include "widgets/BaseButton.h"
#include "widgets/FullImageHost.h"
#include "views/classroom/ClassDetailCell.h"
#include "views/classroom/LectureNotes.h"
#include "widgets/PickerPanel.h"
#include "views/classroom/LectureStrips.h"
#include "widgets/NoteCommentBar.h"
#include "views/classroom/ResourcePopups.h"
#include "views/classroom/StarPopupView.h"
#include "views/classroom/StarView.h"

#include <QScrollBar>


namespace {

// Lecture ids are numbers on most schools' servers and dated texts on others: numbers are the same
// by value, anything else only by its whole text; an empty or zero id matches nothing.
bool sameLecture(const QString &a, const QString &b)
{
    if (Session::sameUser(a, b))
        return true;
    // Only a's form is tested: when a parses as a number and sameUser did not match, the ids count
    // as different even if their texts are equal.
    bool numeric = false;
    a.trimmed().toLongLong(&numeric);
    return !numeric && !a.trimmed().isEmpty() && a.trimmed() == b.trimmed();
}

} // namespace

ClassDetailBoard::ClassDetailBoard(QWidget *parent) : BaseBoard(parent)
{
    // Views are built on CREATE_VIEWS, not in the constructor, so every member pointer stays null
    // until then.
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    // Each time the board appears, it shows the navigation bar again, refetches the current
    // lecture's notes and reloads the list.
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        if (ScreenStack *own = stack())
            own->setNavBarHidden(false, true);
        requestNotes();
        m_notes->reload();
    });
    // The 写笔记 button opens the publish screen for the current lecture, not for the course entry
    // first given.
    onSignal(NavBar::kClass, NavBar::RIGHT_TOUCHED, [this](const UiSignal &) {
        SceneFactory::pushOnRoot(SceneNames::PublishMediaBoard,
                                 {{"dictCourse", QVariant::fromValue<Record>(m_dictSelCourse)}});
    });
    onSignals(kClass, [this](const UiSignal &signal) {
        const QString &name = signal.name();
        // The object is read as a note Record for every name; signals that carry no note just
        // yield an unused empty record.
        const Record note = signal.object().value<Record>();
        // Signals arriving before createViews has run are dropped.
        if (!m_notes)
            return;
        if (name == PRE)
            movePrevious();
        else if (name == NEXT)
            moveNext();
        else if (name == CHOOSE)
            choose();
        else if (name == PICKVIEW_SHOW)
            showPicker();
        else if (name == PICKVIEW_OK || name == PICKVIEW_CANCEL)
            closePicker(name == PICKVIEW_OK);
        else if (name == CENTER)
            tapCenter(signal.source() ? signal.source()->property("tag").toInt() : -1);
        else if (name == ORDER)
            switchOrder();
        else if (name == STAR)
            openStarPopup();
        else if (name == EVALUATE)
            evaluate(qobject_cast<StarPopupView *>(signal.object().value<QObject *>()));
        else if (name == COMMENT) {
            // The tapped note becomes the one sendComment will answer.
            m_notes->setSelNote(note);
            showToolBar();
        } else if (name == COMMENT_ALL)
            openAllComments(note);
        else if (name == DEL_ALERT)
            askDelete(note);
        else if (name == DEL)
            m_notes->remove(note);
        else if (name == LIKE)
            m_notes->praise(note);
        else if (name == SEND_COMMENT)
            sendComment();
        else if (name == FACE && m_toolBar)
            m_toolBar->showFaces(this);
        else if (name == HIDE)
            hideInputs();
        else if (m_resources)
            m_resources->handle(signal);
    });
}

ClassDetailBoard::~ClassDetailBoard() = default;

void ClassDetailBoard::setDictCourse(const Record &record)
{
    m_dictCourse = record;
}

RecordList ClassDetailBoard::arrayCourseNote() const
{
    return m_notes ? m_notes->notes() : RecordList();
}

Record ClassDetailBoard::dictSelNote() const
{
    return m_notes ? m_notes->selNote() : Record();
}

bool ClassDetailBoard::isHot() const
{
    return !m_notes || m_notes->isHot();
}

SignalTextView *ClassDetailBoard::field() const
{
    return m_toolBar ? m_toolBar->field() : nullptr;
}

TextLabel *ClassDetailBoard::lbSelected() const
{
    return m_strips ? m_strips->lbSelected() : nullptr;
}

BaseButton *ClassDetailBoard::middleButton() const
{
    return m_strips ? m_strips->middleButton() : nullptr;
}

BaseButton *ClassDetailBoard::info() const
{
    return m_strips ? m_strips->info() : nullptr;
}

StarView *ClassDetailBoard::stars() const
{
    return m_strips ? m_strips->stars() : nullptr;
}

QList<SignalButton *> ClassDetailBoard::centerItems() const
{
    return m_strips ? m_strips->centerItems() : QList<SignalButton *>();
}

FaceSelectView *ClassDetailBoard::faceChooseView() const
{
    return m_toolBar ? m_toolBar->faceChooseView() : nullptr;
}

void ClassDetailBoard::createViews()
{
    showNaviBar();
    showBackBtn();
    setTitle(m_dictCourse.text(QStringLiteral("courseName")));
    // The course entry is also the first current lecture.
    m_dictSelCourse = m_dictCourse;
    setRightBarButton(QStringLiteral("navi_add_note"), QStringLiteral("写笔记"));
    m_resources = new ResourcePopups(this, ResourcePopups::Owner::ClassDetail);
    loadContent();
    m_customPicker = new PickerPanel(screenSize().width(), kClass, this);
    m_customPicker->move(0, screenSize().height());
    m_customPicker->hide();
    // Every row the wheel settles on calls changeTo at once, not only on OK.
    connect(m_customPicker->pickView(), &PickerWheel::rowSelected, this, &ClassDetailBoard::changeTo);
    m_customPicker->pickView()->setAccessibleName(QStringLiteral("讲数"));
    showStarInfo();
}

void ClassDetailBoard::loadContent()
{
    SoftKeyboard::observe(this, [this](const QRect &endFrame) {
        if (m_toolBar)
            m_toolBar->placeAboveKeyboard(endFrame, screenSize().height(), kBarsHeight);
    });
    m_strips = new LectureStrips(screenSize().width(), kClass, this);
    m_strips->showLecture(m_dictSelCourse);
    m_strips->showAvatar(m_dictSelCourse);
    m_strips->setTeacherName(m_dictCourse.text(QStringLiteral("teacherName")));
    // orderNum counts from 1, while picker rows and list positions count from 0: orderNum 3 gives
    // m_selIndex 2.
    m_selIndex = m_dictSelCourse.integer(QStringLiteral("orderNum")) - 1;
    // Until LectureNotes reports its first shown list, the opening lecture is taken as the one on
    // screen.
    m_shownCourse = m_dictSelCourse;
    m_shownIndex = m_selIndex;
    makeNotesTable();
    requestLectures();
    requestNotes();
}

void ClassDetailBoard::makeNotesTable()
{
    const QSize screen = screenSize();
    m_myScrollView = new ListView(this);
    // The table runs from kTableTop down to the bottom bar; on a 640-high screen it is 640 - 64 -
    // 115 = 461 pixels.
    m_myScrollView->setGeometry(0, kTableTop, screen.width(), screen.height() - kBarsHeight - kTableTop);
    m_myScrollView->setFrameShape(QFrame::NoFrame);
    m_notes = new LectureNotes(this, m_myScrollView);
    connect(m_notes, &LectureNotes::fullImageRequested, this, &ClassDetailBoard::showFullImage);
    // After a comment is posted, the input closes and the notes are fetched again.
    connect(m_notes, &LectureNotes::commented, this, [this] {
        hideInputs();
        requestNotes();
    });
    // Each successful show records which lecture, picker row and order the screen holds, for
    // keepShownNotes to return to.
    connect(m_notes, &LectureNotes::shown, this, [this] {
        m_shownCourse = m_dictSelCourse;
        m_shownIndex = m_selIndex;
        m_shownHot = m_notes->isHot();
    });
    connect(m_notes, &LectureNotes::unreachable, this, &ClassDetailBoard::keepShownNotes);
    // A scroll of the notes closes an open comment bar, unless the list is reloading.
    connect(m_myScrollView->verticalScrollBar(), &QScrollBar::valueChanged, this, &ClassDetailBoard::scrolledByUser);

    m_btnOrder = BaseButton::initBaseBtn(QStringLiteral("hot"), QString(), this);
    m_btnOrder->setGeometry(260, 93, 44, 44);
    m_btnOrder->setAccessibleName(QStringLiteral("按热度排序"));
    m_btnOrder->setSignal(kClass, ORDER);
    // Raised so it stays above the table created just before.
    m_btnOrder->raise();
}

HttpRequest &ClassDetailBoard::post(const QString &path, int tag)
{
    return SchoolRequest::authPost(this, path, tag);
}

void ClassDetailBoard::requestLectures()
{
    post(kLecturesPath, kLecturesTag).param(QStringLiteral("courseId"), m_dictSelCourse.text(QStringLiteral("courseId"))).send();
}

void ClassDetailBoard::requestNotes()
{
    m_notes->fetch(m_dictSelCourse);
}

// Lectures ---------------------------------------------------------------------------------------------

void ClassDetailBoard::movePrevious()
{
    hideInputs();
    // Positions come from orderNum; a list with gaps or a lecture without a number must not lead
    // outside the list, so every end shows the same tip.
    const int position = m_dictSelCourse.integer(QStringLiteral("orderNum")) - 2;
    // For example, orderNum 1 gives position -1 and the tip, while orderNum 3 gives position 1,
    // the second lecture.
    if (!m_arrayCourseCharacters || position < 0 || position >= m_arrayCourseCharacters->size()) {
        TipsCenter::instance().presentMessageTips(QStringLiteral("没有上一讲了"));
        return;
    }
    changeTo(position);
}

void ClassDetailBoard::moveNext()
{
    hideInputs();
    const int order = m_dictSelCourse.integer(QStringLiteral("orderNum"));
    // The lecture after orderNum n sits at list position n, so orderNum 4 moves on only when the
    // list holds at least five lectures.
    if (!m_arrayCourseCharacters || order <= 0 || order >= m_arrayCourseCharacters->size()) {
        TipsCenter::instance().presentMessageTips(QStringLiteral("没有下一讲了"));
        return;
    }
    changeTo(order);
}

void ClassDetailBoard::choose()
{
    // The picker needs the lecture list; until it arrives, only a tip shows.
    if (!m_arrayCourseCharacters) {
        TipsCenter::instance().presentMessageTips(QStringLiteral("正在获取讲数列表"));
        return;
    }
    hideInputs();
    // Opening goes through the PICKVIEW_SHOW signal and the same handler as a tap from the strips;
    // the row is selected after showPicker has set the rows.
    UiSignal::send(this, kClass, PICKVIEW_SHOW);
    m_customPicker->pickView()->selectRow(m_selIndex, true);
}

void ClassDetailBoard::changeTo(int position)
{
    // Out-of-range positions are ignored here too, because the picker's rowSelected calls this
    // directly.
    if (!m_arrayCourseCharacters || position < 0 || position >= m_arrayCourseCharacters->size())
        return;
    // Only the current lecture changes here; m_shownCourse stays until LectureNotes reports the
    // new notes shown.
    m_dictSelCourse = m_arrayCourseCharacters->at(position);
    m_selIndex = position;
    m_strips->showLecture(m_dictSelCourse);
    requestNotes();
    showStarInfo();
}

void ClassDetailBoard::showPicker()
{
    QStringList rows;
    if (m_arrayCourseCharacters) {
        for (int i = 0; i < m_arrayCourseCharacters->size(); ++i)
            rows.append(LectureStrips::kLectureFormat.arg(m_arrayCourseCharacters->at(i).text(QStringLiteral("orderNum"))));
    }
    // The table is disabled while the panel is up, and enabled again only when the closing slide
    // ends.
    m_myScrollView->setEnabled(false);
    m_customPicker->pickView()->setRows(rows);
    m_customPicker->show();
    m_customPicker->raise();
    // The screen's own height: the panel ends at the bottom of what shows of the screen.
    m_customPicker->slideTo(height() - m_customPicker->height());
    m_customPicker->pickView()->setFocus(Qt::OtherFocusReason);
}

void ClassDetailBoard::closePicker(bool reload)
{
    // The slide finishes later, so the panel is reached through a QPointer and skipped if it has
    // been deleted by then.
    const QPointer<PickerPanel> panel = m_customPicker;
    m_customPicker->slideTo(screenSize().height(), [this, panel] {
        if (!panel)
            return;
        panel->hide();
        m_myScrollView->setEnabled(true);
    });
    // OK and cancel both keep the row the wheel reached, because rowSelected has already called
    // changeTo; only OK also reloads the list.
    if (reload)
        m_notes->reload();
    m_strips->middleButton()->setFocus(Qt::OtherFocusReason);
}

void ClassDetailBoard::tapCenter(int tag)
{
    hideInputs();
    // Tags 0 and 1 ask ResourcePopups for one of the lecture's two resource lists, passing true
    // for tag 0. Tag 2 opens the student list, and any other tag only closes the inputs.
    if (tag == 0 || tag == 1) {
        m_resources->request(tag == 0, m_dictSelCourse);
    } else if (tag == 2) {
        SceneFactory::pushOnRoot(SceneNames::StudentListBoard,
                                 {{"dictCourse", QVariant::fromValue<Record>(m_dictSelCourse)}});
    }
}

void ClassDetailBoard::switchOrder()
{
    hideInputs();
    // The order flips before the fetch, so the request uses the new order; keepShownNotes restores
    // the old one if the fetch fails.
    m_notes->setHot(!m_notes->isHot());
    showOrder();
    requestNotes();
}

void ClassDetailBoard::showOrder()
{
    m_btnOrder->setImage(m_notes->isHot() ? QStringLiteral("hot") : QStringLiteral("time2"));
    m_btnOrder->setAccessibleName(m_notes->isHot() ? QStringLiteral("按热度排序") : QStringLiteral("按时间排序"));
}

void ClassDetailBoard::keepShownNotes()
{
    // 评分, 写笔记 and the comments act on the current lecture: it must be the one whose notes show.
    m_dictSelCourse = m_shownCourse;
    m_selIndex = m_shownIndex;
    // LectureNotes is handed the lecture and order to keep, so its own state matches the
    // rolled-back board.
    m_notes->keepShown(m_shownCourse, m_shownHot);
    m_strips->showLecture(m_dictSelCourse);
    showStarInfo();
    showOrder();
    // The alert has stopped the wheel: it turns back to the lecture shown.
    if (m_customPicker->isVisible())
        m_customPicker->pickView()->selectRow(m_selIndex, false);
}

// Rating -----------------------------------------------------------------------------------------------

void ClassDetailBoard::showStarInfo()
{
    if (m_strips)
        m_strips->showRating(m_dictSelCourse);
}

void ClassDetailBoard::openStarPopup()
{
    // A previous popup is scheduled for deletion before it is replaced; m_starPopup is a QPointer,
    // so it is null once a rated popup has been deleted.
    if (m_starPopup)
        m_starPopup->deleteLater();
    m_starPopup = new StarPopupView(this);
    // The popup covers the screen above the bottom bars.
    m_starPopup->setGeometry(0, 0, screenSize().width(), screenSize().height() - kBarsHeight);
    m_starPopup->loadContent();
    m_starPopup->show();
    m_starPopup->raise();
}

void ClassDetailBoard::evaluate(StarPopupView *popup)
{
    if (!popup)
        return;
    // score() is empty until the student picks stars; in that case the popup stays open.
    if (!popup->score()) {
        TipsCenter::instance().presentMessageTips(QStringLiteral("请选择评分"));
        return;
    }
    const int score = *popup->score();
    popup->hide();
    popup->deleteLater();
    HttpRequest &request = post(kRatePath, kRateTag)
                               .param(QStringLiteral("courseId"), m_dictSelCourse.text(QStringLiteral("courseId")))
                               .param(QStringLiteral("courseSchedId"), m_dictSelCourse.text(QStringLiteral("id")))
                               .param(QStringLiteral("score"), QString::number(score));
    // The reply marks the lecture it was sent for, whichever shows by then.
    request.setProperty("lecture", QVariant::fromValue<Record>(m_dictSelCourse));
    request.send();
}

// Comment bar ------------------------------------------------------------------------------------------

void ClassDetailBoard::showToolBar()
{
    // The comment bar is created on first use, its bottom at the top of the bottom bars, and
    // reused afterwards.
    if (!m_toolBar)
        m_toolBar = new NoteCommentBar(this, kClass, screenSize().height() - kBarsHeight);
    m_toolBar->present(NoteCommentBar::OpenText::Emptied);
}

void ClassDetailBoard::hideInputs()
{
    if (m_toolBar)
        m_toolBar->dismiss();
}

void ClassDetailBoard::scrolledByUser()
{
    // Scrolls caused by a list reload are ignored, so only a user's scroll discards the draft and
    // closes the bar.
    if (m_notes->isReloading() || !m_toolBar || !m_toolBar->isVisible())
        return;
    m_toolBar->field()->clear();
    hideInputs();
}

void ClassDetailBoard::sendComment()
{
    if (!m_toolBar)
        return;
    const QString text = m_toolBar->field()->text();
    QString trimmed = text;
    // A comment made only of spaces and tabs is refused; otherwise the text is sent as typed,
    // blanks included.
    trimmed.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    if (trimmed.isEmpty()) {
        TipsCenter::instance().presentMessageTips(QStringLiteral("请输入评论内容"));
        return;
    }
    // The comment goes to the note selected by the last COMMENT or COMMENT_ALL tap.
    m_notes->comment(m_notes->selNote(), text);
}

void ClassDetailBoard::chooseFace(const QString &token)
{
    if (SignalTextView *input = field())
        input->setText(input->text() + token);
}

void ClassDetailBoard::delFace()
{
    if (SignalTextView *input = field())
        input->setText(FaceSelectView::removeLastFace(input->text()));
}

// Row actions ------------------------------------------------------------------------------------------

void ClassDetailBoard::askDelete(const Record &note)
{
    auto *alert = new AlertPopup(QStringLiteral("您确认删除此课堂笔记?"), QString(), QStringLiteral("取消"),
                                 {QStringLiteral("删除")}, this);
    // Button 1 gets the DEL signal with the note; the handler then passes it to
    // LectureNotes::remove.
    alert->setButtonSignal(1, kClass, DEL, QVariant::fromValue<Record>(note));
    alert->open();
}

void ClassDetailBoard::openAllComments(const Record &note)
{
    // The note is remembered as selected before the comment list screen opens.
    m_notes->setSelNote(note);
    SceneFactory::pushOnRoot(SceneNames::CommentListBoard,
                             {{"dictNote", QVariant::fromValue<Record>(note)}, {"type", 1}});
}

void ClassDetailBoard::showFullImage(const RecordList &pics, RemoteImageView *view, int index)
{
    FullImageHost::openPhotoBrowser(this, pics, view, index);
}

// Replies ----------------------------------------------------------------------------------------------

void ClassDetailBoard::handleRequest(HttpRequest &request)
{
    // Failures are reported through readReply's options (network alert, server message tip), so
    // only successes reach the tag checks; notes replies are not handled here.
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::MessageTip, true});
    if (!reply.isSuccess())
        return;
    if (reply.tag == kLecturesTag)
        lecturesArrived(reply.envelope.resultList());
    else if (reply.tag == kRateTag)
        ratingArrived(request, reply.envelope.resultRecord());
}

void ClassDetailBoard::lecturesArrived(const RecordList &lectures)
{
    // An empty list still counts as arrived: the picker then opens with no rows, and previous and
    // next show their end tips.
    m_arrayCourseCharacters = lectures;
    // The avatar strip shows the first lecture of the list.
    if (!lectures.isEmpty())
        m_strips->showAvatar(lectures.at(0));
}

void ClassDetailBoard::ratingArrived(const HttpRequest &request, const Record &result)
{
    // The lecture saved on the request at send time is the one marked, even if the current lecture
    // has changed since.
    Record lecture = request.property("lecture").value<Record>();
    const QJsonValue score = result.value(QStringLiteral("evaluateScore"));
    // Sets the score returned by the server and evaluateStatus 1 on one lecture record.
    const auto mark = [&score](Record entry) {
        entry.setValue(QStringLiteral("evaluateScore"), score);
        entry.set(QStringLiteral("evaluateStatus"), 1);
    };
    mark(lecture);
    if (m_arrayCourseCharacters) {
        // List entries are matched by the reply's courseSchedId against each entry's id through
        // sameLecture, so a blank or zero id marks none.
        const QString id = result.text(QStringLiteral("courseSchedId"));
        for (const Record &entry : *m_arrayCourseCharacters) {
            if (sameLecture(entry.text(QStringLiteral("id")), id))
                mark(entry);
        }
    }
    // The rating display is redrawn from the current lecture, whether or not it was the one rated.
    showStarInfo();
}
