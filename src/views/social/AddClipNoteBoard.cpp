/*
 * Lets the student write a note about a snapshot of the courseware and publish it. The board's own
 * events build the views, draw the snapshot and set the class-mode flags while it is in front. The
 * check, done and hide actions arrive back as this class's UI signals and go to their handlers.
 * Publishing hands a NotePublisher a note carrying the lecture's ids, the text and the snapshot
 * scaled to 960 wide. The outcome comes back through published().
 */
#include "views/social/AddClipNoteBoard.h"

#include "core/BlankText.h"
#include "core/ClassMode.h"
#include "core/ClassroomSocket.h"
#include "core/ReplyHandling.h"
#include "platform/AlertPopup.h"
#include "platform/Logging.h"
#include "platform/NavBar.h"
#include "platform/ScreenStack.h"
#include "platform/SignalButton.h"
#include "platform/TipsCenter.h"
#include "widgets/BaseButton.h"
#include "widgets/BaseLabel.h"
#include "widgets/UiConstants.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

const QColor kFrameColor(0x40, 0xA2, 0x32);

using UiConstants::systemFont;

} // namespace

// The publisher's callback is the only path by which an outcome reaches published().
AddClipNoteBoard::AddClipNoteBoard(QWidget *parent)
    : BaseBoard(parent),
      // A refused note says nothing of its own: the network alert is the only failure it shows.
      m_publisher(new NotePublisher({TransportFailure::NetworkAlert, ServerFailure::Silent, true}, this,
                                    [this](NotePublisher::Outcome outcome) { published(outcome); }))
{
    // Views are built once on CREATE_VIEWS. LAYOUT_VIEWS only redraws the snapshot, so an image
    // set before the views existed is shown once the label is there.
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    onEvent(LAYOUT_VIEWS, [this](const UiSignal &) { showSnapshot(); });
    // The keyboard here covers nothing: the form is not lifted when the field takes the focus, so it
    // stays under the pointer.
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        // The live-class screen below has gone through its will-disappear; the class goes on.
        ClassMode::shared().isScreenShots = true;
        ClassMode::shared().isOnClassMode = true;
    });
    // Only the screenshot flag is cleared here; isOnClassMode is left set.
    onEvent(WILL_DISAPPEAR, [this](const UiSignal &) {
        ClassMode::shared().isScreenShots = false;
        // The live-class screen reopens its page when it shows again.
        ClassMode::shared().isPush = true;
    });
    // These signals come from the check button, the done button and the event filter's presses,
    // and each runs its handler on this board.
    onSignal(kClass, HIDE, [this](const UiSignal &) { hideKeyboard(); });
    onSignal(kClass, DONE, [this](const UiSignal &) { touchDoneBtn(); });
    onSignal(kClass, CHECK, [this](const UiSignal &) { touchCheckBtn(); });
}

void AddClipNoteBoard::setScreenImage(const QImage &image)
{
    // The image is kept even when no view exists yet, because showSnapshot does nothing until
    // createViews has made the label.
    m_screenImage = image;
    showSnapshot();
}

QImage AddClipNoteBoard::scaledSnapshot(const QImage &image)
{
    if (image.isNull() || image.width() <= 0)
        return {};
    // The height keeps the proportion at 960 wide. A 1920x1080 image gives round(1080*960/1920) =
    // 540. A 10000x1 image would round to 0, so qMax keeps it at least 1.
    const int height = qMax(1, qRound(image.height() * double(kSnapshotWidth) / image.width()));
    QImage scaled = image.scaled(kSnapshotWidth, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The ratio is reset so the image's logical size equals its pixel size, 960 wide, whatever
    // ratio the source carried.
    scaled.setDevicePixelRatio(1);
    return scaled;
}

void AddClipNoteBoard::createViews()
{
    showNaviBar();
    showBackBtn();
    setTitle(QStringLiteral("截图笔记"));
    const QSize screen = screenSize();

    m_bgView = new QWidget(this);
    m_bgView->setGeometry(0, 0, screen.width(), screen.height() - NavBar::kHeight);
    m_bgView->installEventFilter(this);

    m_bg = new QWidget(m_bgView);
    m_bg->setObjectName(QStringLiteral("snapshotFrame"));
    // The frame is a fixed 300x240. The label inside is inset 2 px on each side, making it
    // 296x236, so the 2 px border stays visible.
    m_bg->setGeometry(10, 10, 300, 240);
    m_bg->setStyleSheet(QStringLiteral("#snapshotFrame { background: white; border: 2px solid %1; }")
                            .arg(kFrameColor.name()));
    m_bg->setAttribute(Qt::WA_StyledBackground);
    m_bg->installEventFilter(this);

    m_imgContent = new QLabel(m_bg);
    m_imgContent->setObjectName(QStringLiteral("screenImage"));
    m_imgContent->setAccessibleName(QStringLiteral("截图"));
    m_imgContent->setAlignment(Qt::AlignCenter);
    m_imgContent->setGeometry(2, 2, m_bg->width() - 4, m_bg->height() - 4);

    // This starts checked, matching the check image the button is created with. touchCheckBtn
    // flips the flag and the image together.
    m_isCheck = true;
    m_btnCheck = BaseButton::initBaseBtn(QStringLiteral("note_public_check"), QString(), m_bgView);
    m_btnCheck->setAccessibleName(QStringLiteral("公开"));
    // QRect::bottom() is top+height-1, hence the +1. The frame ends at 249, so the check row
    // starts at 262, the field at 296 and the done button at 356.
    m_btnCheck->setGeometry(10, m_bg->geometry().bottom() + 1 + 12, 22, 22);
    m_btnCheck->setSignal(kClass, CHECK);
    TextLabel *checkText = BaseLabel::initLabel(QStringLiteral("公开"), systemFont(14), QColor(80, 80, 80),
                                                Qt::AlignLeft, m_bgView);
    checkText->setGeometry(m_btnCheck->geometry().right() + 1 + 6, m_btnCheck->y(), 100, 22);

    m_myTextField = new QLineEdit(m_bgView);
    m_myTextField->setGeometry(10, m_btnCheck->geometry().bottom() + 1 + 12, 300, 40);
    m_myTextField->setFont(systemFont(15));
    m_myTextField->setPlaceholderText(QStringLiteral("请输入笔记说明"));
    m_myTextField->setAccessibleName(QStringLiteral("笔记说明"));
    m_myTextField->setClearButtonEnabled(true);
    m_myTextField->setTextMargins(10, 0, 0, 0);
    m_myTextField->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black;"
                                                " border: 1px solid rgb(195, 195, 195); border-radius: 5px; }"));

    m_doneButton = BaseButton::initBaseBtn(QStringLiteral("btn_green"), QStringLiteral("btn_green_pre"),
                                           QStringLiteral("发 布"), Qt::white, systemFont(22, true), m_bgView);
    m_doneButton->setGeometry(10, m_myTextField->geometry().bottom() + 1 + 20, 300, 40);
    m_doneButton->setSignal(kClass, DONE);
    // The board watches itself too, so a press on its own area outside the children also hides the
    // keyboard.
    installEventFilter(this);
}

