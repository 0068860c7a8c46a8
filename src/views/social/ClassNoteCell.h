#pragma once

#include "core/CourseRecords.h"
#include "platform/UiSignal.h"
#include "widgets/CapPicture.h"
#include "widgets/NoteRowParts.h"

#include <QPointer>
#include <QWidget>

class BaseButton;
class RemoteImageView;
class TextLabel;
class VoiceView;

// One of a student's course notes: the course, the text or the voice, up to nine pictures, and a
// bottom row with the time, the author, delete (one's own notes only), comments and praise. The same
// row serves the course's note list and a user's home page: its actions are sent as the signals of the
// screen it sits in, named by that screen's class, and a tapped picture asks that screen, as a
// FullImageHost, to open the photo browser. Rows are reused: load() sets every view anew.
class ClassNoteCell : public QWidget, public UiSignalReceiver
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("ClassNoteCell");
    static inline const QString PHOTO_FULL = QStringLiteral("PHOTO_FULL");
    // The two screens that host the row, and the signals they declare for its actions.
    static inline const QString kCourseNoteBoardClass = QStringLiteral("CourseNoteBoard");
    static inline const QString kHomePageClass = QStringLiteral("StudentHomePageBoard");
    static inline const QString DEL_NOTE = QStringLiteral("DEL_NOTE");
    static inline const QString LIKE_NOTE = QStringLiteral("LIKE_NOTE");
    static inline const QString COMMENT = QStringLiteral("COMMENT");

    explicit ClassNoteCell(QWidget *parent = nullptr);

    void setDictNote(const CourseNoteRecord &note) { m_dictNote = note; }
    CourseNoteRecord dictNote() const { return m_dictNote; }
    void setIsCourseNote(bool isCourseNote) { m_isCourseNote = isCourseNote; }
    bool isCourseNote() const { return m_isCourseNote; }
    // The hosting screens; each must be a FullImageHost.
    void setCourseNoteBoard(QWidget *board) { m_courseNoteBoard = board; }
    QWidget *courseNoteBoard() const { return m_courseNoteBoard; }
    void setBoard(QWidget *board) { m_board = board; }
    QWidget *board() const { return m_board; }
    void load();

    // The class whose signals the row sends.
    QString signalClass() const { return m_isCourseNote ? kCourseNoteBoardClass : kHomePageClass; }

    TextLabel *courseName() const { return m_courseName; }
    TextLabel *content() const { return m_content; }
    VoiceView *voiceView() const { return m_voiceView; }
    const QList<RemoteImageView *> &photos() const { return m_photos.views(); }
    TextLabel *time() const { return m_time; }
    TextLabel *author() const { return m_author; }
    BaseButton *delIcon() const { return m_delIcon; }
    BaseButton *del() const { return m_del; }
    BaseButton *comment() const { return m_comment; }
    BaseButton *heart() const { return m_heart; }
    BaseButton *praise() const { return m_praise; }
    QWidget *background() const { return m_background; }
    QWidget *bottomRule() const { return m_bottomRule; }

    bool receiveUiSignal(const UiSignal &signal) override;

private:
    CourseNoteRecord m_dictNote;
    bool m_isCourseNote = false;
    QPointer<QWidget> m_courseNoteBoard;
    QPointer<QWidget> m_board;

    CapPicture *m_line;
    CapPicture *m_background;
    TextLabel *m_courseName;
    QWidget *m_topRule;
    TextLabel *m_content;
    VoiceView *m_voiceView;
    QWidget *m_bottomRule;
    TextLabel *m_time;
    TextLabel *m_author;
    TextLabel *m_noteWord;
    BaseButton *m_delIcon;
    BaseButton *m_del;
    BaseButton *m_comment;
    BaseButton *m_heart;
    BaseButton *m_praise;
    NotePictures m_photos;
};
