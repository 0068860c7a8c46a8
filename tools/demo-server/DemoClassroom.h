#pragma once

#include "DemoHelpDesk.h"
#include "DemoWhiteboard.h"

#include "support/FakeHttpServer.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class DemoServer;
struct DemoClassDocument;   // a document the class is held on
class FakeSocketServer;
class QTcpSocket;

// The live class of the demo, driven by hand. run-demo starts the server in the background without a
// console, so a person pushes the teacher's side through "control/classroom/<command>" on the HTTP
// port (curl); the classroom socket's clients are logged as they greet and keep their connection
// alive, so that what the app sends can be watched on the server's console.
class DemoClassroom : public QObject
{
    Q_OBJECT

public:
    DemoClassroom(DemoServer &server, FakeSocketServer &socket, QObject *parent = nullptr);

    // command: the path below "control/classroom", without a leading '/'.
    FakeReply answer(const QString &command, const RecordedRequest &request);
    // The student's help requests reach the teacher, whose answer "help" sets.
    const DemoHelpDesk &helpDesk() const { return m_helpDesk; }
    // The type of the question pushed with that record id; 0 for one never pushed.
    int questionType(const QString &questionRecordId) const { return m_questionTypes.value(questionRecordId); }

private:
    struct Client
    {
        int number = 0;
        QByteArray pending;   // bytes after the last terminator or line end
        QString userId;       // from the hello frame
        QString groupId;
    };

    // One frame to push, or the reason there is none (unknown command, bad parameter).
    struct Push
    {
        explicit Push(QJsonObject frame) : message(std::move(frame)) {}
        Push(int refusal, QString reason) : error(std::move(reason)), status(refusal) {}

        QJsonObject message;
        QString error;
        int status = 200;
    };

    void accept(QTcpSocket *client);
    void read(QTcpSocket *client, const QByteArray &bytes);
    void leave(QTcpSocket *client);
    void logIncoming(Client &client, const QByteArray &message, bool framed);

    Push frameFor(const QString &command, const RecordedRequest &request);
    QJsonObject message(const QString &flag, const QJsonValue &subject, const QJsonValue &info,
                        const RecordedRequest &request) const;
    Push document(const QString &command, const RecordedRequest &request);
    QJsonObject resource(int page) const;
    QJsonObject whiteboard(const QString &action, const RecordedRequest &request);
    DemoWhiteboard board() const;
    FakeReply playScript(const RecordedRequest &request);
    void playScriptStep();
    void stopScript();

    FakeReply sent(int clients) const;
    static FakeReply refused(int status, const QString &error);
    void logPush(const QString &what, const QByteArray &bytes) const;

    DemoServer &m_server;
    FakeSocketServer &m_socket;
    QHash<QTcpSocket *, Client> m_clients;
    int m_connections = 0;
    QString m_groupId;          // the last one pushed, else the last one a client greeted with
    const DemoClassDocument *m_document;
    int m_page = 1;
    int m_strokes = 0;
    QTimer m_scriptTimer;
    QList<DemoWhiteboard::Step> m_script;
    qsizetype m_scriptStep = 0;
    RecordedRequest m_scriptRequest;   // the push's options (subject=object) for every step
    DemoHelpDesk m_helpDesk;
    QString m_examId = QStringLiteral("exam-1");
    int m_exams = 0;
    QString m_questionId;
    int m_questionType = 1;
    int m_questions = 0;
    QHash<QString, int> m_questionTypes;   // every question pushed, by record id
};
