/*
 * Runs a picture upload as a chain of steps. postImages calls uploadCurrent, which encodes the
 * current picture on a picture thread and queues send back on the application's thread. send posts
 * one request, and handleRequest then moves on to the next picture, reports the results, or asks
 * about a retry through pictureFailed. m_run numbers each list, so encodings and answers captured
 * under an earlier number are dropped. m_busy stays set while a picture is in flight or the retry
 * question is open.
 */
#include "core/PostImage.h"

#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "core/Session.h"
#include "platform/AlertPopup.h"
#include "platform/Logging.h"
#include "platform/PictureWork.h"
#include "platform/UserAction.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QWidget>

namespace {

// An empty array stands for failure: a null picture and a failed save both give one, and send
// turns it into the retry question.
QByteArray jpegBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "JPEG", PostImage::kJpegQuality))
        return QByteArray();
    return bytes;
}

} // namespace

PostImage::PostImage(QObject *parent) : QObject(parent) {}

PostImage::~PostImage()
{
    // Nobody is left to act on the answer.
    if (m_question)
        m_question->dismiss();
}

void PostImage::setArrayImages(const QList<QImage> &images)
{
    // Bumping the run makes any encoding still underway, and any answer to an open question,
    // stale. Requests still pending for this responder are cancelled.
    ++m_run;
    if (m_question)
        m_question->dismiss();
    HttpRequest::cancelAllOf(this);
    m_images = images;
    m_index = 0;
    m_results.clear();
    m_busy = false;
    m_finished = false;
}

void PostImage::postImages()
{
    if (m_busy) {
        qCDebug(lcApp) << "picture upload already under way";
        return;
    }
    if (m_images.isEmpty()) {
        reportSuccess();
        return;
    }
    // After a finished run the list starts again at its first picture with no results. After a
    // declined retry, m_index and m_results are kept, so the run resumes at the failed picture.
    if (m_finished) {
        m_index = 0;
        m_results.clear();
        m_finished = false;
    }
    uploadCurrent();
}

void PostImage::uploadCurrent()
{
    m_busy = true;
    // A camera picture takes a noticeable while to encode, so it is done on a picture thread.
    const QImage image = m_images.value(m_index);
    const quint64 run = m_run;
    // The queued step sends only if the uploader still exists, its list is unchanged, and the run
    // has not stopped.
    const QPointer<PostImage> self(this);
    // The upload is still the press's that asked for it, once encoded.
    const UserAction::Activation press = UserAction::activation();
    PictureWork::start([image, run, self, press] {
        const QByteArray jpeg = jpegBytes(image);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [jpeg, run, self, press] {
                const UserAction::OnBehalf onBehalf(press);
                if (self && self->m_run == run && self->m_busy)
                    self->send(jpeg);
            },
            Qt::QueuedConnection);
    });
}

void PostImage::send(const QByteArray &jpeg)
{
    if (jpeg.isEmpty()) {
        qCWarning(lcApp) << "picture" << m_index << "cannot be encoded for upload";
        pictureFailed();
        return;
    }
    HttpRequest &request = SchoolRequest::post(this, kPath, kUploadTag);
    request.param(QStringLiteral("bisType"), m_type)
        .file(QStringLiteral("file"), jpeg, QStringLiteral("image.jpg"), QStringLiteral("image/jpeg"));
    if (m_dictInfo && m_dictInfo->contains(QStringLiteral("id")))
        request.param(QStringLiteral("publicOrgId"), m_dictInfo->text(QStringLiteral("id")));
    const QString userId = SchoolRequest::userId();
    if (Session::hasLogin() && !userId.isEmpty()) {
        request.param(QStringLiteral("id"), userId);
        SchoolRequest::withSession(request);
    }
    request.send();
}

void PostImage::handleRequest(HttpRequest &request)
{
    // With this style, readReply shows neither a network alert nor a failure tip. The retry
    // question is therefore all the user sees when a picture fails, whether it was NothingFound, a
    // transport failure or a server failure.
    const Reply reply = readReply(request, ReplyStyle{TransportFailure::OwnAlert, ServerFailure::Silent, false});
    switch (reply.kind) {
    case ReplyKind::InProgress:
        return;
    case ReplyKind::Cancelled:
        m_busy = false;
        return;
    case ReplyKind::Success:
        // An answer without the picture's id and address cannot be handed on as an upload.
        if (!reply.envelope.result().isObject()) {
            qCWarning(lcApp) << "picture upload answered without its result";
            pictureFailed();
            return;
        }
        m_results.append(UploadResult(reply.envelope.resultRecord()));
        if (m_index + 1 < m_images.size()) {
            ++m_index;
            uploadCurrent();
            return;
        }
        m_busy = false;
        m_finished = true;
        reportSuccess();
        return;
    default:
        pictureFailed();
        return;
    }
}

void PostImage::pictureFailed()
{
    const quint64 run = m_run;
    // The answer is ignored if a new list arrived meanwhile. Answer 1 uploads the same picture
    // again with m_busy still set; any other answer ends the run as failed.
    m_question = AlertPopup::ask(
        QString(), kRetryMessage, kCancelTitle, {kRetryTitle}, this,
        [this, run](int answer) {
            if (run != m_run)
                return;
            if (answer == 1) {
                uploadCurrent();
                return;
            }
            m_busy = false;
            reportFailure();
        },
        dynamic_cast<QWidget *>(m_owner.get()));
}

void PostImage::reportSuccess()
{
    // A copy: the owner may start the next run from its callback.
    const QList<UploadResult> results = m_results;
    if (PostImageDelegate *owner = m_owner.get())
        owner->uploadImageSuccess(results);
}

void PostImage::reportFailure()
{
    if (PostImageDelegate *owner = m_owner.get())
        owner->uploadImageFailed();
}
