/*
 * Runs one publish attempt at a time, guarded by m_publishing. publish keeps the note and sends it
 * at once when it has no pictures; otherwise it hands the pictures to a new PostImage with this
 * object as delegate. uploadImageSuccess joins the returned ids with commas and sends the note
 * with them. Each attempt ends in end, which clears the note and the flag and then calls done.
 */
#include "data/notes/NotePublisher.h"

#include "core/SchoolRequest.h"

NotePublisher::NotePublisher(const ReplyStyle &style, QObject *caller, Done done)
    : QObject(caller), m_style(style), m_done(std::move(done))
{
}

void NotePublisher::publish(const Note &note)
{
    if (m_publishing)
        return;
    m_publishing = true;
    m_note = note;
    if (note.pictures.isEmpty()) {
        send(QString());
        return;
    }
    // The previous attempt's uploader is scheduled for deletion and replaced, so every attempt
    // uploads its pictures afresh.
    if (m_postImage)
        m_postImage->deleteLater();
    m_postImage = new PostImage(this);
    m_postImage->setType(kPictureType);
    m_postImage->setMainCtrl(this);
    m_postImage->setArrayImages(note.pictures);
    m_postImage->postImages();
}

void NotePublisher::uploadImageSuccess(const QList<UploadResult> &results)
{
    // An upload result that arrives after the attempt has ended is dropped.
    if (!m_publishing)
        return;
    QStringList ids;
    for (const UploadResult &result : results)
        ids << result.id();
    send(ids.join(u','));
}

void NotePublisher::uploadImageFailed()
{
    end(Outcome::UploadFailed);
}

void NotePublisher::send(const QString &picIds)
{
    HttpRequest &request = SchoolRequest::authPost(this, kNotePath, kNoteTag)
                               .param(QStringLiteral("courseId"), m_note.courseId)
                               .param(QStringLiteral("courseSchedId"), m_note.courseSchedId)
                               .param(QStringLiteral("content"), m_note.content);
    if (!m_note.voiceAmr.isEmpty()) {
        request.file(QStringLiteral("file"), m_note.voiceAmr, QStringLiteral("recordTest.amr"), QStringLiteral("audio/amr"))
            .param(QStringLiteral("voiceTime"), m_note.voiceSeconds);
    }
    // publish passes a null string when there are no pictures, so such a note sends no picIds
    // parameter.
    if (!picIds.isNull())
        request.param(QStringLiteral("picIds"), picIds);
    request.send();
}

void NotePublisher::handleRequest(HttpRequest &request)
{
    const Reply reply = readReply(request, m_style);
    // An in-progress reply leaves the attempt open; any other reply ends it as Published,
    // Cancelled or SendFailed.
    if (reply.kind == ReplyKind::InProgress)
        return;
    end(reply.isSuccess() ? Outcome::Published
                          : reply.kind == ReplyKind::Cancelled ? Outcome::Cancelled : Outcome::SendFailed);
}

void NotePublisher::end(Outcome outcome)
{
    m_publishing = false;
    // The note and the flag are cleared before done runs, so done may start a new attempt.
    m_note = Note();
    if (m_done)
        m_done(outcome);
}
