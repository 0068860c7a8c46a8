#include "views/classroom/ClassDetailBoard.h"

#include "core/FaceText.h"
#include "core/SceneNames.h"
#include "core/SchoolRequest.h"
#include "core/ReplyHandling.h"
#include "core/Session.h"
#include "platform/AlertPopup.h"
#include "platform/ClockAnimation.h"
#include "platform/ImageStore.h"
#include "platform/UserDefaults.h"
#include "platform/NavBar.h"
#include "platform/PickerWheel.h"
#include "platform/SceneFactory.h"
#include "platform/ScreenStack.h"
#include "platform/SignalTextView.h"
#include "platform/SoftKeyboard.h"
#include "platform/TipsCenter.h"
#include "widgets/AvatarView.h"
#include "widgets/BaseButton.h"
#include "widgets/BaseLabel.h"
#include "widgets/LumoPhoto.h"
#include "widgets/LumoPhotoBrowser.h"
#include "views/classroom/ClassDetailCell.h"
#include "views/classroom/LecturePickerPanel.h"
#include "views/classroom/NoteRowLayout.h"
#include "views/classroom/NoteCommentBar.h"
#include "views/classroom/ResourcePopups.h"
#include "views/classroom/StarPopupView.h"
#include "views/classroom/StarView.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>

#include <cmath>

namespace {

const QString kLectureFormat = QStringLiteral("第%1讲");
const QColor kGreen(74, 174, 61);
const QColor kGrey(128, 128, 128);

QString avatarUrl(const Record &lecture)
{
    const QString base = lecture.text(QStringLiteral("teacherPicUrl"));
    return base.isEmpty() ? QString() : base + QStringLiteral("_z100x100");
}

void paintBackground(QWidget *widget, const QColor &color)
{
    widget->setAutoFillBackground(true);
    QPalette look = widget->palette();
    look.setColor(QPalette::Window, color);
    widget->setPalette(look);
}

} // namespace

