#pragma once

#include "core/CourseRecord.h"
#include "platform/HttpRequest.h"
#include "platform/ListView.h"

#include <QObject>
#include <QPointer>

class CourseCell;
class ResourcePopups;
class Screen;
class UiSignal;

// The course cards of my courses and of a teacher's course page: at most one card open at a time,
// each course's lectures fetched when its card first opens and kept in the course, and the lectures'
// recorded lessons and handouts shown in the screen's resources popup. The screen fetches the
// courses itself and hands them over; it passes its own signals on to handle().
class CourseCards : public QObject, public ListDataSource, public RequestResponder
{
    Q_OBJECT
public:
    static inline const QString kLecturesPath = QStringLiteral("app/my/get_simple_course_char.action");
    static constexpr int kLecturesTag = 9528;
    // 9530 and 9531 are the resource lists' (ResourcePopups).

    // boardClass: the class under which the screen declares PLAY and DOWNLOAD.
    CourseCards(Screen *board, const QString &boardClass, ResourcePopups *popups);

    // The list whose rows are the cards; a transparent list without separators.
    void setListView(ListView *list);
    ListView *listView() const { return m_list; }

    // A new course reply: the cards are those courses from now on.
    void setCourses(const RecordList &courses);
    RecordList courses() const { return m_courses; }
    int selIndex() const { return m_selIndex; }
    // The open course (the one last tapped open); empty while none has been opened.
    CourseRecord selectedCourse() const { return m_dictSel; }
    CourseCell *cell(int row) const;

    // A tap on a card: it closes when it is the open one, else it opens and the open one closes.
    void toggle(int row);
    // PLAY, DOWNLOAD and the popup's signals; false for any other.
    bool handle(const UiSignal &signal);

    int numberOfRows(ListView *list) override;
    int heightOfRow(ListView *list, int row) override;
    QWidget *widgetForRow(ListView *list, int row, QWidget *reused) override;
    QString kindOfRow(ListView *list, int row) override;
    void didSelectRow(ListView *list, int row) override;

    void handleRequest(HttpRequest &request) override;

private:
    void redraw();

    Screen *m_board;
    QString m_boardClass;
    ResourcePopups *m_popups;
    QPointer<ListView> m_list;
    RecordList m_courses;
    CourseRecord m_dictSel;
    int m_selIndex = -1;
};
