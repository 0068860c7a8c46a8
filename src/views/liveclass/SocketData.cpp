#include "views/liveclass/SocketData.h"

#include "platform/Logging.h"

SocketData &SocketData::sharedInstance()
{
    // Never deleted: the client outlives every screen that reaches it, up to the process's end.
    static SocketData *instance = new SocketData;
    return *instance;
}

void SocketData::registerAsClassroomSocket()
{
    ClassroomSocket::setProvider([]() -> ClassroomSocket * { return &sharedInstance(); });
}

void SocketData::setDictSocket(const Record &socketInfo)
{
    m_dictSocket = socketInfo;
}

void SocketData::connect()
{
    ++m_connectCount;
    qCInfo(lcSocket) << "classroom socket start asked for, time" << m_connectCount;
}