ClassDetailBoard::ClassDetailBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(LOAD_DATAS, [this](const UiSignal &) {
        m_isHot = true;
        m_arrayCourseNote = RecordList();
    });
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        if (ScreenStack *own = stack())
            own->setNavBarHidden(false, true);
        requestNotes();
        reloadTable();
    });
    onSignal(NavBar::kClass, NavBar::RIGHT_TOUCHED, [this](const UiSignal &) {
        SceneFactory::pushOnRoot(SceneNames::PublishMediaBoard,
                                 {{"dictCourse", QVariant::fromValue<Record>(m_dictSelCourse)}});
    });
    onSignal(SignalTextView::kClass, SignalTextView::RETURN, [this](const UiSignal &) { sendComment(); });
    onSignals(kClass, [this](const UiSignal &signal) {
        const QString &name = signal.name();
        const Record note = signal.object().value<Record>();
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
            m_dictSelNote = note;
            showToolBar();
        } else if (name == COMMENT_ALL)
            openAllComments(note);
        else if (name == DEL_ALERT)
            askDelete(note);
        else if (name == DEL)
            deleteNote(note);
        else if (name == LIKE)
            praise(note);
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

SignalTextView *ClassDetailBoard::field() const
{
    return m_toolBar ? m_toolBar->field() : nullptr;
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
    m_dictSelCourse = m_dictCourse;
    setRightBarButton(QStringLiteral("navi_add_note"), QStringLiteral("写笔记"));
    m_resources = new ResourcePopups(this, ResourcePopups::Owner::ClassDetail);
    loadContent();
    m_customPicker = new LecturePickerPanel(screenSize().width(), kClass, this);
    m_customPicker->move(0, screenSize().height());
    m_customPicker->hide();
    connect(m_customPicker->pickView(), &PickerWheel::rowSelected, this, &ClassDetailBoard::changeTo);
    showStarInfo();
}

void ClassDetailBoard::loadContent()
{
    SoftKeyboard::observe(this, [this](const QRect &endFrame) {
        if (m_toolBar)
            m_toolBar->placeAboveKeyboard(endFrame, screenSize().height(), kBarsHeight);
    });
    makeLectureStrip();
    makeTeacherStrip();
    makeNotesTable();
    requestLectures();
    requestNotes();
}

void ClassDetailBoard::makeLectureStrip()
{
    const int w = screenSize().width();
    auto *strip = new QWidget(this);
    strip->setGeometry(0, 0, w, 45);
    paintBackground(strip, backgroundGrey());

    const QFont font = FaceText::systemFont(15);
    m_pre = BaseButton::initBaseBtn(QStringLiteral("class_btn"), QString(), QStringLiteral("上一讲"), kGrey, font, strip);
    m_pre->setGeometry(10, 5, 68, 35);
    m_pre->setSignal(kClass, PRE);

    m_middle = BaseButton::initBaseBtn(QStringLiteral("class_middle_btn"), QString(), QString(), kGreen, font, strip);
    m_middle->setGeometry(88, 5, 144, 35);
    m_middle->setSignal(kClass, CHOOSE);
    m_lbSelected = BaseLabel::initLabel(QString(), font, kGreen, Qt::AlignCenter, m_middle);
    m_lbSelected->setGeometry(0, 0, 110, 35);
    m_lbSelected->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_next = BaseButton::initBaseBtn(QStringLiteral("class_btn"), QString(), QStringLiteral("下一讲"), kGrey, font, strip);
    m_next->setGeometry(242, 5, 68, 35);
    m_next->setSignal(kClass, NEXT);

    const int order = m_dictSelCourse.integer(QStringLiteral("orderNum"));
    m_lbSelected->setText(kLectureFormat.arg(m_dictSelCourse.text(QStringLiteral("orderNum"))));
    m_middle->setAccessibleName(m_lbSelected->text());
    m_selIndex = order - 1;
}

void ClassDetailBoard::makeTeacherStrip()
{
    const int w = screenSize().width();
    auto *strip = new QWidget(this);
    strip->setGeometry(0, 45, w, 70);
    paintBackground(strip, backgroundGrey());

    m_avatar = AvatarView::initFrame(QRect(10, 15, 40, 40), QStringLiteral("default_avatar"), Qt::white, strip);
    m_avatar->setImageUrl(avatarUrl(m_dictSelCourse), QStringLiteral("default_avatar"));
    m_avatar->setAccessibleName(QStringLiteral("老师头像"));

    m_teacherName = BaseLabel::initLabel(m_dictCourse.text(QStringLiteral("teacherName")), FaceText::systemFont(15),
                                         Qt::black, Qt::AlignLeft, strip);
    m_teacherName->setGeometry(60, 15, 200, 20);

    m_info = BaseButton::initBaseBtn(QString(), QString(), QStringLiteral("给老师评分"), kGrey,
                                     FaceText::systemFont(12), strip);
    m_info->setGeometry(60, 35, 80, 18);
    m_info->setContentAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_info->setSignal(kClass, STAR);
    m_info->hide();
    m_stars = new StarView(strip);
    m_stars->move(60, 38);
    m_stars->hide();

    const QStringList images{QStringLiteral("teacher_play"), QStringLiteral("teacher_download"),
                             QStringLiteral("student_add")};
    const QStringList texts{QStringLiteral("播放轻课件"), QStringLiteral("下载课件"), QStringLiteral("添加好友")};
    for (int i = 0; i < 3; ++i) {
        auto *item = new BaseButton(strip);
        item->setGeometry(150 + 52 * i, 12, 50, 50);
        item->setTag(i);
        item->setProperty("tag", i);
        item->setAccessibleName(texts.at(i));
        item->setSignal(kClass, CENTER);
        auto *picture = new QLabel(item);
        picture->setGeometry(0, 0, 50, 30);
        picture->setAlignment(Qt::AlignCenter);
        picture->setPixmap(ImageStore::pixmap(images.at(i)));
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *label = BaseLabel::initLabel(texts.at(i), FaceText::systemFont(10), kGrey, Qt::AlignCenter, item);
        label->setGeometry(0, 30, 50, 20);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_centerItems.append(item);
    }
}

void ClassDetailBoard::makeNotesTable()
{
    const QSize screen = screenSize();
    m_myScrollView = new ListView(this);
    m_myScrollView->setGeometry(0, kTableTop, screen.width(), screen.height() - kBarsHeight - kTableTop);
    m_myScrollView->setFrameShape(QFrame::NoFrame);
    m_myScrollView->setDataSource(this);
    connect(m_myScrollView->verticalScrollBar(), &QScrollBar::valueChanged, this, &ClassDetailBoard::scrolledByUser);

    m_btnOrder = BaseButton::initBaseBtn(QStringLiteral("hot"), QString(), this);
    m_btnOrder->setGeometry(260, 93, 44, 44);
    m_btnOrder->setAccessibleName(QStringLiteral("按热度排序"));
    m_btnOrder->setSignal(kClass, ORDER);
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
    post(kNotesPath, kNotesTag)
        .param(QStringLiteral("courseId"), m_dictSelCourse.text(QStringLiteral("courseId")))
        .param(QStringLiteral("courseSchedId"), m_dictSelCourse.text(QStringLiteral("id")))
        .param(QStringLiteral("orderType"), m_isHot ? QStringLiteral("hot") : QStringLiteral("time"))
        .param(QStringLiteral("pageOffset"), QStringLiteral("0"))
        .param(QStringLiteral("pageSize"), QStringLiteral("100"))
        .send();
}

void ClassDetailBoard::requestResources(int tag)
{
    post(tag == kVideosTag ? kVideosPath : kHandoutsPath, tag)
        .param(QStringLiteral("courseId"), m_dictSelCourse.text(QStringLiteral("courseId")))
        .param(QStringLiteral("courseSchedId"), m_dictSelCourse.text(QStringLiteral("id")))
        .send();
}

// Lectures ---------------------------------------------------------------------------------------------

void ClassDetailBoard::movePrevious()
{
    hideInputs();
    // Positions come from orderNum; a list with gaps or a lecture without a number must not lead
    // outside the list, so every end shows the same tip.
    const int position = m_dictSelCourse.integer(QStringLiteral("orderNum")) - 2;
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
    if (!m_arrayCourseCharacters || order <= 0 || order >= m_arrayCourseCharacters->size()) {
        TipsCenter::instance().presentMessageTips(QStringLiteral("没有下一讲了"));
        return;
    }
    changeTo(order);
}

void ClassDetailBoard::choose()
{
    if (!m_arrayCourseCharacters) {
        TipsCenter::instance().presentMessageTips(QStringLiteral("正在获取讲数列表"));
        return;
    }
    hideInputs();
    UiSignal::send(this, kClass, PICKVIEW_SHOW);
    m_customPicker->pickView()->selectRow(m_selIndex, true);
}

void ClassDetailBoard::changeTo(int position)
{
    if (!m_arrayCourseCharacters || position < 0 || position >= m_arrayCourseCharacters->size())
        return;
    m_dictSelCourse = m_arrayCourseCharacters->at(position);
    m_selIndex = position;
    m_lbSelected->setText(kLectureFormat.arg(m_dictSelCourse.text(QStringLiteral("orderNum"))));
    m_middle->setAccessibleName(m_lbSelected->text());
    requestNotes();
    showStarInfo();
}

void ClassDetailBoard::showPicker()
{
    QStringList rows;
    if (m_arrayCourseCharacters) {
        for (int i = 0; i < m_arrayCourseCharacters->size(); ++i)
            rows.append(kLectureFormat.arg(m_arrayCourseCharacters->at(i).text(QStringLiteral("orderNum"))));
    }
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
    const QPointer<LecturePickerPanel> panel = m_customPicker;
    m_customPicker->slideTo(screenSize().height(), [this, panel] {
        if (!panel)
            return;
        panel->hide();
        m_myScrollView->setEnabled(true);
    });
    if (reload)
        reloadTable();
    m_middle->setFocus(Qt::OtherFocusReason);
}

void ClassDetailBoard::tapCenter(int tag)
{
    hideInputs();
    if (tag == 0) {
        requestResources(kVideosTag);
    } else if (tag == 1) {
        requestResources(kHandoutsTag);
    } else if (tag == 2) {
        SceneFactory::pushOnRoot(SceneNames::StudentListBoard,
                                 {{"dictCourse", QVariant::fromValue<Record>(m_dictSelCourse)}});
    }
}

void ClassDetailBoard::switchOrder()
{
    hideInputs();
    m_isHot = !m_isHot;
    m_btnOrder->setImage(m_isHot ? QStringLiteral("hot") : QStringLiteral("time2"));
    m_btnOrder->setAccessibleName(m_isHot ? QStringLiteral("按热度排序") : QStringLiteral("按时间排序"));
    requestNotes();
}

// Rating -----------------------------------------------------------------------------------------------

void ClassDetailBoard::showStarInfo()
{
    if (!m_info)
        return;
    if (m_dictSelCourse.flag(QStringLiteral("evaluateStatus"))) {
        m_info->hide();
        m_stars->loadContent(m_dictSelCourse.text(QStringLiteral("evaluateScore")));
    } else {
        m_info->show();
        m_stars->hide();
    }
}

void ClassDetailBoard::openStarPopup()
{
    if (m_starPopup)
        m_starPopup->deleteLater();
    m_starPopup = new StarPopupView(this);
    m_starPopup->setGeometry(0, 0, screenSize().width(), screenSize().height() - kBarsHeight);
    m_starPopup->loadContent();
    m_starPopup->show();
    m_starPopup->raise();
}

void ClassDetailBoard::evaluate(StarPopupView *popup)
{
    if (!popup)
        return;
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
    if (!m_toolBar)
        m_toolBar = new NoteCommentBar(this, kClass, screenSize().height() - kBarsHeight);
    m_toolBar->present();
}

void ClassDetailBoard::hideInputs()
{
    if (m_toolBar)
        m_toolBar->dismiss();
}

void ClassDetailBoard::scrolledByUser()
{
    if (m_reloading || !m_toolBar || !m_toolBar->isVisible())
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
    trimmed.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    if (trimmed.isEmpty()) {
        TipsCenter::instance().presentMessageTips(QStringLiteral("请输入评论内容"));
        return;
    }
    HttpRequest &request = post(kCommentPath, kCommentTag)
                               .param(QStringLiteral("courseNoteId"), m_dictSelNote.text(QStringLiteral("id")))
                               .param(QStringLiteral("content"), text);
    request.setProperty("note", QVariant::fromValue<Record>(m_dictSelNote));
    request.send();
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
    alert->setButtonSignal(1, kClass, DEL, QVariant::fromValue<Record>(note));
    alert->open();
}

void ClassDetailBoard::deleteNote(const Record &note)
{
    m_dictSelNote = note;
    HttpRequest &request = post(kDeletePath, kDeleteTag).param(QStringLiteral("courseNoteId"), note.text(QStringLiteral("id")));
    request.setProperty("note", QVariant::fromValue<Record>(note));
    request.send();
}

void ClassDetailBoard::praise(const Record &note)
{
    m_dictSelNote = note;
    HttpRequest &request = post(kPraisePath, kPraiseTag).param(QStringLiteral("courseNoteId"), note.text(QStringLiteral("id")));
    request.setProperty("note", QVariant::fromValue<Record>(note));
    request.send();
}

void ClassDetailBoard::openAllComments(const Record &note)
{
    m_dictSelNote = note;
    SceneFactory::pushOnRoot(SceneNames::CommentListBoard,
                             {{"dictNote", QVariant::fromValue<Record>(note)}, {"type", 1}});
}

void ClassDetailBoard::showFullImage(const RecordList &pics, RemoteImageView *view, int index)
{
    QList<LumoPhoto> photos;
    for (int i = 0; i < pics.size(); ++i) {
        LumoPhoto photo;
        photo.setUrl(pics.at(i).text(QStringLiteral("url")));
        if (i == index)
            photo.setSrcImageView(view);
        photos.append(photo);
    }
    auto *browser = new LumoPhotoBrowser(this);
    browser->setCurrentPhotoIndex(index);
    browser->setPhotos(photos);
    browser->show();
}

// Notes table ------------------------------------------------------------------------------------------

void ClassDetailBoard::reloadTable()
{
    if (!m_myScrollView)
        return;
    m_reloading = true;
    m_myScrollView->reloadData();
    m_reloading = false;
}

int ClassDetailBoard::numberOfRows(ListView *)
{
    return m_arrayCourseNote.size();
}

int ClassDetailBoard::heightOfRow(ListView *, int row)
{
    return int(std::ceil(m_arrayCourseNote.at(row).text(QStringLiteral("height")).toDouble()));
}

QWidget *ClassDetailBoard::widgetForRow(ListView *, int row, QWidget *reused)
{
    auto *cell = qobject_cast<ClassDetailCell *>(reused);
    if (!cell) {
        cell = new ClassDetailCell;
        connect(cell, &ClassDetailCell::fullImageRequested, this, &ClassDetailBoard::showFullImage);
    }
    cell->setDictNote(CourseNoteRecord(m_arrayCourseNote.at(row)));
    cell->setBoard(this);
    cell->load();
    return cell;
}

int ClassDetailBoard::indexOfNote(const Record &note) const
{
    const QString id = note.text(QStringLiteral("id"));
    for (int i = 0; i < m_arrayCourseNote.size(); ++i) {
        const Record entry = m_arrayCourseNote.at(i);
        if (entry.sameAs(note) || (!id.isEmpty() && entry.text(QStringLiteral("id")) == id))
            return i;
    }
    return -1;
}

// Replies ----------------------------------------------------------------------------------------------

void ClassDetailBoard::handleRequest(HttpRequest &request)
{
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::MessageTip, true});
    if (reply.kind == ReplyKind::NothingFound) {
        if (reply.tag == kVideosTag)
            TipsCenter::instance().presentMessageTips(QStringLiteral("此讲暂时没有轻课件"));
        else if (reply.tag == kHandoutsTag)
            TipsCenter::instance().presentMessageTips(QStringLiteral("此讲暂时没有课件可供下载"));
        else if (reply.tag == kNotesTag)
            notesArrived(request, RecordList(), false);
        return;
    }
    if (!reply.isSuccess())
        return;
    switch (reply.tag) {
    case kLecturesTag:
        lecturesArrived(reply.envelope.resultList());
        break;
    case kNotesTag:
        notesArrived(request, reply.envelope.resultList(), true);
        break;
    case kVideosTag:
        m_resources->show(true, reply.envelope.resultList());
        break;
    case kHandoutsTag:
        handoutsArrived(reply.envelope.resultList());
        break;
    case kDeleteTag:
    case kCommentTag:
    case kPraiseTag:
        noteActionArrived(request);
        break;
    case kRateTag:
        ratingArrived(request, reply.envelope.resultRecord());
        break;
    default:
        break;
    }
}

