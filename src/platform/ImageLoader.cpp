#include "platform/ImageLoader.h"

#include "platform/FileCache.h"
#include "platform/HttpRequest.h"
#include "platform/Logging.h"
#include "platform/Md5.h"
#include "platform/NetworkLane.h"
#include "platform/PictureDecoder.h"
#include "platform/PictureWork.h"
#include "platform/ReplyBody.h"
#include "platform/ServiceUrl.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

// About 40 MB of decoded pixels: a few screens of avatars and thumbnails, a couple of full photos.
constexpr int kMemoryCostKb = 40 * 1024;
// Views ask for sizes a few pixels apart (an avatar of 40 here, 34 there): one decode serves a class.
constexpr int kSizeStep = 64;

int costKb(const QPixmap &pixmap)
{
    return int(qint64(pixmap.width()) * pixmap.height() * 4 / 1024) + 1;
}

} // namespace

ImageLoad::~ImageLoad()
{
    if (!m_key.isEmpty())
        ImageLoader::instance().detach(this);
}

ImageLoader &ImageLoader::instance()
{
    // Never destroyed: decoding threads may still post to it while the application shuts down.
    static ImageLoader *loader = new ImageLoader();
    return *loader;
}

ImageLoader::ImageLoader()
{
    m_memory.setMaxCost(kMemoryCostKb);
}

QUrl ImageLoader::urlFromText(const QString &text)
{
    return QUrl(text.trimmed(), QUrl::TolerantMode);
}

QString ImageLoader::cacheKey(const QUrl &url)
{
    return Md5::hexUpper(url.toString(QUrl::FullyEncoded));
}

QSize ImageLoader::sizeClass(const QSize &shown)
{
    if (shown.isEmpty())
        return {};
    const auto up = [](int length) { return (length + kSizeStep - 1) / kSizeStep * kSizeStep; };
    return QSize(up(shown.width()), up(shown.height()));
}

QString ImageLoader::memoryKey(const QUrl &url, const QSize &sizeClass)
{
    const QString address = url.toString(QUrl::FullyEncoded);
    if (sizeClass.isEmpty())
        return address;
    return address + QStringLiteral("#%1x%2").arg(sizeClass.width()).arg(sizeClass.height());
}

QPixmap ImageLoader::cached(const QUrl &url, const QSize &shown) const
{
    const QPixmap *pixmap = m_memory.object(memoryKey(url, sizeClass(shown)));
    return pixmap ? *pixmap : QPixmap();
}

void ImageLoader::clearMemoryCache()
{
    m_memory.clear();
}

ImageLoad *ImageLoader::load(QObject *owner, const QUrl &url, Done done, Progress progress, Priority priority,
                             const QSize &shown)
{
    Q_ASSERT(owner);
    ImageLoader &loader = instance();
    if (!ServiceUrl::isWebAddress(url)) {
        // An address without a scheme is common: a user without an avatar sends an empty one, often
        // with a size suffix added ("_z100x100"). Only a foreign scheme or a web address without a
        // host is news.
        if (!url.scheme().isEmpty())
            qCWarning(lcNet) << "picture address refused, scheme" << url.scheme() << "host" << url.host();
        if (done)
            done(QPixmap());
        return nullptr;
    }
    const QSize decodedFor = sizeClass(shown);
    const QString key = memoryKey(url, decodedFor);
    if (const QPixmap *pixmap = loader.m_memory.object(key)) {
        const QPixmap copy = *pixmap;
        if (done)
            done(copy);
        return nullptr;
    }

    auto *wait = new ImageLoad(owner, url);
    wait->m_key = key;
    wait->m_done = std::move(done);
    wait->m_progress = std::move(progress);
    const bool fresh = !loader.m_fetches.contains(key);
    if (fresh)
        loader.start(key, url, decodedFor);
    Fetch &fetch = loader.m_fetches[key];
    fetch.waiters.append(wait);
    if (fresh)
        fetch.lowPriority = priority == Priority::Low;
    else if (priority == Priority::Normal)
        fetch.lowPriority = false;
    return wait;
}

