/*
 * Builds and drives the note screen. createViews lays out a picture panel, a text-or-voice input
 * row and a publish button inside a scroll area that never scrolls. Every button reports through a
 * kClass signal that handleSignal dispatches. Pictures live in m_arrayImages and are pushed to the
 * strip after each change. The voice path is a state machine in m_voiceState: pressRecord moves
 * None to Recording, releaseRecord moves it to Finished (or back to None on a short press), and
 * cancelRecord or deleteVoice returns it to None. publish checks the draft, turns a finished
 * recording into AMR and hands everything to NotePublisher, whose outcome arrives in published.
 */
#include "views/social/PublishMediaBoard.h"

#include "core/BlankText.h"
#include "core/DataUtils.h"
#include "core/ReplyHandling.h"
#include "media/voice/VoiceConversion.h"
#include "platform/AlertPopup.h"
#include "platform/Clock.h"
#include "platform/ImageStore.h"
#include "platform/Logging.h"
#include "platform/NavBar.h"
#include "platform/PhotoPicker.h"
#include "platform/ScreenStack.h"
#include "platform/SignalButton.h"
#include "platform/TipsCenter.h"
#include "platform/VoicePlayer.h"
#include "platform/VoiceRecorder.h"
#include "views/social/NotePictureStrip.h"
#include "views/social/RecordingAnimation.h"
#include "widgets/BaseButton.h"
#include "widgets/BaseLabel.h"
#include "widgets/PhotoSourceSheet.h"
#include "widgets/UiConstants.h"

#include <QFile>
#include <QLineEdit>
#include <QScrollArea>

namespace {

constexpr int kPanelTop = 20;
constexpr int kPanelHeight = 125;
// The AMR magic alone: a recording too short for one frame.
constexpr int kAmrMagicBytes = 6;

using UiConstants::systemFont;

// Draws a separator: a plain child widget of the given frame filled with one colour through its
// style sheet.
QWidget *line(QWidget *parent, const QRect &frame, const QColor &color)
{
    auto *view = new QWidget(parent);
    view->setGeometry(frame);
    view->setStyleSheet(QStringLiteral("background: %1;").arg(color.name()));
    return view;
}

} // namespace

// The publisher owns the upload-then-send sequence and its busy state; its outcome is routed back
// to published().
PublishMediaBoard::PublishMediaBoard(QWidget *parent)
    : BaseBoard(parent),
      m_publisher(new NotePublisher({TransportFailure::NetworkAlert, ServerFailure::MessageTip, true}, this,
                                    [this](NotePublisher::Outcome outcome) { published(outcome); }))
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    // The right bar button "完成" raises the same publish() as the green button below, through
    // RIGHT_TOUCHED.
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        if (ScreenStack *own = stack())
            own->setNavBarHidden(false, true);
        setRightBarTitle(QStringLiteral("完成"));
    });
    onEvent(WILL_DISAPPEAR, [this](const UiSignal &) {
        // The bar belongs to the stack: the next screen must not offer this one's button.
        setRightBarTitle(QString());
        stopSound();
    });
    // Leaving for good, whether through the views being deleted or the destructor, must end
    // playback and drop an unfinished recording.
    onEvent(DELETE_VIEWS, [this](const UiSignal &) { stopSound(); });
    onSignal(NavBar::kClass, NavBar::RIGHT_TOUCHED, [this](const UiSignal &) { publish(); });
    onSignals(kClass, [this](const UiSignal &signal) { handleSignal(signal); });
}

PublishMediaBoard::~PublishMediaBoard()
{
    stopSound();
}

// Rules ----------------------------------------------------------------------------------------------

int PublishMediaBoard::recordSecondsFor(qint64 ms)
{
    // Rounds to the nearest second, with exactly half a second rounding down: 1500 ms gives 1,
    // 1501 ms gives 2, and 999 ms gives 1.
    return int(ms / 1000 + (ms % 1000 > 500 ? 1 : 0));
}

QString PublishMediaBoard::lengthText(int seconds)
{
    // For example, 45 gives 45'' and 75 gives 1'15'' (75 / 60 = 1, 75 % 60 = 15).
    if (seconds < 60)
        return QStringLiteral("%1''").arg(seconds);
    return QStringLiteral("%1'%2''").arg(seconds / 60).arg(seconds % 60);
}

