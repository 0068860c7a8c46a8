/*
 * Shows the signed-in student's teacher list. loadContent builds a search header and a ListView
 * that asks this widget for its rows, then posts the list request. The reply lands in
 * handleRequest, which replaces the record array and reloads the list. The search field's signal
 * reaches receiveUiSignal, which opens a user search, and a tapped row opens that teacher's
 * curriculum board.
 */
#include "views/messages/TeacherListView.h"

#include "core/ReplyHandling.h"
#include "core/SceneNames.h"
#include "core/SchoolRequest.h"
#include "platform/SceneFactory.h"
#include "platform/TipsCenter.h"
#include "views/messages/ContactSearchField.h"
#include "views/messages/ContactUserCell.h"
#include "views/messages/StudentListView.h"

#include <QScrollBar>

TeacherListView::TeacherListView(QWidget *parent) : QWidget(parent) {}

// Call once the widget has its final size: the header width and the list geometry are copied from
// the current size, not tracked.
void TeacherListView::loadContent()
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.949, 0.949, 0.949));
    setPalette(palette);

    auto *header = new QWidget;
    header->resize(width(), kHeaderHeight);
    m_search = new ContactSearchField(QStringLiteral("搜索添加老师"), kClass, SEARCH, header);

    m_myTableView = new ListView(this);
    m_myTableView->setGeometry(rect());
    m_myTableView->setFrameShape(QFrame::NoFrame);
    m_myTableView->setAccessibleName(QStringLiteral("我的老师"));
    m_myTableView->viewport()->setAutoFillBackground(false);
    m_myTableView->setHeaderWidget(header);
    m_myTableView->setDataSource(this);
    // Any scroll takes focus off the search field so the keyboard goes away.
    connect(m_myTableView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { hideKeyboard(); });
    requestList();
}

void TeacherListView::refresh()
{
    requestList();
}

void TeacherListView::hideKeyboard()
{
    if (m_search)
        m_search->clearFocus();
}

// A request still in flight is cancelled first, so only the newest reply can fill the list; the
// QPointer is null once the old request object is gone.
void TeacherListView::requestList()
{
    if (m_listRequest)
        m_listRequest->cancel();
    m_listRequest = &SchoolRequest::authPost(this, kListPath, kListTag);
    m_listRequest->send();
}

int TeacherListView::numberOfRows(ListView *)
{
    return m_arrayTeacher.size();
}

int TeacherListView::heightOfRow(ListView *, int)
{
    return ContactUserCell::kHeight;
}

QWidget *TeacherListView::widgetForRow(ListView *, int row, QWidget *reused)
{
    // A reused widget of another type is left alone and a new cell is made instead.
    auto *cell = qobject_cast<ContactUserCell *>(reused);
    if (!cell)
        cell = new ContactUserCell;
    cell->setDictContact(m_arrayTeacher.at(row));
    cell->load();
    return cell;
}

void TeacherListView::didSelectRow(ListView *, int row)
{
    // Rows outside the current array are ignored.
    if (row < 0 || row >= m_arrayTeacher.size())
        return;
    const ContactRecord teacher = m_arrayTeacher.at(row);
    SceneFactory::pushOnRoot(SceneNames::CurriculumBoard,
                             {{"dictUser", QVariant::fromValue<Record>(teacher)}, {"type", teacher.pageType()}});
}

bool TeacherListView::receiveUiSignal(const UiSignal &signal)
{
    if (!signal.is(kClass, SEARCH))
        return false;
    // A blank search shows a tip and still counts as handled.
    if (m_search->isBlank()) {
        TipsCenter::instance().presentMessageTips(StudentListView::kSearchTip);
        return true;
    }
    SceneFactory::pushOnRoot(SceneNames::SearchUserBoard, {{"isSearchTeacher", true}, {"strKey", m_search->text()}});
    hideKeyboard();
    return true;
}

void TeacherListView::handleRequest(HttpRequest &request)
{
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::Silent, true});
    // A failed reply or one with another tag leaves the current list as it was.
    if (reply.isSuccess() && reply.tag == kListTag) {
        m_arrayTeacher = reply.envelope.resultList();
        m_myTableView->reloadData();
    }
}