void ImageLoader::prefetch(const QUrl &url)
{
    if (!ServiceUrl::isWebAddress(url))
        return;
    ImageLoader &loader = instance();
    const QString key = memoryKey(url, QSize());
    if (loader.m_memory.contains(key))
        return;
    if (const auto it = loader.m_fetches.find(key); it != loader.m_fetches.end()) {
        it->prefetched = true;
        return;
    }
    if (FileCache::instance().has(cacheKey(url)))
        return;
    loader.start(key, url, QSize());
    Fetch &fetch = loader.m_fetches[key];
    fetch.prefetched = true;
    fetch.lowPriority = true;
}

void ImageLoader::start(const QString &key, const QUrl &url, const QSize &sizeClass)
{
    Fetch &fetch = m_fetches[key];
    fetch.id = m_nextId++;
    fetch.url = url;
    fetch.sizeClass = sizeClass;
    const quint64 id = fetch.id;
    const QString fileKey = cacheKey(url);
    PictureWork::start([key, id, fileKey, sizeClass] {
        decodeThen(FileCache::instance().read(fileKey), sizeClass, [key, id](const QByteArray &, QImage image) {
            // Moved along, so that the pixmap made of it takes its pixels as they are.
            QMetaObject::invokeMethod(
                &instance(), [key, id, image = std::move(image)]() mutable { instance().onDiskRead(key, id, std::move(image)); },
                Qt::QueuedConnection);
        });
    });
}

void ImageLoader::decodeThen(QByteArray bytes, const QSize &sizeClass, Decoded then)
{
    // Planned from the header here, decoded once the decodes under way leave room for it.
    const PictureDecoder::Plan plan = PictureDecoder::plan(bytes, sizeClass);
    PictureWork::whenRoomFor(plan.peak(), [bytes = std::move(bytes), plan, then = std::move(then)] {
        QImage image = PictureDecoder::decode(bytes, plan, DecodeDeadline::fromNow());
        // The program is ending: nobody will see it.
        if (!PictureWork::isStopped())
            then(bytes, std::move(image));
    });
}

ImageLoader::Fetch *ImageLoader::findFetch(const QString &key, quint64 id)
{
    const auto it = m_fetches.find(key);
    return it != m_fetches.end() && it->id == id ? &it.value() : nullptr;
}

void ImageLoader::onDiskRead(const QString &key, quint64 id, QImage image)
{
    Fetch *fetch = findFetch(key, id);
    if (!fetch)
        return;
    if (!image.isNull())
        finish(key, id, std::move(image));
    else
        fetchFromNetwork(*fetch);
}

void ImageLoader::fetchFromNetwork(Fetch &fetch)
{
    const QString key = memoryKey(fetch.url, fetch.sizeClass);
    const quint64 id = fetch.id;
    // Pictures have connections of their own: thumbnails from a slow host never hold up the school's
    // requests. The fetch may be dropped (nobody waits any more) before a connection is free.
    const auto priority = fetch.lowPriority ? NetworkLane::Priority::Low : NetworkLane::Priority::Normal;
    const auto send = [this, key, id](QNetworkAccessManager &manager) {
        Fetch *waiting = findFetch(key, id);
        return waiting ? startReply(*waiting, manager) : nullptr;
    };
    NetworkLane::of(NetworkLane::Kind::Pictures).start(this, fetch.url, send, priority);
}

