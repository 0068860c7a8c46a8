#pragma once

#include "core/RecordKind.h"
#include "core/WatchedPointer.h"
#include "platform/HttpRequest.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

// One uploaded picture.
class UploadResult : public Record
{
public:
    KELVARO_RECORD_KIND(UploadResult)
    KELVARO_TEXT_FIELD(id)
    KELVARO_TEXT_FIELD(url)
};

class AlertPopup;

// What the owner of an upload run hears at its end.
class PostImageDelegate
{
public:
    virtual ~PostImageDelegate() = default;
    // One result per picture, in picture order.
    virtual void uploadImageSuccess(const QList<UploadResult> &results) = 0;
    // A picture failed and the user chose not to retry it.
    virtual void uploadImageFailed() = 0;
};

// Uploads a list of pictures to the school service one after the other, one request per picture, and
// hands the owner the results when the last is done. A failed picture stops the run there and asks
// whether to retry; declining leaves the uploader on that picture, so a later postImages() resumes at
// it and keeps the results so far.
//
// A new list starts a new run (first picture, no results), and postImages() after a finished run
// uploads its list afresh, so a reused uploader never repeats a picture or a result. The owner is
// watched, not kept: once it is gone nothing is reported.
class PostImage : public QObject, public RequestResponder
{
    Q_OBJECT
public:
    static constexpr int kUploadTag = 9527;
    static constexpr int kJpegQuality = 50;
    static inline const QString kPath = QStringLiteral("app/common/upload_pic.action");
    static inline const QString kRetryMessage = QStringLiteral("上传图片失败，是否重试？");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kRetryTitle = QStringLiteral("重试");

    explicit PostImage(QObject *parent = nullptr);
    ~PostImage() override;

    // The purpose, sent as bisType: 1 avatar, 2 public-account logo, 3 post picture, 4 note picture.
    void setType(int type) { m_type = type; }
    int type() const { return m_type; }
    void setArrayImages(const QList<QImage> &images);
    QList<QImage> arrayImages() const { return m_images; }
    // A public-account record; its id goes with every picture as publicOrgId.
    void setDictInfo(const Record &info) { m_dictInfo = info; }
    void clearDictInfo() { m_dictInfo.reset(); }

    // The owner hears the end of each run; it is watched, not kept.
    void setMainCtrl(PostImageDelegate *owner) { m_owner = owner; }

    // Uploads the picture at the current position; the run goes on from each reply. Ignored while a
    // picture is on its way or the retry question is open.
    void postImages();

    int currentPostIndex() const { return m_index; }
    QList<UploadResult> arrayPicInfo() const { return m_results; }
    bool isBusy() const { return m_busy; }

    void handleRequest(HttpRequest &request) override;

private:
    void uploadCurrent();
    void send(const QByteArray &jpeg);
    void pictureFailed();
    void reportSuccess();
    void reportFailure();

    int m_type = 0;
    QList<QImage> m_images;
    std::optional<Record> m_dictInfo;
    WatchedPointer<PostImageDelegate> m_owner;

    int m_index = 0;
    QList<UploadResult> m_results;
    bool m_busy = false;
    bool m_finished = false;
    quint64 m_run = 0;   // a new list makes earlier encodings and questions stale
    QPointer<AlertPopup> m_question;
};
