/*
 * Runs a lecture's recorded-lesson and handout popups for one owning screen. request() posts the
 * list query tagged by owner and kind, handleRequest() turns the reply into a tip or a popup
 * through show(), and handle() routes the popup rows' signals to playback, file preview or
 * closing. Two QPointer slots keep at most one live popup per kind, and a single preview data
 * source is created once and repointed at each file. Playback and preview are presented on
 * presenter(), which the owner can redirect with setPresenter().
 */
#include "views/classroom/ResourcePopups.h"

#include "core/CourseRecords.h"
#include "core/ReplyHandling.h"
#include "core/SceneNames.h"
#include "core/SchoolRequest.h"
#include "core/Session.h"
#include "platform/DocumentPreview.h"
#include "platform/FileCache.h"
#include "platform/HttpClient.h"
#include "platform/Logging.h"
#include "platform/SceneFactory.h"
#include "platform/Screen.h"
#include "platform/ServiceUrl.h"
#include "platform/TipsCenter.h"
#include "platform/UiSignal.h"
#include "platform/UserDefaults.h"
#include "views/classroom/DownloadPopupView.h"
#include "views/classroom/PreviewDataSource.h"

namespace {

// This path is joined onto the school's veURL, and the playback menu is fetched from there before
// a lesson opens.
const QString kMenuPath = QStringLiteral("webservices/app_kvro.shtml?method=getMenu");
// The popup covers the owner's screen area below the status and navigation bars; my courses' area
// starts 40 pt higher than the others'.
constexpr int kMyClassTop = -40;
// Taken off the screen height: on a 667-pt screen the popup is 603 tall.
constexpr int kBarHeight = 64;
// The request carries the lecture it asked for: the handouts' teacher is that lecture's.
const char *const kLectureProperty = "resourceLecture";

bool isWebAddress(const QString &text)
{
    return ServiceUrl::isWebAddress(QUrl(text));
}

void removePopup(DownloadPopupView *popup)
{
    // The pointer is null once the popup is already gone. deleteLater lets a popup removed by its
    // own button's signal finish handling that signal, and the QPointer slot clears once the popup
    // is deleted.
    if (!popup)
        return;
    popup->hide();
    popup->deleteLater();
}

} // namespace

ResourcePopups::ResourcePopups(Screen *owner, Owner kind) : QObject(owner), m_owner(owner), m_kind(kind) {}

ResourcePopups::~ResourcePopups() = default;

QString ResourcePopups::ownerClass(Owner kind)
{
    switch (kind) {
    case Owner::ClassDetail:
        return QStringLiteral("ClassDetailBoard");
    case Owner::Curriculum:
        return QStringLiteral("CurriculumBoard");
    case Owner::MyClass:
        return QStringLiteral("MyClassBoard");
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

int ResourcePopups::listTag(Owner kind, bool isVideo)
{
    // The lecture screen uses videos 9529 and handouts 9530; the other owners use videos 9530 and
    // handouts 9531.
    const int videos = kind == Owner::ClassDetail ? 9529 : 9530;
    return isVideo ? videos : videos + 1;
}

void ResourcePopups::request(bool isVideo, const Record &lecture)
{
    HttpRequest &request = SchoolRequest::authPost(this, isVideo ? kVideosPath : kHandoutsPath, listTag(m_kind, isVideo))
                               .param(QStringLiteral("courseId"), lecture.text(QStringLiteral("courseId")))
                               .param(QStringLiteral("courseSchedId"), lecture.text(QStringLiteral("id")));
    // Carried on the request so that handleRequest() can read back the lecture this reply belongs
    // to.
    request.setProperty(kLectureProperty, QVariant::fromValue<Record>(lecture));
    request.send();
}

void ResourcePopups::handleRequest(HttpRequest &request)
{
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::MessageTip, true});
    // The kind is recovered from the tag alone, so any tag other than the video tag counts as
    // handouts.
    const bool isVideo = reply.tag == listTag(m_kind, true);
    // This is handled before the success check, so an empty result ends in the tip and no popup.
    if (reply.kind == ReplyKind::NothingFound) {
        showNothingFound(isVideo);
        return;
    }
    if (!reply.isSuccess())
        return;
    // The handout download names the teacher of the lecture whose handouts the lecture screen listed
    // last; the course cards leave it as it is.
    if (!isVideo && m_kind == Owner::ClassDetail)
        UserDefaults::instance().setRecord(SessionKeys::teachers, request.property(kLectureProperty).value<Record>());
    show(isVideo, reply.envelope.resultList());
}