QImage PublishMediaBoard::fitForNote(const QImage &image)
{
    return DataUtils::fitForUpload(image);
}

// Views ----------------------------------------------------------------------------------------------

void PublishMediaBoard::createViews()
{
    showNaviBar();
    showBackBtn();
    setTitle(QStringLiteral("新建笔记"));
    const QSize screen = screenSize();
    // The scroll area and its content both take the screen below the bar, so the content fits the
    // viewport exactly.
    const int visible = screen.height() - NavBar::kHeight;

    m_scroll = new QScrollArea(this);
    m_scroll->setGeometry(0, 0, screen.width(), visible);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // A phone's scroll indicators take no room from the content.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(false);
    // Its content never outgrows it: Tab would stop on a page that has nothing to scroll.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget;
    // The keyboard here covers nothing, so the field is never lifted: the content is what shows.
    content->resize(screen.width(), visible);
    m_scroll->setWidget(content);
    m_scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);

    createPicturePanel(content);
    // The panel spans 20 to 145, so the separator sits 10 below it at 155 and the label at 161.
    // The label's bottom is 180, which puts the input row at 180 + 1 + 20 = 201.
    line(content, QRect(0, kPanelTop + kPanelHeight + 10, screen.width(), 1), QColor(204, 204, 204));
    TextLabel *explain = BaseLabel::initLabel(QStringLiteral("添加笔记说明(文字或者语音)"), systemFont(15),
                                              QColor(80, 80, 80), Qt::AlignLeft, content);
    explain->setGeometry(20, kPanelTop + kPanelHeight + 16, 280, 20);
    createInputRow(content, explain->geometry().bottom() + 1 + 20);

    m_animation = new RecordingAnimation(this);
    m_animation->move(80, 10);
}

void PublishMediaBoard::createPicturePanel(QWidget *content)
{
    auto *panel = new QWidget(content);
    panel->setObjectName(QStringLiteral("picturePanel"));
    panel->setGeometry(10, kPanelTop, 300, kPanelHeight);
    // The id selector keeps the white fill and border on the panel alone, not on the buttons
    // inside it.
    panel->setStyleSheet(QStringLiteral("#picturePanel { background: white; border: 1px solid rgb(204, 204, 204); }"));

    BaseButton *add = BaseButton::initBaseBtn(QStringLiteral("post_add_btn"), QString(), panel);
    add->setAccessibleName(QStringLiteral("添加笔记图片"));
    add->setGeometry(0, 0, 45, 45);
    add->setSignal(kClass, ADD);
    // The words are a button too: the whole row adds a picture.
    auto *words = new SignalButton(panel);
    words->setTitle(QStringLiteral("添加笔记图片"));
    words->setTitleFont(systemFont(20));
    words->setTitleColor(Qt::black);
    words->setContentAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // 45 wide from 0 ends at 44, so the words start at 44 + 1 + 15 = 60.
    words->setGeometry(add->geometry().right() + 1 + 15, 0, 200, 45);
    words->setSignal(kClass, ADD);
    line(panel, QRect(0, 44, 300, 1), QColor(221, 221, 221));

    m_strip = new NotePictureStrip(kClass, DEL, panel);
    // One pixel in from each side and starting under the 45-high add row, the strip ends at 125,
    // the panel's full height, and leaves its border showing.
    m_strip->setGeometry(1, 45, 298, 80);
}

