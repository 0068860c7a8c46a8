#pragma once

#include "core/ClassroomSocket.h"
#include "platform/HttpRequest.h"
#include "views/liveclass/FrameAssembler.h"

#include <QObject>

class PushDispatch;
class TcpClientSocket;
class Timer;

// The one classroom socket client of the process. It asks the school service where the running
// class's classroom server is, keeps one connection to it, greets it, keeps it alive with a line
// every 20 s, reconnects 3 s after a drop, and hands every whole message to the push dispatch.
// Once started it lives as long as the process.
class SocketData : public QObject, public ClassroomSocket, public RequestResponder
{
    Q_OBJECT
public:
    static inline const QString kSocketInfoPath = QStringLiteral("app/service/get_socket_info.action");
    static constexpr int kSocketInfoTag = 9528;
    static constexpr int kHelloTag = 1000;
    static constexpr int kKeepAliveTag = 1080;
    static constexpr int kKeepAliveMs = 20000;
    static constexpr int kReconnectMs = 3000;

    // Made on first use, kept for the life of the process.
    static SocketData &sharedInstance();
    // For tests: ends the client, connection and all, so that the next sharedInstance() is a new one
    // as at the process's start.
    static void resetSharedInstance();
    // Makes this client the one the classroom tab reaches.
    static void registerAsClassroomSocket();

    void setDictSocket(const Record &socketInfo) override;
    Record dictSocket() const override { return m_dictSocket; }
    QString strGid() const { return m_strGid; }
    void setStrGid(const QString &gid) { m_strGid = gid; }

    // Fetches the socket information anew and closes an open connection; the reply connects.
    void connect() override;
    int connectCount() const { return m_connectCount; }

    void keeplive();
    void getSocketInfoBeforeConnect();
    void handleReceiveMessage(const QString &text);

    bool isTestResultShow() const;
    void setIsTestResultShow(bool show);
    PushDispatch *dispatch() const { return m_dispatch; }

    // The hello frame and the keep-alive line as they go on the wire.
    QByteArray helloFrame() const;
    QByteArray keepAliveLine() const;

    TcpClientSocket *socket() const { return m_socket; }
    bool hasKeepAliveTimer() const { return m_connectTimer != nullptr; }
    bool isReconnectPending() const;

    void handleRequest(HttpRequest &request) override;

private:
    SocketData();
    void makeSocket();
    void closeItself();
    void scheduleConnect();
    void didConnect();
    void didRead(const QByteArray &bytes);
    void didDisconnect();

    TcpClientSocket *m_socket = nullptr;
    Record m_dictSocket;
    QString m_strGid;
    Timer *m_connectTimer = nullptr;
    Timer *m_reconnect;
    FrameAssembler m_assembler;
    PushDispatch *m_dispatch;
    int m_connectCount = 0;
};
