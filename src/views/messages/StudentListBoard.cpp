/*
 * Shows classmates as a grid of four per row. createViews sets up the bar and the list and sends
 * one request: all classmates when isSearchClassmate is set, otherwise the classmates of the
 * course in m_dictCourse. The reply replaces m_arrayStudent and reloads the list, and each row's
 * cell is filled with four consecutive classmates. Both signals a cell can send, DETAIL and ADD,
 * open the chosen person's home page.
 */
#include "views/messages/StudentListBoard.h"

#include "core/ContactRecord.h"
#include "core/ReplyHandling.h"
#include "core/SceneNames.h"
#include "core/SchoolRequest.h"
#include "platform/SceneFactory.h"
#include "platform/ScreenStack.h"
#include "views/messages/StudentCell.h"

StudentListBoard::StudentListBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        // Shown again on every appearance, because the home page this board opens hides it.
        if (ScreenStack *own = stack())
            own->setNavBarHidden(false, true);
    });
    onSignals(kClass, [this](const UiSignal &signal) {
        // The mark of a classmate who is no friend yet leads to the same page as the classmate: the
        // request is made there, with the verification text the person may ask for.
        if (signal.name() == DETAIL || signal.name() == ADD)
            openHomePage(signal.object().value<Record>());
    });
}

void StudentListBoard::createViews()
{
    showNaviBar();
    showBackBtn();
    setTitle(QStringLiteral("加好友"));

    const QSize screen = screenSize();
    m_myScrollView = new ListView(this);
    m_myScrollView->setFrameShape(QFrame::NoFrame);
    m_myScrollView->setAccessibleName(QStringLiteral("同学"));
    m_myScrollView->viewport()->setAutoFillBackground(false);
    m_myScrollView->setGeometry(0, 0, screen.width(), screen.height() - 64);
    m_myScrollView->setDataSource(this);

    if (m_isSearchClassmate) {
        SchoolRequest::authPost(this, kAllPath, kAllTag).send();
    } else {
        // The course record supplies the courseId, and its own id is sent as courseSchedId.
        SchoolRequest::authPost(this, kLecturePath, kLectureTag)
            .param(QStringLiteral("courseId"), m_dictCourse.text(QStringLiteral("courseId")))
            .param(QStringLiteral("courseSchedId"), m_dictCourse.text(QStringLiteral("id")))
            .send();
    }
}

void StudentListBoard::openHomePage(const Record &user)
{
    // An empty slot's record opens nothing.
    if (user.isEmpty())
        return;
    // The page type comes from the person's record.
    SceneFactory::pushOnRoot(SceneNames::StudentHomePageBoard,
                             {{"dictUser", QVariant::fromValue(user)}, {"type", ContactRecord(user).pageType()}});
}

int StudentListBoard::numberOfRows(ListView *)
{
    // Rounds up: nine classmates make (9 + 3) / 4 = 3 rows, the last with one filled slot.
    return (m_arrayStudent.size() + StudentCell::kSlots - 1) / StudentCell::kSlots;
}

int StudentListBoard::heightOfRow(ListView *, int)
{
    return StudentCell::kSlotSize;
}

QString StudentListBoard::kindOfRow(ListView *, int row)
{
    // Every row reports its own kind, so no two rows share one.
    return QStringLiteral("cell%1").arg(row);
}

QWidget *StudentListBoard::widgetForRow(ListView *, int row, QWidget *reused)
{
    auto *cell = qobject_cast<StudentCell *>(reused);
    if (!cell)
        cell = new StudentCell(kClass, DETAIL, ADD);
    for (int slot = 0; slot < StudentCell::kSlots; ++slot) {
        // Slot s of row r shows classmate r * 4 + s; row 2, slot 1 is index 9. Slots past the end
        // get an empty record.
        const int index = row * StudentCell::kSlots + slot;
        cell->setDictUser(slot, index < m_arrayStudent.size() ? ContactRecord(m_arrayStudent.at(index)) : ContactRecord());
    }
    cell->load();
    return cell;
}

StudentCell *StudentListBoard::cellAt(int row) const
{
    return m_myScrollView ? qobject_cast<StudentCell *>(m_myScrollView->rowWidget(row)) : nullptr;
}

void StudentListBoard::handleRequest(HttpRequest &request)
{
    // Network failures show an alert; server failures stay silent.
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::Silent, true});
    // Either list replaces the whole array.
    if (reply.isSuccess() && (reply.tag == kLectureTag || reply.tag == kAllTag)) {
        m_arrayStudent = reply.envelope.resultList();
        m_myScrollView->reloadData();
    }
}