void PublishMediaBoard::createInputRow(QWidget *content, int top)
{
    m_modeButton = BaseButton::initBaseBtn(QStringLiteral("btn_voice"), QString(), content);
    m_modeButton->setAccessibleName(QStringLiteral("切换到语音"));
    m_modeButton->setGeometry(10, top, 44, 44);
    m_modeButton->setSignal(kClass, CHANGE);

    // The mode button ends at 53, so the field starts at 64, two pixels below the row top, and is
    // 40 high.
    const QRect field(m_modeButton->geometry().right() + 1 + 10, top + 2, 240, 40);
    m_textField = new QLineEdit(content);
    m_textField->setGeometry(field);
    m_textField->setFont(systemFont(15));
    m_textField->setClearButtonEnabled(true);
    m_textField->setTextMargins(15, 0, 0, 0);
    m_textField->setAccessibleName(QStringLiteral("笔记说明"));
    m_textField->setStyleSheet(QStringLiteral("QLineEdit { border: none; color: black;"
                                              " border-image: url(:/images/field_bg1.svg); }"));

    m_recordButton = new SignalButton(content);
    // Shares the text field's frame exactly; changeMode shows only one of the two at a time.
    m_recordButton->setGeometry(field);
    m_recordButton->setTitle(QStringLiteral("按住说话"));
    m_recordButton->setTitle(QStringLiteral("松开停止录音"), SignalButton::State::Highlighted);
    m_recordButton->setTitleFont(systemFont(16, true));
    m_recordButton->setTitleColor(QColor(60, 60, 60));
    m_recordButton->setBackgroundImage(QStringLiteral("btn_recording"));
    m_recordButton->setBackgroundImage(QStringLiteral("btn_recording_pre"), SignalButton::State::Highlighted);
    // Pressing starts a recording, lifting inside ends it, and lifting after dragging off the
    // button throws it away.
    m_recordButton->setSignal(kClass, RECORD, {}, SignalButton::Touch::Down);
    m_recordButton->setSignal(kClass, STOP, {}, SignalButton::Touch::UpInside);
    m_recordButton->setSignal(kClass, CANCEL, {}, SignalButton::Touch::UpOutside);
    m_recordButton->hide();

    m_voiceBubble = new SignalButton(content);
    m_voiceBubble->setBackgroundImage(QStringLiteral("voice_bg"));
    m_voiceBubble->setAccessibleName(QStringLiteral("播放录音"));
    m_voiceBubble->setGeometry(20, top, 173, 50);
    m_voiceBubble->setSignal(kClass, PLAY);
    auto *wave = new QLabel(m_voiceBubble);
    wave->setPixmap(ImageStore::pixmap(QStringLiteral("voice_wave"), QSize(17, 50)));
    wave->setGeometry(30, 0, 17, 50);
    // The wave and the length label pass touches through, so a tap anywhere on the bubble reaches
    // PLAY.
    wave->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_voiceLength = BaseLabel::initLabel(QString(), systemFont(18, true), Qt::white, Qt::AlignLeft, m_voiceBubble);
    m_voiceLength->setGeometry(wave->geometry().right() + 1 + 15, 0, 100, 50);
    m_voiceLength->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_voiceBubble->hide();

    m_deleteVoiceButton = new SignalButton(content);
    m_deleteVoiceButton->setTitle(QStringLiteral("删除语言"));
    m_deleteVoiceButton->setTitleFont(systemFont(18, true));
    m_deleteVoiceButton->setTitleColor(QColor(80, 80, 80));
    // Placed right after the bubble, at 20 + 173 = 193.
    m_deleteVoiceButton->setGeometry(m_voiceBubble->geometry().right() + 1, top, 120, 50);
    m_deleteVoiceButton->setSignal(kClass, DEL_VOICE);
    m_deleteVoiceButton->hide();

    BaseButton *publishButton = BaseButton::initBaseBtn(QStringLiteral("btn_green"), QStringLiteral("btn_green_pre"),
                                                        QStringLiteral("发 布"), Qt::white, systemFont(22, true), content);
    // The field's bottom is top + 41, so the button sits at top + 72.
    publishButton->setGeometry(10, field.bottom() + 1 + 30, 300, 40);
    publishButton->setSignal(kClass, DONE);
}

// Each signal name runs one handler. DEL passes the tapped remove button along so its tag can name
// the picture.
void PublishMediaBoard::handleSignal(const UiSignal &signal)
{
    const QString &name = signal.name();
    if (name == DONE)
        publish();
    else if (name == ADD)
        choosePictureSource();
    else if (name == CAMERA || name == LIBRARY)
        pick(name == CAMERA);
    else if (name == DEL)
        deletePicture(signal.source());
    else if (name == CHANGE)
        changeMode();
    else if (name == RECORD)
        pressRecord();
    else if (name == STOP)
        releaseRecord();
    else if (name == CANCEL)
        cancelRecord();
    else if (name == DEL_VOICE)
        deleteVoice();
    else if (name == PLAY)
        playVoice();
}

