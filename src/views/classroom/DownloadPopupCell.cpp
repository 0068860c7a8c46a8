/*
 * Runs one row of the resources popup. load() reads the record and the flags, shows play,
 * downloaded, downloading or the download picture, and binds what a tap sends. A handout tap comes
 * back as this class's DOWNLOAD signal, download() starts a request that streams into a cache
 * file, and handleRequest() commits the file, rebinds the row and reports the credit. The map of
 * downloads holds each request's file while the request is tracked. A failure or a cancellation
 * rebinds the row so that it offers the download again.
 */
#include "views/classroom/DownloadPopupCell.h"

#include "core/FaceText.h"
#include "core/ReplyHandling.h"
#include "core/ResourceDownload.h"
#include "core/SchoolRequest.h"
#include "core/Session.h"
#include "platform/FileCache.h"
#include "platform/HttpClient.h"
#include "platform/ImageStore.h"
#include "platform/Logging.h"
#include "platform/ServiceUrl.h"
#include "platform/TextLabel.h"
#include "platform/UserDefaults.h"
#include "views/classroom/ResourcePopups.h"
#include "widgets/BaseLabel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSaveFile>

DownloadPopupCell::DownloadPopupCell(QWidget *parent)
    : QWidget(parent)
    , m_title(BaseLabel::initLabel(QString(), FaceText::systemFont(14), Qt::black, Qt::AlignLeft | Qt::AlignVCenter, this))
    , m_icon(new QLabel(this))
    , m_status(BaseLabel::initLabel(QString(), FaceText::systemFont(14), Qt::black, Qt::AlignRight | Qt::AlignVCenter, this))
{
    m_title->setNumberOfLines(1);
    // The status label spans x 0 to 270 and overlaps the icon at 220; showStatus() and
    // showDownloadPicture() keep only one of the two shown.
    m_title->setGeometry(15, 0, 200, kHeight);
    m_icon->setPixmap(ImageStore::pixmap(QStringLiteral("teacher_download"), QSize(kHeight, kHeight)));
    m_icon->setAccessibleName(kDownloadName);
    m_icon->setGeometry(220, 0, kHeight, kHeight);
    m_status->setNumberOfLines(1);
    m_status->setGeometry(0, 0, 270, kHeight);
}

// The requests go before the files they write into: a file dropped uncommitted leaves no entry.
DownloadPopupCell::~DownloadPopupCell()
{
    // Only direct children are found, which are the requests download() made with the cell as
    // parent. The destructor body runs before m_downloads is destroyed, so each request goes while
    // its file is still held.
    for (HttpRequest *request : findChildren<HttpRequest *>(QString(), Qt::FindDirectChildrenOnly))
        delete request;
}

QString DownloadPopupCell::titleOf(const CourseResource &resource)
{
    // A resource named "notes" with the extension "pdf" gives "notes.pdf".
    return QStringLiteral("%1.%2").arg(resource.name(), resource.resExtName());
}

QString DownloadPopupCell::ownerClass(bool isCurriculum, bool isMyClass)
{
    // MyClass wins over Curriculum; with both flags false the owner is ClassDetail.
    if (isMyClass)
        return ResourcePopups::ownerClass(ResourcePopups::Owner::MyClass);
    return ResourcePopups::ownerClass(isCurriculum ? ResourcePopups::Owner::Curriculum
                                                   : ResourcePopups::Owner::ClassDetail);
}

bool DownloadPopupCell::isDownloading(const QString &title) const
{
    // Matching by title lets a reused row show only the downloads of the resource it now shows.
    for (const auto &[request, entry] : m_downloads) {
        if (entry.title == title)
            return true;
    }
    return false;
}

void DownloadPopupCell::load()
{
    const QString title = titleOf(m_dict);
    m_title->setText(title);
    setAccessibleName(title);
    const QString owner = ownerClass(m_isCurriculum, m_isMyClass);
    // A recorded lesson always plays, whatever the cache holds.
    if (m_isVideo) {
        showStatus(kPlayText);
        m_tap = {owner, ResourcePopups::PLAY_VIDEO, QVariant::fromValue<Record>(m_dict)};
    } else if (FileCache::instance().has(title)) {
        showStatus(kDownloadedText);
        // The file to open is named by its cache key, the title.
        m_tap = {owner, ResourcePopups::OPEN_FILE, title};
    } else {
        if (isDownloading(title))
            showStatus(kDownloadingText);
        else
            showDownloadPicture();
        // The tap comes back to this row as its own DOWNLOAD signal carrying the handout's
        // address.
        m_tap = {kClass, DOWNLOAD, m_dict.resUrl()};
    }
}

