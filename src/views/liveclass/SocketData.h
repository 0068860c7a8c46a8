#pragma once

#include "core/ClassroomSocket.h"

#include <QObject>

// The classroom socket client, for now only what the classroom tab relies on: it keeps the socket
// information it is handed and counts the starts it is asked for, opening nothing yet.
class SocketData : public QObject, public ClassroomSocket
{
    Q_OBJECT
public:
    // Made on first use, kept for the life of the process.
    static SocketData &sharedInstance();
    // Makes this client the one the classroom tab reaches.
    static void registerAsClassroomSocket();

    void setDictSocket(const Record &socketInfo) override;
    Record dictSocket() const { return m_dictSocket; }

    void connect() override;
    int connectCount() const { return m_connectCount; }

private:
    SocketData() = default;

    Record m_dictSocket;
    int m_connectCount = 0;
};
