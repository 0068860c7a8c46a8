#pragma once

#include "core/WatchedPointer.h"
#include "platform/HttpRequest.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QSaveFile;

class ResourceDownloadDelegate
{
public:
    virtual ~ResourceDownloadDelegate() = default;
    // The file of that address is now in the file cache, under cacheKey(url).
    virtual void downloadSuccess(const QString &url) = 0;
};

// Fetches one file from a full address into the file cache, under the upper-case MD5 of the address
// text, and tells its delegate when the file is there. Only http and https addresses are fetched. The
// body goes to disk as it arrives, never whole into memory, and replaces the file under the key only
// after a complete HTTP 200 answer, so a failed download leaves an earlier copy as it was. The
// delegate is watched, not kept.
class ResourceDownload : public QObject, public RequestResponder
{
    Q_OBJECT
public:
    static inline const QString kFailureMessage = QStringLiteral("资源加载失败，请检查网络或者资源是否存在!");
    static inline const QString kFailureButton = QStringLiteral("确定");

    // Classroom pushes are handouts and courseware: PDF and office files, a few megabytes, a scanned
    // or picture-heavy deck perhaps a hundred. A quarter of a gibibyte leaves room for those and
    // still stops a wrong address (a live stream, an endless body) before it fills the disk.
    static constexpr qint64 kMaxBytes = 256 * 1024 * 1024;

    explicit ResourceDownload(QObject *parent = nullptr);
    ~ResourceDownload() override;

    void setDelegate(ResourceDownloadDelegate *delegate) { m_delegate = delegate; }

    void downloadResource(const QString &url);
    // Drops the download under way; nothing more is shown or reported for it.
    void cancelRequests();
    QString strResource() const { return m_strResource; }

    static QString cacheKey(const QString &url);

    void handleRequest(HttpRequest &request) override;

private:
    void fail();

    QString m_strResource;
    QPointer<HttpRequest> m_request;
    std::unique_ptr<QSaveFile> m_file;
    WatchedPointer<ResourceDownloadDelegate> m_delegate;
};
