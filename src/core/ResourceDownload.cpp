#include "core/ResourceDownload.h"

#include "platform/AlertPopup.h"
#include "platform/FileCache.h"
#include "platform/ImageLoader.h"
#include "platform/Logging.h"
#include "platform/Md5.h"
#include "platform/TipsCenter.h"

ResourceDownload::ResourceDownload(QObject *parent) : QObject(parent) {}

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
    if (!ImageLoader::isFetchable(QUrl(url))) {
        qCWarning(lcNet) << "download address refused, scheme" << QUrl(url).scheme();
        fail();
        return;
    }
    HttpRequest::get(this, url)->send();
}

void ResourceDownload::cancelRequests()
{
    HttpRequest::cancelAllOf(this);
}

void ResourceDownload::handleRequest(HttpRequest &request)
{
    if (request.failed()) {
        fail();
        return;
    }
    if (!request.succeeded())
        return;
    TipsCenter::instance().dismissTips();
    if (!FileCache::instance().write(cacheKey(m_strResource), request.body())) {
        fail();
        return;
    }
    qCDebug(lcNet) << "downloaded" << request.body().size() << "bytes";
    if (ResourceDownloadDelegate *delegate = m_delegate.get())
        delegate->downloadSuccess(m_strResource);
}

void ResourceDownload::fail()
{
    AlertPopup::showMessage(kFailureMessage, kFailureButton);
    TipsCenter::instance().dismissTips();
}
