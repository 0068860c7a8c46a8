/*
 * Runs the check-in history screen. On CREATE_VIEWS it builds the list and posts the courses
 * request, and the courses reply fills m_arrayCourse. Tapping a row flips the course's isShowSign
 * flag, requesting its sign records the first time. The records reply stores sign and isShowSign
 * on the course carried by the request. Row heights come from MyCheckinCell::heightFor, which
 * reads the same two keys, so every reloadData after a change resizes the rows.
 */
#include "views/classroom/MyCheckinBoard.h"

#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "platform/ScreenStack.h"
#include "platform/TipsCenter.h"
#include "views/classroom/MyCheckinCell.h"

namespace {

// These keys must match the ones MyCheckinCell reads in heightFor and load.
const QString kShown = QStringLiteral("isShowSign");
const QString kRecords = QStringLiteral("sign");

} // namespace

MyCheckinBoard::MyCheckinBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        // Each time the screen is about to appear, the navigation bar is made visible again.
        if (ScreenStack *own = stack())
            own->setNavBarHidden(false, true);
    });
}

void MyCheckinBoard::createViews()
{
    showNaviBar();
    showBackBtn();
    setTitle(QStringLiteral("我的签到"));
    const QSize screen = screenSize();
    m_myScrollView = new ListView(this);
    // The list fills the screen less kBarsHeight.
    m_myScrollView->setGeometry(0, 0, screen.width(), screen.height() - kBarsHeight);
    m_myScrollView->setFrameShape(QFrame::NoFrame);
    m_myScrollView->setAccessibleName(QStringLiteral("我的签到"));
    m_myScrollView->setDataSource(this);
    TipsCenter::instance().presentLoadingTips(QStringLiteral("正在加载"));
    SchoolRequest::authPost(this, kCoursesPath, kCoursesTag).send();
}

void MyCheckinBoard::requestRecords(const Record &course)
{
    m_dictSelCourse = course;
    TipsCenter::instance().presentLoadingTips(QStringLiteral("正在加载"));
    HttpRequest &request = SchoolRequest::authPost(this, kRecordsPath, kRecordsTag)
                               .param(QStringLiteral("courseId"), course.text(QStringLiteral("id")));
    // The records belong to the course they were asked for, whichever was tapped since.
    request.setProperty("course", QVariant::fromValue<Record>(course));
    request.send();
}

void MyCheckinBoard::handleRequest(HttpRequest &request)
{
    // Server failures stay silent here; only NothingFound gets a message, chosen by the request's
    // tag.
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::Silent, true});
    if (reply.kind == ReplyKind::NothingFound) {
        TipsCenter::instance().presentMessageTips(reply.tag == kCoursesTag ? QStringLiteral("暂无课程信息")
                                                                           : QStringLiteral("暂无签到信息"));
        return;
    }
    if (!reply.isSuccess())
        return;
    if (reply.tag == kCoursesTag) {
        m_arrayCourse = reply.envelope.resultList();
        m_myScrollView->reloadData();
    } else if (reply.tag == kRecordsTag) {
        recordsArrived(request, reply.envelope.resultList());
    }
}

void MyCheckinBoard::recordsArrived(const HttpRequest &request, const RecordList &records)
{
    // The course is read back from the request rather than from m_dictSelCourse, which a later tap
    // may have replaced.
    Record course = request.property("course").value<Record>();
    course.set(kRecords, records);
    course.set(kShown, true);
    m_myScrollView->reloadData();
}

int MyCheckinBoard::numberOfRows(ListView *)
{
    return m_arrayCourse.size();
}

int MyCheckinBoard::heightOfRow(ListView *, int row)
{
    return MyCheckinCell::heightFor(m_arrayCourse.at(row));
}

QWidget *MyCheckinBoard::widgetForRow(ListView *, int row, QWidget *reused)
{
    auto *cell = qobject_cast<MyCheckinCell *>(reused);
    if (!cell)
        cell = new MyCheckinCell;
    cell->setDictCourse(m_arrayCourse.at(row));
    cell->load();
    return cell;
}

void MyCheckinBoard::didSelectRow(ListView *, int row)
{
    Record course = m_arrayCourse.at(row);
    // Three cases: an unfolded course folds; a course whose records were already fetched unfolds
    // without a request; otherwise the records are asked for, and the row unfolds when they
    // arrive.
    if (course.flag(kShown)) {
        course.set(kShown, false);
        m_myScrollView->reloadData();
    } else if (course.contains(kRecords)) {
        course.set(kShown, true);
        m_myScrollView->reloadData();
    } else {
        requestRecords(course);
    }
}
