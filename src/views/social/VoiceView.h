#pragma once

#include "core/CourseRecords.h"
#include "platform/UiSignal.h"

#include <QWidget>

class BaseButton;
class QLabel;
class TextLabel;
class Timer;
class VoicePlayer;

// A voice note's play control: a button with a speaker and the recording's length beside it. A tap
// plays the recording once, a second tap stops it; playback also ends after the note's stated length
// or on the notification "stop_voice". The file is fetched at the first play and kept in the file
// cache under its file name, so later plays, of this note or of another with that name, read it there.
class VoiceView : public QWidget, public UiSignalReceiver
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("VoiceView");
    static inline const QString OPERATE = QStringLiteral("OPERATE");
    static inline const QString kStopVoice = QStringLiteral("stop_voice");
    // An hour of AMR-NB is under 6 MB; anything much larger is not a voice note.
    static constexpr qint64 kMaxVoiceBytes = 16 * 1024 * 1024;

    explicit VoiceView(QWidget *parent = nullptr);
    ~VoiceView() override;

    void loadData(const CourseNoteRecord &note);
    void stop();

    bool isPlay() const { return m_isPlay; }
    CourseNoteRecord note() const { return m_note; }
    QString timeText() const;
    BaseButton *button() const { return m_button; }
    QLabel *imgPlay() const { return m_imgPlay; }
    QLabel *imgStop() const { return m_imgStop; }
    // The running player, from the recording's arrival to the stop; null otherwise.
    VoicePlayer *player() const { return m_player; }

    // The file cache's key of a voice address: the text after its last "/".
    static QString cacheKey(const QString &url);
    // The delayed stop's time of a note's stated length, in what a timer holds.
    static int stopDelayMs(const QString &voiceRecordTime);

    bool receiveUiSignal(const UiSignal &signal) override;

private:
    void operate();
    void start();
    void play(const QByteArray &voice);
    void showPlaying(bool playing);
    void nextFrame();

    CourseNoteRecord m_note;
    BaseButton *m_button;
    QLabel *m_imgStop;
    QLabel *m_imgPlay;
    TextLabel *m_time;
    Timer *m_animation;
    Timer *m_delayedStop;   // one pending stop; a new start replaces it
    VoicePlayer *m_player = nullptr;
    int m_frame = 0;
    quint64 m_run = 0;      // counts starts, so a download answers only the start that asked for it
    bool m_isPlay = false;
};
