#pragma once

#include "core/PostImage.h"
#include "core/ReplyHandling.h"
#include "platform/HttpRequest.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

// Publishes a course note: its pictures go up first, one after the other, then the note goes with
// their ids (a note without pictures goes at once). The screen that publishes owns it, so a closed
// screen takes the run and its callback with it. Every attempt uploads every picture afresh: an
// earlier attempt's ids are never reused.
class NotePublisher : public QObject, public PostImageDelegate, public RequestResponder
{
    Q_OBJECT
public:
    static inline const QString kNotePath = QStringLiteral("app/course/add_course_note.action");
    static constexpr int kNoteTag = 9527;
    static constexpr int kPictureType = 4;

    struct Note
    {
        QString courseId;
        QString courseSchedId;   // the lecture's id
        QString content;
        QByteArray voiceAmr;     // empty: a note without voice
        int voiceSeconds = 0;
        QList<QImage> pictures;  // as they go up
    };
    enum class Outcome { Published, UploadFailed, SendFailed, Cancelled };
    using Done = std::function<void(Outcome outcome)>;

    // style: how the screen answers a failed note request. done runs once for each attempt's end.
    NotePublisher(const ReplyStyle &style, QObject *caller, Done done);

    // Ignored while an attempt is on its way.
    void publish(const Note &note);
    bool isPublishing() const { return m_publishing; }
    // The uploader of the latest attempt; none before the first attempt with pictures.
    PostImage *postImage() const { return m_postImage; }

    void uploadImageSuccess(const QList<UploadResult> &results) override;
    void uploadImageFailed() override;
    void handleRequest(HttpRequest &request) override;

private:
    void send(const QString &picIds);
    void end(Outcome outcome);

    ReplyStyle m_style;
    Done m_done;
    Note m_note;
    bool m_publishing = false;
    QPointer<PostImage> m_postImage;
};