void AddClipNoteBoard::showSnapshot()
{
    if (!m_imgContent)
        return;
    // A null image clears the label rather than leaving a previous picture on it.
    if (m_screenImage.isNull()) {
        m_imgContent->setPixmap(QPixmap());
        return;
    }
    // The whole picture is fitted into the label with its aspect kept, so one pair of sides may
    // stay bare.
    const QImage fitted =
        m_screenImage.scaled(m_imgContent->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_imgContent->setPixmap(QPixmap::fromImage(fitted));
}

bool AddClipNoteBoard::eventFilter(QObject *watched, QEvent *event)
{
    // A tap on the picture or on the bare screen puts the keyboard away.
    if (event->type() == QEvent::MouseButtonPress && (watched == m_bg || watched == m_bgView || watched == this))
        UiSignal::send(static_cast<QWidget *>(watched), kClass, HIDE);
    // The press is still passed on, so the watched widget handles it as usual after the keyboard
    // is put away.
    return BaseBoard::eventFilter(watched, event);
}

void AddClipNoteBoard::hideKeyboard()
{
    if (m_myTextField)
        m_myTextField->clearFocus();
}

void AddClipNoteBoard::touchCheckBtn()
{
    m_isCheck = !m_isCheck;
    m_btnCheck->setImage(m_isCheck ? QStringLiteral("note_public_check") : QStringLiteral("note_public_uncheck"));
}

// Publishing -----------------------------------------------------------------------------------------

void AddClipNoteBoard::touchDoneBtn()
{
    // A second tap while a publish is running is ignored.
    if (m_publisher->isPublishing())
        return;
    // A text of only spaces and tabs counts as empty. The text that is sent is the untrimmed one.
    if (BlankText::trimSpacesAndTabs(m_myTextField->text()).isEmpty()) {
        AlertPopup::showMessage(kEmptyAlert, QStringLiteral("确定"), QString(), this);
        return;
    }
    TipsCenter::instance().presentLoadingTips(kPublishingTip);
    ClassroomSocket *socket = ClassroomSocket::shared();
    // Without a socket the lecture is an empty Record, and the note is still built from it.
    const Record lecture = socket ? socket->dictSocket() : Record();
    NotePublisher::Note note;
    note.courseId = lecture.text(QStringLiteral("courseId"));
    note.courseSchedId = lecture.text(QStringLiteral("courseSchedId"));
    note.content = m_myTextField->text();
    // Without a page there is no picture: the note goes as text alone rather than not at all.
    const QImage snapshot = scaledSnapshot(m_screenImage);
    if (!snapshot.isNull())
        note.pictures = {snapshot};
    m_publisher->publish(note);
}

void AddClipNoteBoard::published(NotePublisher::Outcome outcome)
{
    switch (outcome) {
    // Only success leaves the board. The other outcomes keep it open with the text intact for
    // another try.
    case NotePublisher::Outcome::Published:
        TipsCenter::instance().presentMessageTips(kPublishedTip);
        if (ScreenStack *own = stack())
            own->pop(true);
        break;
    case NotePublisher::Outcome::UploadFailed:
        TipsCenter::instance().presentMessageTips(kBusyTip);
        break;
    // A cancel removes the loading tip that touchDoneBtn put up.
    case NotePublisher::Outcome::Cancelled:
        TipsCenter::instance().dismissTips();
        break;
    // Nothing is shown here; what this failure shows is left to the policy the publisher was given
    // in the constructor.
    case NotePublisher::Outcome::SendFailed:
        break;
    }
}