QNetworkReply *ImageLoader::startReply(Fetch &fetch, QNetworkAccessManager &manager)
{
    QNetworkRequest request(fetch.url);
    request.setHeader(QNetworkRequest::UserAgentHeader, HttpRequest::userAgent());
    request.setTransferTimeout(HttpRequest::kDefaultTimeoutMs);
    if (fetch.lowPriority)
        request.setPriority(QNetworkRequest::LowPriority);
    QNetworkReply *reply = manager.get(request);
    reply->setParent(this);
    ReplyBody::attach(reply, kMaxBytes);
    fetch.reply = reply;

    const QString key = memoryKey(fetch.url, fetch.sizeClass);
    const quint64 id = fetch.id;
    connect(reply, &QNetworkReply::downloadProgress, this, [this, key, id](qint64 received, qint64 total) {
        Fetch *fetch = findFetch(key, id);
        if (!fetch)
            return;
        for (const QPointer<ImageLoad> &wait : QList(fetch->waiters)) {
            if (wait && wait->m_progress)
                wait->m_progress(received, total);
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, key, id] { onNetworkFinished(key, id); });
    return reply;
}

void ImageLoader::onNetworkFinished(const QString &key, quint64 id)
{
    Fetch *fetch = findFetch(key, id);
    if (!fetch || !fetch->reply)
        return;
    QNetworkReply *reply = fetch->reply;
    fetch->reply = nullptr;
    reply->deleteLater();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    ReplyBody *body = ReplyBody::of(reply);
    body->readRest();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299 || body->isTooLarge()) {
        const QString why = body->isTooLarge()       ? QStringLiteral("too large")
                            : body->isPastDeadline() ? QStringLiteral("timed out")
                                                     : Logging::networkErrorKind(reply->error());
        qCDebug(lcNet) << "picture failed:" << Logging::addressForLog(reply->url()) << "HTTP" << status << why;
        finish(key, id, QImage());
        return;
    }
    const QByteArray bytes = body->take();
    const QString fileKey = cacheKey(fetch->url);
    const QSize sizeClass = fetch->sizeClass;
    PictureWork::start([key, id, fileKey, bytes, sizeClass] {
        decodeThen(bytes, sizeClass, [key, id, fileKey](const QByteArray &decoded, QImage image) {
            // Only a picture that decodes is worth keeping; an error page would fail again from disk.
            if (!image.isNull())
                FileCache::instance().write(fileKey, decoded);
            QMetaObject::invokeMethod(
                &instance(), [key, id, image = std::move(image)]() mutable { instance().finish(key, id, std::move(image)); },
                Qt::QueuedConnection);
        });
    });
}

void ImageLoader::finish(const QString &key, quint64 id, QImage image)
{
    Fetch *fetch = findFetch(key, id);
    if (!fetch)
        return;
    const QList<QPointer<ImageLoad>> waiters = fetch->waiters;
    const QUrl url = fetch->url;
    m_fetches.remove(key);

    QPixmap pixmap;
    if (!image.isNull()) {
        // The only holder of its pixels: the pixmap takes them without a copy.
        pixmap = QPixmap::fromImage(std::move(image));
        m_memory.insert(key, new QPixmap(pixmap), costKb(pixmap));
    } else {
        qCDebug(lcNet) << "picture could not be had:" << Logging::addressForLog(url);
    }
    // These waits are over: their end must not touch a later fetch of the same address.
    for (const QPointer<ImageLoad> &wait : waiters) {
        if (wait)
            wait->m_key.clear();
    }
    // A callback may delete other waits or their owners: each is checked just before its turn.
    for (const QPointer<ImageLoad> &wait : waiters) {
        if (!wait)
            continue;
        const Done callback = std::move(wait->m_done);
        if (callback)
            callback(pixmap);
        delete wait.data();
    }
}

void ImageLoader::detach(ImageLoad *load)
{
    const QString key = load->m_key;
    const auto it = m_fetches.find(key);
    if (it == m_fetches.end())
        return;
    it->waiters.removeIf([load](const QPointer<ImageLoad> &wait) { return wait.isNull() || wait == load; });
    if (!it->waiters.isEmpty() || it->prefetched)
        return;
    // Nobody waits any more: drop the transfer. A disk read or decode in flight finds no fetch later.
    QNetworkReply *reply = it->reply;
    m_fetches.erase(it);
    if (reply) {
        reply->abort();
        reply->deleteLater();
    }
}