// Pictures -------------------------------------------------------------------------------------------

void PublishMediaBoard::choosePictureSource()
{
    // Checked before the source sheet opens; addPicture checks again for answers that arrive
    // later.
    if (m_arrayImages.size() >= kMaxPictures) {
        TipsCenter::instance().presentMessageTips(kTooManyPicturesTip);
        return;
    }
    PhotoSourceSheet::open(this, kClass, CAMERA, LIBRARY);
}

void PublishMediaBoard::pick(bool camera)
{
    PhotoSourceSheet::pick(camera, false, this, [this](const QImage &image) { addPicture(image); });
}

void PublishMediaBoard::addPicture(const QImage &image)
{
    // Two pickers answering late must not bring the note past its nine pictures.
    if (image.isNull() || m_arrayImages.size() >= kMaxPictures)
        return;
    // The scaled copy is what is kept and uploaded, and the strip is redrawn from the whole list.
    m_arrayImages.append(fitForNote(image));
    m_strip->setImages(m_arrayImages);
}

void PublishMediaBoard::deletePicture(QObject *button)
{
    auto *remove = qobject_cast<SignalButton *>(button);
    if (!remove)
        return;
    // Strip buttons are tagged from kFirstTag on, so the tag minus kFirstTag is the picture's
    // index. A stale or foreign tag falls outside the list and is ignored.
    const int index = remove->tag() - NotePictureStrip::kFirstTag;
    if (index < 0 || index >= m_arrayImages.size())
        return;
    m_arrayImages.removeAt(index);
    m_strip->setImages(m_arrayImages);
}

// Voice ----------------------------------------------------------------------------------------------

void PublishMediaBoard::changeMode()
{
    m_isVoice = !m_isVoice;
    m_modeButton->setImage(m_isVoice ? QStringLiteral("btn_keyboard") : QStringLiteral("btn_voice"));
    m_modeButton->setAccessibleName(m_isVoice ? QStringLiteral("切换到文字") : QStringLiteral("切换到语音"));
    // Dropping focus before the field hides also dismisses its keyboard.
    if (m_isVoice)
        m_textField->clearFocus();
    m_textField->setVisible(!m_isVoice);
    m_recordButton->setVisible(m_isVoice);
}

void PublishMediaBoard::alertMicrophone()
{
    AlertPopup::showMessage(kMicrophoneAlert, QStringLiteral("确定"), QString(), this);
}

void PublishMediaBoard::pressRecord()
{
    // Only one recording is kept: a finished one must be deleted before another can start.
    if (m_voiceState != VoiceState::None)
        return;
    if (!m_isAllowRecord) {
        alertMicrophone();
        return;
    }
    m_animation->start();
    qCInfo(lcMedia) << "recording";
    // The press time is taken here, and releaseRecord measures the press from it, not from the
    // file.
    m_startTime = Clock::now().toMSecsSinceEpoch();
    // Any playback is stopped before the microphone is opened.
    stopSound();
    if (!m_recorder)
        m_recorder = new VoiceRecorder(this);
    // The recorder removes the last recording before anything else, so a start that fails leaves no
    // older file behind to be sent in its place.
    if (!m_recorder->start()) {
        m_animation->stop();
        alertMicrophone();
        return;
    }
    m_voiceState = VoiceState::Recording;
}

void PublishMediaBoard::releaseRecord()
{
    if (m_voiceState != VoiceState::Recording)
        return;
    qCInfo(lcMedia) << "stop";
    const qint64 held = Clock::now().toMSecsSinceEpoch() - m_startTime;
    // A press under kShortestPressMs counts as a slip and is thrown away. At 300 ms nothing is
    // kept, while 1600 ms keeps a recording of 2 seconds.
    if (held < kShortestPressMs) {
        cancelRecord();
        return;
    }
    m_animation->stop();
    m_recordSeconds = recordSecondsFor(held);
    m_recorder->stop();
    finishRecording();
}

