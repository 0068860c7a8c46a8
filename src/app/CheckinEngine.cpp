#include "app/CheckinEngine.h"

#include "app/AttemptSchedule.h"

#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "core/Session.h"
#include "platform/AlertPopup.h"
#include "platform/CarrierInfo.h"
#include "platform/Clock.h"
#include "platform/DeviceInfo.h"
#include "platform/FileCache.h"
#include "platform/Logging.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/WifiInfo.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <optional>

namespace {

const char kWindowIdProperty[] = "checkinWindowId";

std::optional<qint64> readTime(const QString &text)
{
    const QDateTime time = QDateTime::fromString(text, CheckinEngine::kTimeFormat);
    if (!time.isValid())
        return std::nullopt;
    return time.toMSecsSinceEpoch();
}

// Position fields go out only when a position is stored: an absent value is left out of the form.
QString storedText(const QString &key)
{
    const QString text = UserDefaults::instance().text(key);
    return text.isEmpty() ? QString() : text;
}

bool mayCheckIn()
{
    return CarrierInfo::current().hasSim() && DeviceInfo::deviceModel() == DeviceInfo::kPhoneModel
           && !Session::isTeacher();
}

} // namespace

CheckinEngine::CheckinEngine(QObject *parent) : QObject(parent), m_schedule(new AttemptSchedule(this))
{
    connect(m_schedule, &AttemptSchedule::due, this, [this](const QString &windowId) { attemptDue(windowId); });
}

QString CheckinEngine::listKey()
{
    return SchoolRequest::userId() + QStringLiteral("_todaySignList");
}

void CheckinEngine::getSignTime()
{
    if (!Session::hasLogin())
        return;
    if (Session::school().schoolServiceURL().isEmpty())
        return;
    if (Session::isTeacher())
        return;

    // A list that is not a JSON list (a damaged file) reads as none, and is fetched again.
    const QJsonDocument stored = QJsonDocument::fromJson(FileCache::instance().read(listKey()));
    setSignList(RecordList(stored.array()));

    const QString today = Clock::now().toString(QStringLiteral("yyyyMMdd"));
    if (!m_signList.isEmpty() && m_signList.at(0).text(QStringLiteral("signBeginTime")).left(8) == today)
        setTask();
    else
        requestWindows();
}

void CheckinEngine::requestWindows()
{
    // Launch asks twice in a row (the main screen is made, the application becomes active): one
    // request answers both.
    if (m_windowsOut)
        return;
    m_windowsOut = true;
    WifiInfo::readRouterInfo(this, [this](const QString &routerInfo) {
        SchoolRequest::authPost(this, kWindowsPath, kWindowsTag)
            .param(QStringLiteral("routerInfo"), routerInfo)
            .param(QStringLiteral("longitude"), storedText(SessionKeys::longitude))
            .param(QStringLiteral("latitude"), storedText(SessionKeys::latitude))
            .setPrecedence(NetworkLane::Precedence::Urgent)
            .send();
    });
}

void CheckinEngine::setTask()
{
    const qint64 now = Clock::nowMs();
    for (Record window : m_signList) {
        if (window.flag(QStringLiteral("finish")))
            continue;
        const QString id = window.text(QStringLiteral("id"));
        const std::optional<qint64> begin = readTime(window.text(QStringLiteral("signBeginTime")));
        const std::optional<qint64> end = readTime(window.text(QStringLiteral("signEndTime")));
        if (!begin || !end) {
            // Taking an unreadable time as "now" would send attempts at whatever moment this runs.
            qCWarning(lcApp) << "check-in window" << id << "skipped: unreadable times"
                             << window.text(QStringLiteral("signBeginTime"))
                             << window.text(QStringLiteral("signEndTime"));
            continue;
        }
        if (*begin < now && *end < now) {
            window.set(QStringLiteral("finish"), true);
            m_schedule->cancel(id);
        } else if (*begin > now) {
            const qint64 middle = *begin + (*end - *begin) / 2;
            const QList<qint64> due{*begin, middle, *end};
            // Times of an earlier run that are no longer the window's (its times changed) go.
            m_schedule->keepOnly(id, due);
            for (qint64 time : due)
                m_schedule->add(id, time);
        } else {
            if (m_attemptsOut.value(id) == 0)
                autoCheckin(window);
            // A window that ends this very moment has had its attempt just now.
            if (*end > now)
                m_schedule->add(id, *end);
        }
    }
    storeList();
}

