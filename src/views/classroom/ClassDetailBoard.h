#pragma once

#include "platform/HttpRequest.h"
#include "platform/ListView.h"
#include "platform/Record.h"
#include "widgets/BaseBoard.h"
#include "widgets/FaceSelectView.h"
#include "views/classroom/StarPopupView.h"

#include <QPointer>

#include <optional>

class BaseButton;
class FaceSelectView;
class LectureNotes;
class PickerPanel;
class LectureStrips;
class NoteCommentBar;
class RemoteImageView;
class ResourcePopups;
class SignalButton;
class SignalTextView;
class StarView;
class TextLabel;

// One lecture of a course: steps through the course's lectures, rates the teacher, opens the
// lecture's recorded lessons and handouts, and lists the lecture's notes, which the student praises,
// comments on and deletes (only their own). The timetable opens it with the lecture's entry.
class ClassDetailBoard : public BaseBoard, public RequestResponder, public FaceSelectOwner
{
    Q_OBJECT
    Q_PROPERTY(Record dictCourse READ dictCourse WRITE setDictCourse)
public:
    static inline const QString kClass = QStringLiteral("ClassDetailBoard");
    static inline const QString PRE = QStringLiteral("PRE");
    static inline const QString NEXT = QStringLiteral("NEXT");
    static inline const QString CHOOSE = QStringLiteral("CHOOSE");
    static inline const QString PICKVIEW_SHOW = QStringLiteral("PICKVIEW_SHOW");
    static inline const QString PICKVIEW_OK = QStringLiteral("PICKVIEW_OK");
    static inline const QString PICKVIEW_CANCEL = QStringLiteral("PICKVIEW_CANCEL");
    static inline const QString CENTER = QStringLiteral("CENTER");
    static inline const QString ORDER = QStringLiteral("ORDER");
    static inline const QString STAR = QStringLiteral("STAR");
    static inline const QString EVALUATE = QStringLiteral("EVALUATE");
    static inline const QString COMMENT = QStringLiteral("COMMENT");
    static inline const QString COMMENT_ALL = QStringLiteral("COMMENT_ALL");
    static inline const QString DEL_ALERT = QStringLiteral("DEL_ALERT");
    static inline const QString LIKE = QStringLiteral("LIKE");
    static inline const QString DEL = QStringLiteral("DEL");
    static inline const QString SEND_COMMENT = QStringLiteral("SEND_COMMENT");
    static inline const QString FACE = QStringLiteral("FACE");
    static inline const QString HIDE = QStringLiteral("HIDE");
    static inline const QString PLAY_VIDEO = QStringLiteral("PLAY_VIDEO");
    static inline const QString OPEN_FILE = QStringLiteral("OPEN_FILE");
    static inline const QString CLOSE = QStringLiteral("CLOSE");

    static inline const QString kLecturesPath = QStringLiteral("app/course/get_course_character.action");
    static inline const QString kNotesPath = QStringLiteral("app/course/get_course_note.action");
    static inline const QString kRatePath = QStringLiteral("app/course/add_evaluate.action");
    static constexpr int kLecturesTag = 9527;
    static constexpr int kNotesTag = 9528;
    // 9529 and 9530 are the resource lists' (ResourcePopups), 9531 to 9533 the note actions'.
    static constexpr int kRateTag = 9534;

    static constexpr int kBarsHeight = 64;
    static constexpr int kTableTop = 115;

    explicit ClassDetailBoard(QWidget *parent = nullptr);
    ~ClassDetailBoard() override;

    void setDictCourse(const Record &record);
    Record dictCourse() const { return m_dictCourse; }

    Record dictSelCourse() const { return m_dictSelCourse; }
    // Empty until the lecture list has arrived.
    std::optional<RecordList> arrayCourseCharacters() const { return m_arrayCourseCharacters; }
    int selIndex() const { return m_selIndex; }
    RecordList arrayCourseNote() const;
    Record dictSelNote() const;
    bool isHot() const;

    // The rating label or the stars, as the current lecture's record says.
    void showStarInfo();
    // The photo browser over the note's full pictures, from the tapped one.
    void showFullImage(const RecordList &pics, RemoteImageView *view, int index);

    LectureStrips *strips() const { return m_strips; }
    TextLabel *lbSelected() const;
    BaseButton *middleButton() const;
    BaseButton *info() const;
    StarView *stars() const;
    QList<SignalButton *> centerItems() const;
    BaseButton *btnOrder() const { return m_btnOrder; }
    ListView *notesList() const { return m_myScrollView; }
    NoteCommentBar *toolBar() const { return m_toolBar; }
    SignalTextView *field() const;
    FaceSelectView *faceChooseView() const;
    PickerPanel *customPicker() const { return m_customPicker; }
    StarPopupView *starPopup() const { return m_starPopup; }
    ResourcePopups *resources() const { return m_resources; }

    void handleRequest(HttpRequest &request) override;

    void chooseFace(const QString &token) override;
    void delFace() override;

private:
    void createViews();
    void loadContent();
    void makeNotesTable();

    void requestLectures();
    void requestNotes();
    HttpRequest &post(const QString &path, int tag);

    void movePrevious();
    void moveNext();
    void choose();
    void changeTo(int position);
    void showPicker();
    void closePicker(bool reload);
    void tapCenter(int tag);
    void switchOrder();
    void showOrder();

    void openStarPopup();
    void evaluate(StarPopupView *popup);

    void showToolBar();
    void hideInputs();
    void scrolledByUser();
    void sendComment();

    void askDelete(const Record &note);
    void openAllComments(const Record &note);

    void lecturesArrived(const RecordList &lectures);
    // The lecture and order whose notes show become the current ones again.
    void keepShownNotes();
    void ratingArrived(const HttpRequest &request, const Record &result);

    Record m_dictCourse;
    Record m_dictSelCourse;
    std::optional<RecordList> m_arrayCourseCharacters;
    int m_selIndex = 0;
    // The lecture, its picker row and the order of the notes on the screen.
    Record m_shownCourse;
    int m_shownIndex = 0;
    bool m_shownHot = true;

    LectureStrips *m_strips = nullptr;
    BaseButton *m_btnOrder = nullptr;
    LectureNotes *m_notes = nullptr;
    NoteCommentBar *m_toolBar = nullptr;
    PickerPanel *m_customPicker = nullptr;
    QPointer<StarPopupView> m_starPopup;
    ResourcePopups *m_resources = nullptr;
};
