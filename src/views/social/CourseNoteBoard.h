/*
 * Declares the course-notes screen: its signal names, the request path and tags, the page size and
 * the two heights that place the header and the list. The opener sets dictCourseNote, whose
 * courseId, courseName and userId drive fetching, the header and the choice of tag. It also sets
 * isUserHomePageEnter, and both must be set before the views are made.
 */
#pragma once

#include "core/CourseRecords.h"
#include "data/notes/NoteActions.h"
#include "platform/HttpRequest.h"
#include "platform/ListView.h"
#include "widgets/BaseBoard.h"
#include "widgets/FullImageHost.h"

class ListPager;
class TextLabel;

// "我的笔记": the notes of one course, ten a page, which the student praises, comments on and deletes
// (only their own). A user's home page opens it with one of the user's notes.
class CourseNoteBoard : public BaseBoard, public RequestResponder, public ListDataSource, public FullImageHost
{
    Q_OBJECT
    Q_PROPERTY(Record dictCourseNote READ dictCourseNote WRITE setDictCourseNote)
    Q_PROPERTY(bool isUserHomePageEnter READ isUserHomePageEnter WRITE setIsUserHomePageEnter)
public:
    // Signals under kClass carry a note; the constructor's handler acts on these names.
    static inline const QString kClass = QStringLiteral("CourseNoteBoard");
    static inline const QString DEL_NOTE = QStringLiteral("DEL_NOTE");
    static inline const QString LIKE_NOTE = QStringLiteral("LIKE_NOTE");
    static inline const QString COMMENT = QStringLiteral("COMMENT");

    static inline const QString kNotesPath = QStringLiteral("app/my/get_course_note_by_course_id.action");
    // Both tags go with kNotesPath; the pager, not the tag, decides which replies this screen
    // reads.
    static constexpr int kNotesTag = 9527;
    static constexpr int kOwnNotesTag = 9531;
    // This is sent as pageSize and also given to the pager, so both work with ten notes a page.
    static constexpr int kPageSize = 10;
    static constexpr int kHeaderHeight = 50;
    // The list is the screen height less these two: on a 667-point screen, 667 - 64 - 50 = 553.
    static constexpr int kBarsHeight = 64;

    explicit CourseNoteBoard(QWidget *parent = nullptr);

    void setDictCourseNote(const Record &note) { m_dictCourseNote = note; }
    Record dictCourseNote() const { return m_dictCourseNote; }
    void setIsUserHomePageEnter(bool enter) { m_isUserHomePageEnter = enter; }
    bool isUserHomePageEnter() const { return m_isUserHomePageEnter; }

    RecordList arrayNotes() const { return m_arrayNotes; }
    Record dictSelNote() const { return m_dictSelNote; }
    int pageOffset() const;
    ListView *notesList() const { return m_myScrollView; }
    ListPager *pager() const { return m_pager; }
    TextLabel *header() const { return m_header; }

    void showFullImage(const RecordList &pics, RemoteImageView *imgV, int index) override;

    void handleRequest(HttpRequest &request) override;
    int numberOfRows(ListView *list) override;
    int heightOfRow(ListView *list, int row) override;
    QWidget *widgetForRow(ListView *list, int row, QWidget *reused) override;

private:
    void createViews();
    HttpRequest &fetch(int offset);
    int fetchTag() const;
    void openComments(const Record &note);
    void pageArrived(int offset, const RecordList &notes);
    void actionDone(const NoteActions::Result &result);

    Record m_dictCourseNote;
    bool m_isUserHomePageEnter = false;
    RecordList m_arrayNotes;
    Record m_dictSelNote;
    TextLabel *m_header = nullptr;
    ListPager *m_pager = nullptr;
    // Made in the constructor and never reassigned; its results come back through actionDone.
    NoteActions *m_actions;
};
