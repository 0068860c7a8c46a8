#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>

#include <memory>

class MonoResampler;
class QAudioSource;
class QIODevice;
class Timer;

// The microphone of the new-note screen. A recording is 16-bit mono linear PCM at 8000 Hz in a CAF
// file (desc, free and data chunks), "recordTest.caf" in the documents folder, which every start
// replaces. The sound comes from the WAV file that the setting KELVARO_MIC_FILE names, fed into the
// recording at the pace of the platform clock as a microphone would hear it, else from the default
// input device. A device that cannot give 8000 Hz mono 16-bit gives what it has, converted here.
class VoiceRecorder : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSampleRate = 8000;

    explicit VoiceRecorder(QObject *parent = nullptr);
    ~VoiceRecorder() override;   // finishes a recording under way

    static QString recordingPath();

    // Removes the last recording and starts a new one. False, with failed() emitted, when there is
    // nothing to record from (no microphone, an unreadable or unsuitable mic file) or the file cannot
    // be written; no recording file remains then.
    bool start();
    // Ends the recording and completes its file.
    void stop();
    // Ends the recording and removes its file.
    void cancel();

    bool isRecording() const { return m_recording; }
    qint64 recordedSamples() const { return m_dataBytes / 2; }

signals:
    void failed(const QString &reason);

private:
    bool fail(const QString &reason);
    bool openFileSource(const QString &path, QString *error);
    bool openDevice(QString *error);
    void readDevice();
    void pumpFile();
    void append(const QByteArray &samples);
    void close();

    bool m_recording = false;
    QFile m_file;
    qint64 m_dataBytes = 0;
    bool m_writeFailed = false;

    // The mic file's sound, converted whole at the start, and how far the clock has played it.
    QByteArray m_fileSamples;
    qint64 m_startNs = 0;
    qint64 m_fileSamplesDue = 0;
    Timer *m_pace = nullptr;

    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_sourceDevice = nullptr;   // owned by m_source
    std::unique_ptr<MonoResampler> m_resampler;
};