void ClassDetailBoard::lecturesArrived(const RecordList &lectures)
{
    m_arrayCourseCharacters = lectures;
    if (!lectures.isEmpty())
        m_avatar->setImageUrl(avatarUrl(lectures.at(0)), QStringLiteral("default_avatar"));
}

void ClassDetailBoard::notesArrived(const HttpRequest &request, const RecordList &notes, bool found)
{
    // A reply for another lecture or the other order would show notes under the wrong heading.
    const QString order = m_isHot ? QStringLiteral("hot") : QStringLiteral("time");
    if (request.field(QStringLiteral("courseSchedId")) != m_dictSelCourse.text(QStringLiteral("id"))
        || request.field(QStringLiteral("orderType")) != order)
        return;
    if (found)
        NoteRowLayout::measureAll(notes);
    m_arrayCourseNote = found ? notes : RecordList();
    reloadTable();
}

void ClassDetailBoard::handoutsArrived(const RecordList &handouts)
{
    UserDefaults::instance().setRecord(SessionKeys::teachers, m_dictSelCourse);
    m_resources->show(false, handouts);
}

void ClassDetailBoard::noteActionArrived(const HttpRequest &request)
{
    const Record note = request.property("note").value<Record>();
    const int index = indexOfNote(note);
    switch (request.tag()) {
    case kDeleteTag:
        if (index >= 0)
            m_arrayCourseNote.removeAt(index);
        reloadTable();
        TipsCenter::instance().presentSuccessTips(QStringLiteral("删除成功"));
        break;
    case kCommentTag:
        hideInputs();
        requestNotes();
        TipsCenter::instance().presentSuccessTips(QStringLiteral("评论成功"));
        break;
    case kPraiseTag: {
        // The list may have been fetched again since: its copy of the note is the one shown.
        Record shown = index >= 0 ? m_arrayCourseNote.at(index) : note;
        shown.set(QStringLiteral("praiseNum"), QString::number(shown.integer(QStringLiteral("praiseNum")) + 1));
        if (Record sent = note; !sent.sameAs(shown))
            sent.set(QStringLiteral("praiseNum"), shown.text(QStringLiteral("praiseNum")));
        reloadTable();
        TipsCenter::instance().presentSuccessTips(QStringLiteral("操作成功"));
        break;
    }
    default:
        break;
    }
}

void ClassDetailBoard::ratingArrived(const HttpRequest &request, const Record &result)
{
    Record lecture = request.property("lecture").value<Record>();
    const QJsonValue score = result.value(QStringLiteral("evaluateScore"));
    const auto mark = [&score](Record entry) {
        entry.setValue(QStringLiteral("evaluateScore"), score);
        entry.set(QStringLiteral("evaluateStatus"), 1);
    };
    mark(lecture);
    if (m_arrayCourseCharacters) {
        const QString id = result.text(QStringLiteral("courseSchedId"));
        for (const Record &entry : *m_arrayCourseCharacters) {
            if (ClassDetailCell::sameUser(entry.text(QStringLiteral("id")), id))
                mark(entry);
        }
    }
    showStarInfo();
}
