#pragma once

#include "support/FakeHttpServer.h"
#include "support/FakeSocketServer.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DemoClassroom;
class DemoSchool;

// The demo deployment on one HTTP port: the central server under "central/", the demo school's
// service under "school/", its video server under "video/", the version check's download page under
// "download/" and the mobile-binding endpoint under "binding/"; the classroom socket on a port of its
// own, whose class is driven by hand under "control/classroom/"; "control/settings" answers what
// settings() prints, for an app started again against servers that run. Answers come from the data
// folder, where "{{base}}" stands for "http://127.0.0.1:<http port>" and "{{socketPort}}" for the
// classroom socket's port.
class DemoServer : public QObject
{
    Q_OBJECT

public:
    // The demo's own SMS sign key; the app must be started with the same one.
    static constexpr const char *SmsSignKey = "BA32877B5EACB6DF77FC596D73042297";

    using Clock = std::function<QDateTime()>;

    // clock: the demo's time, the real one unless a test drives it; the demo's day is drawn from its
    // reading when the server is made.
    explicit DemoServer(const QString &dataDir, Clock clock = &QDateTime::currentDateTime, QObject *parent = nullptr);
    ~DemoServer() override;

    bool start(quint16 httpPort, quint16 socketPort, QString *error);

    QString base() const;                    // "http://127.0.0.1:<http port>", no trailing slash
    quint16 socketPort() const { return m_classroom.port(); }
    FakeSocketServer &classroom() { return m_classroom; }
    DemoSchool &school() { return *m_school; }
    QDateTime now() const { return m_clock(); }
    // The KELVARO_* lines that the app is to be started with.
    QString settings() const;

    // For a test that counts what was asked: every request is recorded there.
    FakeHttpServer &http() { return m_http; }
    // Every answer waits that long (a slow network): what a press sent is still on its way a moment later.
    void setAnswerDelay(int ms) { m_answerDelayMs = ms; }

    // A file below the data folder with its placeholders filled in; nullopt when there is none (or
    // when the path would leave the folder).
    std::optional<QByteArray> dataFile(const QString &relativePath) const;

private:
    FakeReply answer(const RecordedRequest &request) const;
    std::optional<FakeReply> fileReply(const QString &relativePath) const;
    void log(const RecordedRequest &request, const FakeReply &reply) const;

    QString m_dataDir;
    Clock m_clock;
    FakeHttpServer m_http;
    int m_answerDelayMs = 0;
    FakeSocketServer m_classroom;
    std::unique_ptr<DemoSchool> m_school;
    std::unique_ptr<DemoClassroom> m_liveClass;
};
