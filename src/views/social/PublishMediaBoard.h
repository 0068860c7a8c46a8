/*
 * Declares the course-note screen, which is given its course record through the dictCourse
 * property before it is shown. The static rules recordSecondsFor, lengthText and fitForNote are
 * public. The accessors show the view, voice and publishing state to outside code, while all
 * behaviour runs through private handlers reached by kClass signals.
 */
#pragma once

#include "data/notes/NotePublisher.h"
#include "platform/Record.h"
#include "widgets/BaseBoard.h"

#include <QImage>
#include <QList>
#include <QPointer>

class NotePictureStrip;
class QLineEdit;
class QScrollArea;
class RecordingAnimation;
class SignalButton;
class TextLabel;
class VoicePlayer;
class VoiceRecorder;

// "新建笔记": a course note for one lecture, a text or a held-button recording, and up to nine
// pictures. Publishing uploads the pictures, then sends the note with the recording as AMR.
class PublishMediaBoard : public BaseBoard
{
    Q_OBJECT
    Q_PROPERTY(Record dictCourse READ dictCourse WRITE setDictCourse)
public:
    static inline const QString kClass = QStringLiteral("PublishMediaBoard");
    static inline const QString DONE = QStringLiteral("DONE");
    static inline const QString ADD = QStringLiteral("ADD");
    static inline const QString DEL = QStringLiteral("DEL");
    static inline const QString DEL_VOICE = QStringLiteral("DEL_VOICE");
    static inline const QString CAMERA = QStringLiteral("CAMERA");
    static inline const QString LIBRARY = QStringLiteral("LIBRARY");
    static inline const QString CHANGE = QStringLiteral("CHANGE");
    static inline const QString PLAY = QStringLiteral("PLAY");
    // The hold-to-record button's three touches.
    static inline const QString RECORD = QStringLiteral("RECORD");
    static inline const QString STOP = QStringLiteral("STOP");
    static inline const QString CANCEL = QStringLiteral("CANCEL");

    // Upper bound on m_arrayImages, checked both before the picture source opens and when a
    // picture arrives.
    static constexpr int kMaxPictures = 9;
    static constexpr int kMaxPictureWidth = 640;
    // Presses shorter than this are discarded instead of finishing a recording.
    static constexpr int kShortestPressMs = 500;

    static inline const QString kTooManyPicturesTip = QStringLiteral("您最多可以同时上传9张照片");
    static inline const QString kMicrophoneAlert =
        QStringLiteral("Kelvaro需要访问您的麦克风。\n请启用麦克风-设置/隐私/麦克风");
    static inline const QString kEmptyNoteAlert = QStringLiteral("请输入笔记说明或者录音");
    static inline const QString kRecordingFailedTip = QStringLiteral("录音失败，请重新录音");
    static inline const QString kPublishedTip = QStringLiteral("发布成功");

    // None has no recording, Recording is held down with the microphone open, and Finished has one
    // kept recording ready to play or send.
    enum class VoiceState { None, Recording, Finished };

    explicit PublishMediaBoard(QWidget *parent = nullptr);
    ~PublishMediaBoard() override;

    Record dictCourse() const { return m_dictCourse; }
    void setDictCourse(const Record &course) { m_dictCourse = course; }

    // Seconds of a press that lasted ms (500 or more): whole seconds, one more past half a second.
    static int recordSecondsFor(qint64 ms);
    // "%d''" below a minute, else "%d'%d''".
    static QString lengthText(int seconds);
    // A picked picture as it is kept: wider than 640 drawn 640 wide, others unchanged.
    static QImage fitForNote(const QImage &image);

    QList<QImage> arrayImages() const { return m_arrayImages; }
    void addPicture(const QImage &image);
    bool isVoice() const { return m_isVoice; }
    // True only while a finished recording is kept; a recording in progress does not count.
    bool haseVoice() const { return m_voiceState == VoiceState::Finished; }
    VoiceState voiceState() const { return m_voiceState; }
    int recordSeconds() const { return m_recordSeconds; }
    bool isPublishing() const { return m_publisher->isPublishing(); }
    // Passed through from the publisher, which does the picture uploads.
    PostImage *postImage() const { return m_publisher->postImage(); }

    QLineEdit *textField() const { return m_textField; }
    SignalButton *modeButton() const { return m_modeButton; }
    SignalButton *recordButton() const { return m_recordButton; }
    SignalButton *voiceBubble() const { return m_voiceBubble; }
    SignalButton *deleteVoiceButton() const { return m_deleteVoiceButton; }
    TextLabel *voiceLengthLabel() const { return m_voiceLength; }
    NotePictureStrip *pictureStrip() const { return m_strip; }
    RecordingAnimation *recordingAnimation() const { return m_animation; }
    QScrollArea *scrollArea() const { return m_scroll; }

private:
    void createViews();
    void createPicturePanel(QWidget *content);
    void createInputRow(QWidget *content, int top);
    void handleSignal(const UiSignal &signal);
    void choosePictureSource();
    void pick(bool camera);
    void deletePicture(QObject *button);

    void changeMode();
    void pressRecord();
    void releaseRecord();
    void cancelRecord();
    void finishRecording();
    void deleteVoice();
    void playVoice();
    void stopSound();
    void alertMicrophone();

    void publish();
    void published(NotePublisher::Outcome outcome);

    // Read only when publishing, for its courseId and id fields.
    Record m_dictCourse;
    QList<QImage> m_arrayImages;
    // True when the input row shows the record button instead of the text field.
    bool m_isVoice = false;
    // The desktop asks no permission of its own: a microphone that cannot be opened is the refusal.
    bool m_isAllowRecord = true;
    VoiceState m_voiceState = VoiceState::None;
    // Milliseconds since the epoch on the application clock, taken when recording starts.
    qint64 m_startTime = 0;
    // Whole seconds of the last kept recording, shown in the bubble and sent with the note.
    int m_recordSeconds = 0;

    QScrollArea *m_scroll = nullptr;
    NotePictureStrip *m_strip = nullptr;
    SignalButton *m_modeButton = nullptr;
    QLineEdit *m_textField = nullptr;
    SignalButton *m_recordButton = nullptr;
    SignalButton *m_voiceBubble = nullptr;
    SignalButton *m_deleteVoiceButton = nullptr;
    TextLabel *m_voiceLength = nullptr;
    RecordingAnimation *m_animation = nullptr;
    // The recorder and player are created on first use, so both stay null until they are needed.
    VoiceRecorder *m_recorder = nullptr;
    VoicePlayer *m_player = nullptr;
    // Created in the constructor and never null; its publishing state blocks a second publish.
    NotePublisher *m_publisher;
};
