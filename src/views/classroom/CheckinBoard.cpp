#include "views/classroom/CheckinBoard.h"

#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "platform/NavBar.h"
#include "platform/ScreenStack.h"
#include "platform/TipsCenter.h"
#include "views/classroom/CheckinCell.h"

namespace {

const QString kBusyText = QStringLiteral("正在操作");

} // namespace

CheckinBoard::CheckinBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        if (ScreenStack *own = stack())
            own->setNavBarHidden(false, true);
        setRightBarTitle(QStringLiteral("完成"), kDoneColor);
    });
    // The bar belongs to the stack: whatever shows next must not offer this screen's button.
    onEvent(WILL_DISAPPEAR, [this](const UiSignal &) {
        setRightBarTitle(QString());
        removePopupView();
    });
    onSignal(NavBar::kClass, NavBar::RIGHT_TOUCHED, [this](const UiSignal &) { UiSignal::send(this, kClass, DONE); });
    onSignal(kClass, DONE, [this](const UiSignal &) { leave(); });
    onSignal(kClass, CHECK_IN, [this](const UiSignal &signal) { rollCall(signal.object().value<Record>()); });
}

void CheckinBoard::createViews()
{
    showNaviBar();
    showBackBtn();
    setTitle(QStringLiteral("点名"));
    const QSize screen = screenSize();
    m_myScrollView = new ListView(this);
    m_myScrollView->setGeometry(0, 0, screen.width(), screen.height() - kBarsHeight);
    m_myScrollView->setFrameShape(QFrame::NoFrame);
    m_myScrollView->setAccessibleName(QStringLiteral("学生名单"));
    m_myScrollView->setDataSource(this);
    requestStudents();
}

void CheckinBoard::requestStudents()
{
    SchoolRequest::authPost(this, kStudentsPath, kStudentsTag)
        .param(QStringLiteral("courseId"), m_dictCourse.text(QStringLiteral("courseId")))
        .param(QStringLiteral("courseSchedId"), m_dictCourse.text(QStringLiteral("id")))
        .send();
}

void CheckinBoard::rollCall(const Record &student)
{
    if (student.isEmpty())
        return;
    m_dictSel = student;
    // The roll call is made on the teacher's behalf: the student's teacherId goes as id, and the
    // user's own id is not sent.
    HttpRequest &request = SchoolRequest::post(this, kRollCallPath, kRollCallTag)
                               .param(QStringLiteral("id"), student.text(QStringLiteral("teacherId")))
                               .param(QStringLiteral("stuSignId"), student.text(QStringLiteral("id")))
                               .param(QStringLiteral("rollCallStatus"),
                                      student.flag(QStringLiteral("signStatus")) ? QStringLiteral("0")
                                                                                 : QStringLiteral("1"));
    // The reply turns the student it was sent for, whoever was tapped since.
    request.setProperty("student", QVariant::fromValue<Record>(student));
    SchoolRequest::withSession(request).send();
    ++m_rollCallsUnderWay;
    TipsCenter::instance().presentLoadingTips(kBusyText);
}

void CheckinBoard::leave()
{
    if (ScreenStack *own = stack())
        own->pop(true);
}

void CheckinBoard::handleRequest(HttpRequest &request)
{
    // Tips are dismissed here, not by the reading: the first of two roll calls must not take away
    // the busy tip of the second.
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::Silent, false});
    if (reply.kind == ReplyKind::InProgress)
        return;
    if (reply.tag == kRollCallTag) {
        rollCallAnswered(request, reply.isSuccess());
        return;
    }
    if (m_rollCallsUnderWay == 0)
        TipsCenter::instance().dismissTips();
    if (reply.isSuccess()) {
        m_arrayStudent = reply.envelope.resultList();
        m_myScrollView->reloadData();
    }
}

void CheckinBoard::rollCallAnswered(const HttpRequest &request, bool success)
{
    m_rollCallsUnderWay = qMax(0, m_rollCallsUnderWay - 1);
    if (m_rollCallsUnderWay == 0)
        TipsCenter::instance().dismissTips();
    else if (request.state() == HttpRequest::State::Failed)
        TipsCenter::instance().presentLoadingTips(kBusyText);
    if (!success)
        return;
    Record student = request.property("student").value<Record>();
    student.set(QStringLiteral("signStatus"),
                student.flag(QStringLiteral("signStatus")) ? QStringLiteral("0") : QStringLiteral("1"));
    m_myScrollView->reloadData();
}

int CheckinBoard::numberOfRows(ListView *)
{
    return (m_arrayStudent.size() + kPerRow - 1) / kPerRow;
}

int CheckinBoard::heightOfRow(ListView *, int)
{
    return kRowHeight;
}

QString CheckinBoard::kindOfRow(ListView *, int row)
{
    // Each row keeps a cell of its own, so a reload does not reload other rows' avatars.
    return QStringLiteral("cell%1").arg(row);
}

QWidget *CheckinBoard::widgetForRow(ListView *, int row, QWidget *reused)
{
    auto *cell = qobject_cast<CheckinCell *>(reused);
    if (!cell)
        cell = new CheckinCell;
    for (int slot = 0; slot < CheckinCell::kSlots; ++slot) {
        const int index = kPerRow * row + slot;
        cell->setDictUser(slot, index < m_arrayStudent.size() ? m_arrayStudent.at(index) : Record());
    }
    cell->load();
    return cell;
}
