#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QUrl>

#include <functional>

class ImageLoader;
class QNetworkAccessManager;
class QNetworkReply;

// One caller's wait for a picture. It is a child of the caller's owner object, so the owner's end
// ends the wait: its callbacks never run afterwards. Deleting it (or cancel()) cancels the wait.
class ImageLoad : public QObject
{
public:
    ~ImageLoad() override;
    void cancel() { delete this; }
    QUrl url() const { return m_url; }

private:
    friend class ImageLoader;
    ImageLoad(QObject *owner, const QUrl &url) : QObject(owner), m_url(url) {}

    QUrl m_url;
    QString m_key;
    std::function<void(const QPixmap &)> m_done;
    std::function<void(qint64, qint64)> m_progress;
};

// Pictures from the network: avatars, note photos and thumbnails whose addresses come from servers
// and other users. One shared loader keeps decoded pictures in memory and their bytes in the file
// cache (under the MD5 of the address), and fetches each address once however many views wait for
// it. Only http and https addresses are fetched: anything else could read local files or reach
// other handlers, so it fails at once.
//
// A failure is not remembered: the next load of the address asks the network again, which is how a
// picture that failed (a full photo in the photo browser) is retried.
//
// Pictures are decoded no larger than they are shown, and within the bound on what a decode holds
// (PictureDecoder).
//
// Reading the disk cache and decoding run on the picture threads (PictureWork), within their shared
// budget; every callback runs on the main thread.
class ImageLoader : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(const QPixmap &)>;                 // null pixmap: failed
    using Progress = std::function<void(qint64 received, qint64 total)>; // total -1: unknown
    // Low: the transfer yields to the normal ones queued for the same server. A normal load that
    // joins a low fetch before it reaches the network raises it.
    enum class Priority { Normal, Low };

    static ImageLoader &instance();

    // Hands the picture to done, or a null pixmap when it cannot be had. When the answer is known at
    // once (held in memory, or an address that is refused) done runs before load returns and the
    // result is nullptr; otherwise it runs later and the returned wait can cancel it.
    // shown: the size in device pixels the picture is drawn at, whatever the view's content mode
    // (empty: not known, as for a photo that can be zoomed).
    static ImageLoad *load(QObject *owner, const QUrl &url, Done done, Progress progress = {},
                           Priority priority = Priority::Normal, const QSize &shown = QSize());
    // Fetches the picture into the caches, at low priority, without anyone waiting to show it: the
    // photo browser readies the pages beside the one in view. An address already held, on disk or
    // on its way, or one that is refused, is left alone. The fetch goes on when waits for the same
    // address come and go.
    static void prefetch(const QUrl &url);

    static QUrl urlFromText(const QString &text);
    static QString cacheKey(const QUrl &url);   // the file-cache key: MD5 of the address

    QPixmap cached(const QUrl &url, const QSize &shown = QSize()) const;   // memory only; null when not held
    void clearMemoryCache();

    // A download larger than this is dropped: no picture the screens show comes near it.
    static constexpr qint64 kMaxBytes = 20 * 1024 * 1024;

private:
    struct Fetch
    {
        quint64 id = 0;
        QUrl url;
        QSize sizeClass;
        QList<QPointer<ImageLoad>> waiters;
        QPointer<QNetworkReply> reply;
        bool prefetched = false;    // kept without waiters
        bool lowPriority = false;
    };

    ImageLoader();
    // Pictures are held per address and per size class, so a thumbnail never stands in for a photo.
    static QSize sizeClass(const QSize &shown);
    static QString memoryKey(const QUrl &url, const QSize &sizeClass);
    void start(const QString &key, const QUrl &url, const QSize &sizeClass);
    void detach(ImageLoad *load);
    void onDiskRead(const QString &key, quint64 id, QImage image);
    // On a picture thread: decodes bytes for sizeClass once there is room, then hands the bytes and
    // the picture (null: not decoded) to then, on that thread, unless the program is ending.
    using Decoded = std::function<void(const QByteArray &bytes, QImage image)>;
    static void decodeThen(QByteArray bytes, const QSize &sizeClass, Decoded then);
    void fetchFromNetwork(Fetch &fetch);
    QNetworkReply *startReply(Fetch &fetch, QNetworkAccessManager &manager);
    void onNetworkFinished(const QString &key, quint64 id);
    void finish(const QString &key, quint64 id, QImage image);
    Fetch *findFetch(const QString &key, quint64 id);

    friend class ImageLoad;

    QCache<QString, QPixmap> m_memory;
    QHash<QString, Fetch> m_fetches;
    quint64 m_nextId = 1;
};
