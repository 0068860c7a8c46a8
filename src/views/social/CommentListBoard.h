#pragma once

#include "core/CourseRecords.h"
#include "data/notes/NoteActions.h"
#include "platform/HttpRequest.h"
#include "platform/ListView.h"
#include "platform/Record.h"
#include "widgets/BaseBoard.h"
#include "widgets/FaceSelectView.h"

class NoteCommentBar;
class QLineEdit;
class SignalTextView;
class TextLabel;

// The comments of a course note (type 1, dictNote) or of a public-account post (type 2, dictPublic):
// lists them, adds one through the input bar and deletes one's own. The opener hands over its own
// record, whose commentNum this screen rewrites after each add and delete, so the opener's row shows
// the new count when drawn again.
class CommentListBoard : public BaseBoard, public RequestResponder, public ListDataSource, public FaceSelectOwner
{
    Q_OBJECT
    Q_PROPERTY(int type READ type WRITE setType)
    Q_PROPERTY(Record dictNote READ dictNote WRITE setDictNote)
    Q_PROPERTY(Record dictPublic READ dictPublic WRITE setDictPublic)
public:
    static inline const QString kClass = QStringLiteral("CommentListBoard");
    static inline const QString ALERT = QStringLiteral("ALERT");
    static inline const QString DEL_COMMENT = QStringLiteral("DEL_COMMENT");
    static inline const QString SEND_COMMENT = QStringLiteral("SEND_COMMENT");
    static inline const QString FACE = QStringLiteral("FACE");

    static inline const QString kNoteListPath = QStringLiteral("app/course/get_course_note_comment_list.action");
    static inline const QString kPostListPath = QStringLiteral("app/publicorg/get_public_org_comment_list.action");
    static inline const QString kNoteDeletePath = QStringLiteral("app/course/del_course_note_comment.action");
    static inline const QString kPostDeletePath = QStringLiteral("app/publicorg/del_public_org_comment.action");
    static inline const QString kNoteAddPath = NoteActions::kCommentPath;
    static inline const QString kPostAddPath = QStringLiteral("app/publicorg/add_public_org_msg_comment.action");
    static constexpr int kNoteListTag = 9527;
    static constexpr int kPostListTag = 9528;
    static constexpr int kNoteDeleteTag = 9529;
    static constexpr int kPostDeleteTag = 9530;
    static constexpr int kNoteAddTag = 9531;
    static constexpr int kPostAddTag = 9532;

    static constexpr int kBarsHeight = 64;
    static constexpr int kCountHeight = 30;
    static constexpr int kOpenerHeight = 50;

    explicit CommentListBoard(QWidget *parent = nullptr);
    ~CommentListBoard() override;

    void setType(int type) { m_type = type; }
    int type() const { return m_type; }
    void setDictNote(const Record &note) { m_dictNote = note; }
    Record dictNote() const { return m_dictNote; }
    void setDictPublic(const Record &post) { m_dictPublic = post; }
    Record dictPublic() const { return m_dictPublic; }

    RecordList arrayComments() const { return m_arrayComments; }
    // The comment whose deletion was confirmed last; replies go by what each request carried.
    Record dictSelComment() const { return m_dictSelComment; }
    TextLabel *lbCount() const { return m_lbCount; }
    ListView *table() const { return m_myScrollView; }
    QLineEdit *opener() const { return m_opener; }
    NoteCommentBar *toolBar() const { return m_toolBar; }
    SignalTextView *field() const;
    FaceSelectView *faceChooseView() const;

    void handleRequest(HttpRequest &request) override;
    int numberOfRows(ListView *list) override;
    int heightOfRow(ListView *list, int row) override;
    QWidget *widgetForRow(ListView *list, int row, QWidget *reused) override;

    void chooseFace(const QString &token) override;
    void delFace() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createViews();
    // The note or the post, as the type says; an empty record for any other type.
    Record subject() const;
    void showCount(const QString &count);

    void requestComments();
    void showToolBar();
    void sendComment();
    void askDelete(const Record &comment);
    void deleteComment(const Record &comment);

    void commentsArrived(const HttpRequest &request, const RecordList &comments);
    void deleted(const HttpRequest &request);
    void added(const HttpRequest &request);

    int m_type = 0;
    Record m_dictNote;
    Record m_dictPublic;
    RecordList m_arrayComments;
    Record m_dictSelComment;
    int m_listSerial = 0;      // the latest list request; older replies are stale
    TextLabel *m_lbCount = nullptr;
    QLineEdit *m_opener = nullptr;
    NoteCommentBar *m_toolBar = nullptr;
};