void DownloadPopupCell::tap()
{
    m_tap.send(this, this);
}

bool DownloadPopupCell::receiveUiSignal(const UiSignal &signal)
{
    if (!signal.is(kClass, DOWNLOAD))
        return false;
    download(signal.object().toString());
    return true;
}

void DownloadPopupCell::download(const QString &url)
{
    const QString title = titleOf(m_dict);
    // A second tap while the first download runs would only fetch and credit the same file twice.
    if (isDownloading(title))
        return;
    showStatus(kDownloadingText);
    // The address comes from a server: only the web may be asked, never a local file or another scheme.
    if (!ServiceUrl::isWebAddress(QUrl(url))) {
        qCWarning(lcNet) << "handout address refused, scheme" << QUrl(url).scheme();
        failDownload();
        return;
    }
    // If the cache can't open a file to write, the row fails at once and nothing is requested.
    std::unique_ptr<QSaveFile> file = FileCache::instance().openForWriting(title);
    if (!file) {
        failDownload();
        return;
    }
    HttpRequest *request = HttpRequest::get(this, url);
    // The body streams into the file, capped at ResourceDownload::kMaxBytes; the map then takes
    // the file so it lives while the request is tracked.
    request->setMaxBodyBytes(ResourceDownload::kMaxBytes).saveBodyTo(file.get());
    m_downloads[request] = Download{title, std::move(file)};
    request->send();
}

void DownloadPopupCell::handleRequest(HttpRequest &request)
{
    // Requests not in the map, such as ones already finished, are ignored.
    const auto found = m_downloads.find(&request);
    if (found == m_downloads.end())
        return;
    // A cancelled download shows no alert; the row just returns to its unfetched state.
    if (request.state() == HttpRequest::State::Cancelled) {
        m_downloads.erase(found);
        load();
        return;
    }
    if (request.failed()) {
        m_downloads.erase(found);
        failDownload();
        return;
    }
    // A request that has neither failed nor succeeded is still running and keeps its entry.
    if (!request.succeeded())
        return;
    // The file is taken out before the entry is erased, so erasing doesn't destroy it before
    // commit().
    const std::unique_ptr<QSaveFile> file = std::move(found->second.file);
    m_downloads.erase(found);
    if (!file->commit()) {
        qCWarning(lcApp) << "cannot write a cache file:" << file->errorString();
        failDownload();
        return;
    }
    // load() then finds the title in the cache and binds the tap to opening the file; the credit
    // is reported only once the file is stored.
    showStatus(kDownloadedText);
    load();
    downloadHaveGold();
}

void DownloadPopupCell::downloadHaveGold()
{
    // The credit names the student and, when the stored lecture has a teacherId, its teacher too.
    HttpClient::Params params{{QStringLiteral("stuId"), SchoolRequest::userId()}};
    // The lecture screen leaves its lecture here when it lists handouts; from the other owners the
    // record is that of the lecture seen last, or none.
    UserDefaults &defaults = UserDefaults::instance();
    if (defaults.contains(SessionKeys::teachers)) {
        const Record lecture = defaults.record(SessionKeys::teachers);
        if (lecture.contains(QStringLiteral("teacherId")))
            params.append({QStringLiteral("teaId"), lecture.text(QStringLiteral("teacherId"))});
    }
    // The credit is the student's whatever becomes of the popup, so the report outlives it.
    HttpClient::get(QCoreApplication::instance(), SchoolRequest::url(kCreditsPath), params,
                    [](const Record &reply) {
                        // The reply is only logged; one with any other STATUS is passed over.
                        if (reply.text(QStringLiteral("STATUS")) == QLatin1String("0"))
                            qCInfo(lcApp) << "积分添加成功";
                    });
}

void DownloadPopupCell::showStatus(const QString &text)
{
    m_icon->hide();
    m_status->setText(text);
    m_status->show();
    // The accessible description follows the visible state, so a screen reader hears the same
    // text.
    setAccessibleDescription(text);
}

void DownloadPopupCell::showDownloadPicture()
{
    m_status->hide();
    m_status->clear();
    m_icon->show();
    // The icon's name stands in for the status while the download picture shows.
    setAccessibleDescription(kDownloadName);
}

// Nothing was stored: the row offers the download again, and a tap starts it anew.
void DownloadPopupCell::failDownload()
{
    // The tips are dismissed before the network alert is shown.
    FeedbackPresenter::current().dismissTips();
    FeedbackPresenter::current().showNetworkAlert();
    load();
}
