/*
 * Feeds a list view with course cards and reacts to them. setCourses stores the records and
 * reloads the list, which then asks back for row counts, heights and widgets. Tapping a row
 * toggles it open; a course without lectures is fetched first, and the reply sets them on the
 * course record carried by the request before redrawing. Play and download signals from cells of
 * the board's class open the resource popups; any other signal goes to the popups' own handler.
 */
#include "views/classroom/CourseCards.h"

#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "platform/Logging.h"
#include "platform/Screen.h"
#include "platform/UiSignal.h"
#include "views/classroom/CourseCell.h"
#include "views/classroom/ResourcePopups.h"

namespace {

// The request carries the course it asked lectures for: the user may open another card before the
// reply comes, and the lectures still belong to the course they were asked for.
const char *const kCourseProperty = "course";

} // namespace

CourseCards::CourseCards(Screen *board, const QString &boardClass, ResourcePopups *popups)
    : QObject(board), m_board(board), m_boardClass(boardClass), m_popups(popups)
{
}

void CourseCards::setListView(ListView *list)
{
    m_list = list;
    // The cards lie on the screen's own background.
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    list->setPalette(palette);
    // With the viewport unfilled, the transparent palette lets the screen's background show
    // through.
    list->viewport()->setAutoFillBackground(false);
    list->setDataSource(this);
}

void CourseCards::setCourses(const RecordList &courses)
{
    m_courses = courses;
    redraw();
}

CourseCell *CourseCards::cell(int row) const
{
    return m_list ? qobject_cast<CourseCell *>(m_list->rowWidget(row)) : nullptr;
}

void CourseCards::toggle(int row)
{
    // Rows outside the stored courses are ignored.
    if (row < 0 || row >= m_courses.size())
        return;
    // A tap on the open card closes it; -1 means no card is open.
    if (row == m_selIndex) {
        m_selIndex = -1;
        redraw();
        return;
    }
    m_selIndex = row;
    m_dictSel = m_courses.at(row);
    // Lectures already held need no request. Otherwise nothing is redrawn here, and the card opens
    // on the redraw after the reply.
    if (m_dictSel.hasCourseChar()) {
        redraw();
        return;
    }
    HttpRequest &request = SchoolRequest::authPost(this, kLecturesPath, kLecturesTag)
                               .param(QStringLiteral("courseId"), m_dictSel.id());
    request.setProperty(kCourseProperty, QVariant::fromValue<Record>(m_dictSel));
    request.send();
}

bool CourseCards::handle(const UiSignal &signal)
{
    if (signal.declaringClass() == m_boardClass) {
        const Record lecture = signal.object().value<Record>();
        if (signal.name() == CourseCell::PLAY) {
            qCDebug(lcApp).noquote() << lecture.toJsonText();
            if (m_popups)
                m_popups->request(true, lecture);
            return true;
        }
        if (signal.name() == CourseCell::DOWNLOAD) {
            if (m_popups)
                m_popups->request(false, lecture);
            return true;
        }
    }
    // Returns false when there are no popups.
    return m_popups && m_popups->handle(signal);
}

void CourseCards::redraw()
{
    if (m_list)
        m_list->reloadData();
}

int CourseCards::numberOfRows(ListView *)
{
    return m_courses.size();
}

int CourseCards::heightOfRow(ListView *, int row)
{
    // An open card and a closed one differ in height, so the selection is part of the row's
    // layout.
    return CourseCell::rowHeight(m_courses.at(row), row == m_selIndex);
}

QWidget *CourseCards::widgetForRow(ListView *, int row, QWidget *reused)
{
    // A reused widget is refilled from the record, so no earlier row's content or selection
    // carries over.
    auto *cell = qobject_cast<CourseCell *>(reused);
    if (!cell)
        cell = new CourseCell(m_boardClass);
    cell->setDictCurriculum(m_courses.at(row));
    cell->setIsSelected(row == m_selIndex);
    cell->load();
    return cell;
}

QString CourseCards::kindOfRow(ListView *, int)
{
    return QStringLiteral("cell");
}

void CourseCards::didSelectRow(ListView *, int row)
{
    toggle(row);
}

void CourseCards::handleRequest(HttpRequest &request)
{
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::MessageTip, true});
    // readReply reports failures itself; only a successful lectures reply goes on.
    if (!reply.isSuccess() || reply.tag != kLecturesTag)
        return;
    CourseRecord course = request.property(kCourseProperty).value<Record>();
    course.setCourseChar(reply.envelope.resultList());
    redraw();
}