void CheckinEngine::attemptDue(const QString &windowId)
{
    // The list may have been fetched again since this was scheduled: the window is the one of that
    // id now, and one that a success has finished needs nothing more.
    const Record window = windowById(windowId);
    if (window.isEmpty() || window.flag(QStringLiteral("finish")))
        return;
    autoCheckin(window);
}

void CheckinEngine::autoCheckin(const Record &window)
{
    if (!mayCheckIn())
        return;
    const QString id = window.text(QStringLiteral("id"));
    ++m_attemptsOut[id];
    WifiInfo::readRouterInfo(this, [this, id](const QString &routerInfo) { send(id, routerInfo); });
}

void CheckinEngine::send(const QString &windowId, const QString &routerInfo)
{
    // The access point may take a moment to read; a success may have come meanwhile.
    if (windowById(windowId).flag(QStringLiteral("finish"))) {
        if (--m_attemptsOut[windowId] <= 0)
            m_attemptsOut.remove(windowId);
        return;
    }
    HttpRequest &request = SchoolRequest::authPost(this, kCheckinPath, kCheckinTag)
                               .param(QStringLiteral("routerInfo"), routerInfo)
                               .param(QStringLiteral("longitude"), storedText(SessionKeys::longitude))
                               .param(QStringLiteral("latitude"), storedText(SessionKeys::latitude))
                               .param(QStringLiteral("courseSchedId"), windowId)
                               .setPrecedence(NetworkLane::Precedence::Urgent);
    request.setProperty(kWindowIdProperty, windowId);
    request.send();
}

void CheckinEngine::handleRequest(HttpRequest &request)
{
    const Reply reply = readReply(request, {TransportFailure::OwnAlert, ServerFailure::Silent, true});
    if (reply.kind == ReplyKind::InProgress)
        return;
    const QString windowId = request.property(kWindowIdProperty).toString();
    if (reply.tag == kWindowsTag) {
        m_windowsOut = false;
    } else if (reply.tag == kCheckinTag && --m_attemptsOut[windowId] <= 0) {
        m_attemptsOut.remove(windowId);
    }

    if (reply.kind == ReplyKind::TransportFailed) {
        showNetworkAlert();
        return;
    }
    if (!reply.isSuccess()) {
        if (reply.kind != ReplyKind::Cancelled)
            qCInfo(lcApp) << "check-in request" << reply.tag << "refused, status" << reply.envelope.status();
        return;
    }
    if (reply.tag == kCheckinTag) {
        if (!reply.envelope.resultRecord().flag(QStringLiteral("stuSignStatus")))
            return;
        // The window this request named, not the latest attempt's: two windows may be in flight.
        Record window = windowById(windowId);
        if (!window.isEmpty()) {
            window.set(QStringLiteral("finish"), true);
            storeList();
        }
        m_schedule->cancel(windowId);
        NotificationCenter::instance().post(kSuccessNotification);
    } else if (reply.tag == kWindowsTag) {
        setSignList(reply.envelope.resultList());
        storeList();
        setTask();
    }
}

void CheckinEngine::setSignList(const RecordList &list)
{
    m_signList = list;
    if (m_signList.size() > kMaxWindows) {
        qCWarning(lcApp) << "check-in windows:" << m_signList.size() << "in one list; only the first"
                         << kMaxWindows << "are kept";
        m_signList = RecordList();
        for (int i = 0; i < kMaxWindows; ++i)
            m_signList.append(list.valueAt(i));
    }
    m_windowIndex.clear();
    for (int i = m_signList.size() - 1; i >= 0; --i)
        m_windowIndex.insert(m_signList.at(i).text(QStringLiteral("id")), i);
}

Record CheckinEngine::windowById(const QString &windowId) const
{
    // The first window of that id, as a walk of the list would find it.
    const int at = m_windowIndex.value(windowId, -1);
    return at >= 0 ? m_signList.at(at) : Record();
}

QList<QDateTime> CheckinEngine::pendingAttempts(const QString &windowId) const
{
    QList<QDateTime> times;
    const QList<qint64> due = m_schedule->pending(windowId);
    for (qint64 time : due)
        times.append(QDateTime::fromMSecsSinceEpoch(time));
    return times;
}

void CheckinEngine::storeList()
{
    FileCache::instance().write(listKey(), QJsonDocument(m_signList.toJson()).toJson(QJsonDocument::Compact));
}

void CheckinEngine::showNetworkAlert()
{
    FeedbackPresenter::current().dismissTips();
    // Attempts fail together when the network is down; the alert of the first is the only one shown.
    AlertPopup::showMessage(kNetworkAlertText, QStringLiteral("确定"));
}
