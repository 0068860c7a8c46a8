#include "core/ResourceDownload.h"

#include "platform/AlertPopup.h"
#include "platform/FileCache.h"
#include "platform/Logging.h"
#include "platform/Md5.h"
#include "platform/ServiceUrl.h"
#include "platform/TipsCenter.h"

#include <QSaveFile>

ResourceDownload::ResourceDownload(QObject *parent) : QObject(parent) {}

// The request goes first (it writes into the file), then the file, uncommitted: nothing lands.
ResourceDownload::~ResourceDownload()
{
    delete m_request.data();
}

QString ResourceDownload::cacheKey(const QString &url)
{
    return Md5::hexUpper(url);
}

void ResourceDownload::downloadResource(const QString &url)
{
    // One address per downloader: a reply to an earlier call must not land under this key.
    cancelRequests();
    m_strResource = url;
    // The address comes from a classroom push: a file: or other scheme must not read or reach
    // anything but the web.
    if (!ServiceUrl::isWebAddress(QUrl(url))) {
        qCWarning(lcNet) << "download address refused, scheme" << QUrl(url).scheme();
        fail();
        return;
    }
    m_file = FileCache::instance().openForWriting(cacheKey(url));
    if (!m_file) {
        fail();
        return;
    }
    m_request = HttpRequest::get(this, url);
    m_request->setMaxBodyBytes(kMaxBytes).saveBodyTo(m_file.get()).send();
}

void ResourceDownload::cancelRequests()
{
    HttpRequest::cancelAllOf(this);
    m_file.reset();
}

void ResourceDownload::handleRequest(HttpRequest &request)
{
    // Only the download under way writes the file; an earlier one has nothing more to say.
    if (&request != m_request)
        return;
    if (request.state() == HttpRequest::State::Cancelled) {
        m_file.reset();
        return;
    }
    if (request.failed()) {
        m_file.reset();
        fail();
        return;
    }
    if (!request.succeeded())
        return;
    TipsCenter::instance().dismissTips();
    const std::unique_ptr<QSaveFile> file = std::move(m_file);
    const qint64 size = file->size();
    if (!file->commit()) {
        qCWarning(lcApp) << "cannot write a cache file:" << file->errorString();
        fail();
        return;
    }
    qCDebug(lcNet) << "downloaded" << size << "bytes";
    if (ResourceDownloadDelegate *delegate = m_delegate.get())
        delegate->downloadSuccess(m_strResource);
}

void ResourceDownload::fail()
{
    AlertPopup::showMessage(kFailureMessage, kFailureButton);
    TipsCenter::instance().dismissTips();
}
