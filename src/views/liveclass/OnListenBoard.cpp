#include "views/liveclass/OnListenBoard.h"

#include "core/ClassMode.h"
#include "platform/NotificationCenter.h"
#include "views/liveclass/PushDispatch.h"

OnListenBoard::OnListenBoard(QWidget *parent) : StandInBoard(QStringLiteral("课堂直播"), Held, parent)
{
    NotificationCenter::instance().addObserver(
        this, PushDispatch::kResourceNotification, [this](const Notification &notification) {
            setDictMessage(PushDispatch::payloadOf(notification.userInfo).value_or(Record()));
        });
    onEvent(WILL_DISAPPEAR, [this](const UiSignal &) { leaveClassMode(); });
}

OnListenBoard::~OnListenBoard()
{
    leaveClassMode();
}

void OnListenBoard::setDictMessage(const Record &resource)
{
    m_dictMessage = resource;
    const QString extension = resource.text(QStringLiteral("resExtName"));
    if (resource.isEmpty())
        setDetail(QString());
    else if (extension == QLatin1String("mp4") || extension == QLatin1String("mp3"))
        setDetail(QStringLiteral("请观看大屏幕"));
    else
        setDetail(QStringLiteral("第%1页").arg(resource.integer(QStringLiteral("pageNo"))));
}

void OnListenBoard::leaveClassMode()
{
    if (m_onListen)
        ClassMode::shared().isOnClassMode = false;
}
