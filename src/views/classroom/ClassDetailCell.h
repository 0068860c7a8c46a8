#pragma once

#include "core/CourseRecords.h"
#include "platform/RemoteImageView.h"
#include "platform/UiSignal.h"
#include "widgets/NoteRowParts.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class BaseButton;
class MojiFaceView;
class TextLabel;
class VoiceView;

// One note of the lecture screen's notes list: author, time, text or voice, up to nine pictures,
// praise, the first five comments and the note's actions. Rows are reused: load() sets every view's
// content, place and visibility from the note anew.
class ClassDetailCell : public QWidget, public UiSignalReceiver
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("ClassDetailCell");
    static inline const QString PHOTO_FULL = QStringLiteral("PHOTO_FULL");
    // What the note's actions send, declared by the lecture screen.
    static inline const QString kBoardClass = QStringLiteral("ClassDetailBoard");
    static inline const QString DEL_ALERT = QStringLiteral("DEL_ALERT");
    static inline const QString COMMENT = QStringLiteral("COMMENT");
    static inline const QString LIKE = QStringLiteral("LIKE");
    static inline const QString COMMENT_ALL = QStringLiteral("COMMENT_ALL");

    static inline const QColor kTeacherColor{233, 60, 0};
    static inline const QColor kOwnColor{4, 186, 44};

    explicit ClassDetailCell(QWidget *parent = nullptr);

    void setDictNote(const CourseNoteRecord &note) { m_dictNote = note; }
    CourseNoteRecord dictNote() const { return m_dictNote; }
    void setBoard(QWidget *board) { m_board = board; }
    QWidget *board() const { return m_board; }
    void load();

    RemoteImageView *avatar() const { return m_avatar; }
    TextLabel *name() const { return m_name; }
    TextLabel *time() const { return m_time; }
    TextLabel *content() const { return m_content; }
    VoiceView *voiceView() const { return m_voiceView; }
    const QList<RemoteImageView *> &photos() const { return m_photo.views(); }
    BaseButton *del() const { return m_del; }
    BaseButton *comment() const { return m_comment; }
    BaseButton *heart() const { return m_heart; }
    BaseButton *heartCount() const { return m_heartCount; }
    const QList<MojiFaceView *> &commentContent() const { return m_commentContent; }
    BaseButton *allComment() const { return m_allComment; }

    bool receiveUiSignal(const UiSignal &signal) override;

signals:
    // A picture tapped: the lecture screen opens the photo browser on the note's pictures from it.
    void fullImageRequested(const RecordList &pics, RemoteImageView *view, int index);

private:
    CourseNoteRecord m_dictNote;
    QPointer<QWidget> m_board;
    RemoteImageView *m_avatar;
    TextLabel *m_name;
    TextLabel *m_time;
    TextLabel *m_content;
    VoiceView *m_voiceView;
    BaseButton *m_del;
    BaseButton *m_comment;
    BaseButton *m_heart;
    BaseButton *m_heartCount;
    QList<MojiFaceView *> m_commentContent;
    BaseButton *m_allComment;
    NotePictures m_photo;   // made last: the pictures come after the buttons in focus order
};