DownloadPopupView *ResourcePopups::show(bool isVideo, const RecordList &resources)
{
    QPointer<DownloadPopupView> &slot = isVideo ? m_videoPopupView : m_downloadPopupView;
    // A popup the newer one would hide could no longer be closed by its own button's signal kind.
    removePopup(slot);
    auto *popup = new DownloadPopupView(m_owner);
    const QSize screen = Screen::screenSize();
    popup->setGeometry(0, m_kind == Owner::MyClass ? kMyClassTop : 0, screen.width(), screen.height() - kBarHeight);
    popup->setArrayData(resources);
    popup->setIsVideo(isVideo);
    popup->setIsCurriculum(m_kind != Owner::ClassDetail);
    popup->setIsMyClass(m_kind == Owner::MyClass);
    popup->loadContent();
    popup->show();
    popup->raise();
    slot = popup;
    return popup;
}

void ResourcePopups::showNothingFound(bool isVideo)
{
    TipsCenter::instance().presentMessageTips(isVideo ? QStringLiteral("此讲暂时没有轻课件")
                                                      : QStringLiteral("此讲暂时没有课件可供下载"));
}

bool ResourcePopups::handle(const UiSignal &signal)
{
    // Only signals declared under this owner's class name are taken; another owner's PLAY_VIDEO,
    // OPEN_FILE or CLOSE returns false.
    if (signal.declaringClass() != ownerClass(m_kind))
        return false;
    if (signal.name() == PLAY_VIDEO)
        playVideo(signal.object().value<Record>());
    else if (signal.name() == OPEN_FILE)
        openFile(signal.object().toString());
    else if (signal.name() == CLOSE)
        close(signal);
    else
        return false;
    return true;
}

DownloadPopupView *ResourcePopups::videoPopupView() const
{
    return m_videoPopupView;
}

DownloadPopupView *ResourcePopups::downloadPopupView() const
{
    return m_downloadPopupView;
}

Screen *ResourcePopups::presenter() const
{
    // The presenter is evaluated at each use, so the redirected screen is whichever one is current
    // at that moment, and it may be null.
    return m_presenter ? m_presenter() : m_owner;
}

void ResourcePopups::close(const UiSignal &signal)
{
    // The popup whose button sent the signal; the kind the signal names is only the fallback.
    for (QObject *object = signal.source(); object; object = object->parent()) {
        if (auto *popup = qobject_cast<DownloadPopupView *>(object)) {
            removePopup(popup);
            return;
        }
    }
    // The signal's object is true for the video popup; any other value, including none, closes the
    // handout popup.
    removePopup(signal.object().toBool() ? m_videoPopupView : m_downloadPopupView);
}

void ResourcePopups::openFile(const QString &key)
{
    // Created on the first open as a child of this object, then reused for every later file.
    if (!m_dataSource)
        m_dataSource = new PreviewDataSource(this);
    m_dataSource->setPath(FileCache::instance().pathForKey(key));
    // The key itself becomes the title; an empty key falls back to the preview's default title.
    m_dataSource->setTitle(key);
    auto *preview = new DocumentPreview({QStringLiteral("关闭"), QStringLiteral("无法打开此文件"),
                                         QStringLiteral("已用其他应用打开此文件")});
    preview->setDataSource(m_dataSource);
    // With no screen to present on, the preview is never shown, so it is deleted here.
    if (Screen *screen = presenter())
        screen->presentModal(preview, true);
    else
        delete preview;
}

void ResourcePopups::playVideo(const CourseResource &lesson)
{
    const QString veURL = Session::school().veURL();
    // Addresses from servers: a lesson is handed on only between web addresses.
    if (!isWebAddress(veURL) || !isWebAddress(lesson.masterUrl()) || !isWebAddress(lesson.veUrl())) {
        qCWarning(lcNet) << "recorded lesson with an address that is not on the web";
        return;
    }
    HttpClient::post(this, ServiceUrl::join(veURL, kMenuPath), {}, [this, lesson](const Record &reply) {
        // Any STATUS other than the text "0", or an empty playback menu, ends here without a tip.
        if (reply.text(QStringLiteral("STATUS")) != QLatin1String("0"))
            return;
        const PlaybackMenu menu(reply.list(QStringLiteral("result")));
        if (menu.isEmpty())
            return;
        // presenter() is asked when the reply arrives, not when the tap happened.
        SceneFactory::present(presenter(), SceneNames::QVPlaybackCourseViewController,
                              {{"course_id", lesson.uuid()},
                               {"schoolServerAddress", lesson.masterUrl()},
                               {"veServerAddress", lesson.veUrl()},
                               {"videoType", menu.menuType()}});
    });
}