void PublishMediaBoard::cancelRecord()
{
    // The animation is stopped first, whatever the state, so it never outlives a cancelled press.
    m_animation->stop();
    if (m_voiceState != VoiceState::Recording)
        return;
    qCInfo(lcMedia) << "cancel";
    m_recorder->cancel();
    m_voiceState = VoiceState::None;
}

void PublishMediaBoard::finishRecording()
{
    m_voiceState = VoiceState::Finished;
    m_voiceLength->setText(lengthText(m_recordSeconds));
    m_voiceBubble->show();
    m_deleteVoiceButton->show();
    // The mode and record buttons hide while a recording exists, so no second recording or mode
    // switch can start until it is deleted.
    m_modeButton->hide();
    m_recordButton->hide();
}

void PublishMediaBoard::deleteVoice()
{
    // A running recording is ended only through release or cancel, never by this button.
    if (m_voiceState == VoiceState::Recording)
        return;
    stopSound();
    m_voiceState = VoiceState::None;
    m_voiceBubble->hide();
    m_deleteVoiceButton->hide();
    m_modeButton->show();
    // The record button comes back only when the input is still in voice mode.
    m_recordButton->setVisible(m_isVoice);
}

void PublishMediaBoard::playVoice()
{
    if (m_voiceState != VoiceState::Finished)
        return;
    QFile file(VoiceRecorder::recordingPath());
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcMedia) << "the recording cannot be read:" << file.errorString();
        return;
    }
    if (!m_player)
        m_player = new VoicePlayer(this);
    // The whole file is read into memory and handed to the player as bytes.
    m_player->play(file.readAll());
}

void PublishMediaBoard::stopSound()
{
    if (m_player)
        m_player->stop();
    // Only a recording still in progress is dropped; a finished one stays on the screen.
    if (m_recorder && m_recorder->isRecording()) {
        m_recorder->cancel();
        m_voiceState = VoiceState::None;
        if (m_animation)
            m_animation->stop();
    }
}

// Publishing -----------------------------------------------------------------------------------------

void PublishMediaBoard::publish()
{
    // A second tap while the first is on its way would publish the note twice.
    if (m_publisher->isPublishing() || m_voiceState == VoiceState::Recording)
        return;
    // Text is required only when there is no finished voice. A draft of spaces and tabs alone
    // counts as empty.
    const bool withVoice = m_voiceState == VoiceState::Finished;
    if (!withVoice && BlankText::trimSpacesAndTabs(m_textField->text()).isEmpty()) {
        AlertPopup::showMessage(kEmptyNoteAlert, QStringLiteral("确定"), QString(), this);
        return;
    }
    NotePublisher::Note note;
    if (withVoice) {
        QFile file(VoiceRecorder::recordingPath());
        const QByteArray caf = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        const std::optional<QByteArray> amr = VoiceConversion::encodeCafToAmr(caf, 1, 16);
        // A note announced as a voice note must carry its voice: a recording that gives no sound is
        // refused here, before anything is uploaded.
        if (!amr || amr->size() <= kAmrMagicBytes) {
            qCWarning(lcMedia) << "the recording gives no sound to send:" << caf.size() << "bytes";
            deleteVoice();
            TipsCenter::instance().presentMessageTips(kRecordingFailedTip);
            return;
        }
        note.voiceAmr = *amr;
        note.voiceSeconds = m_recordSeconds;
    }
    // The course record supplies both ids: courseId for the course and id for the lecture.
    note.courseId = m_dictCourse.text(QStringLiteral("courseId"));
    note.courseSchedId = m_dictCourse.text(QStringLiteral("id"));
    note.content = m_textField->text();
    note.pictures = m_arrayImages;
    m_publisher->publish(note);
}

void PublishMediaBoard::published(NotePublisher::Outcome outcome)
{
    // Any other outcome leaves the screen open with the draft untouched, so it can be published
    // again.
    if (outcome != NotePublisher::Outcome::Published)
        return;
    TipsCenter::instance().presentMessageTips(kPublishedTip);
    if (ScreenStack *own = stack())
        own->pop(true);
}
