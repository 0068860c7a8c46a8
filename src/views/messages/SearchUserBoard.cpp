/*
 * Searches for students or teachers by keyword through an authorised post and lists the matches as
 * ContactUserCell rows. The views are built on CREATE_VIEWS, and the field starts with the keyword
 * given through strKey. A SEARCH signal runs searchNow; one is sent right after the field is made,
 * and the field can send more. Replies come back through handleRequest, which takes only the
 * search tag.
 */
#include "views/messages/SearchUserBoard.h"

#include "core/ContactRecord.h"
#include "core/ReplyHandling.h"
#include "core/SceneNames.h"
#include "core/SchoolRequest.h"
#include "platform/SceneFactory.h"
#include "platform/ScreenStack.h"
#include "platform/TipsCenter.h"
#include "views/messages/ContactSearchField.h"
#include "views/messages/ContactUserCell.h"
#include "views/messages/StudentListView.h"

SearchUserBoard::SearchUserBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        // The navigation bar is shown again each time the screen is about to appear.
        if (ScreenStack *own = stack())
            own->setNavBarHidden(false, true);
    });
    onSignals(kClass, [this](const UiSignal &signal) {
        if (signal.name() == SEARCH)
            searchNow();
    });
}

void SearchUserBoard::createViews()
{
    showNaviBar();
    showBackBtn();
    setTitle(QStringLiteral("搜索结果"));

    const QSize screen = screenSize();
    auto *header = new QWidget(this);
    header->setGeometry(0, 0, screen.width(), kHeaderHeight);
    // The same words for teachers: the field is the contact pages' own.
    m_search = new ContactSearchField(QStringLiteral("搜索添加好友"), kClass, SEARCH, header);
    m_search->setText(m_strKey);
    // The first search runs as soon as the views are made, using the keyword just put in the
    // field.
    UiSignal::send(this, kClass, SEARCH);

    m_myScrollView = new ListView(this);
    m_myScrollView->setFrameShape(QFrame::NoFrame);
    m_myScrollView->setAccessibleName(QStringLiteral("搜索结果"));
    m_myScrollView->viewport()->setAutoFillBackground(false);
    // The list fills the screen below the header, leaving 64 pixels free at the bottom.
    m_myScrollView->setGeometry(0, kHeaderHeight, screen.width(), screen.height() - kHeaderHeight - 64);
    m_myScrollView->setDataSource(this);
}

void SearchUserBoard::searchNow()
{
    // A blank field shows the search tip and sends nothing, so the list stays as it was.
    if (m_search->isBlank()) {
        TipsCenter::instance().presentMessageTips(StudentListView::kSearchTip);
        return;
    }
    // Only the latest keyword's answer may fill the list.
    if (m_searchRequest)
        m_searchRequest->cancel();
    // isSearchTeacher chooses the path. The request is held in a QPointer, so once the request is
    // deleted it reads as null.
    m_searchRequest = &SchoolRequest::authPost(this, m_isSearchTeacher ? kTeachersPath : kStudentsPath, kSearchTag)
                           .param(QStringLiteral("keywords"), m_search->text());
    m_searchRequest->send();
}

int SearchUserBoard::numberOfRows(ListView *)
{
    return m_arrayUser.size();
}

int SearchUserBoard::heightOfRow(ListView *, int)
{
    return ContactUserCell::kHeight;
}

QWidget *SearchUserBoard::widgetForRow(ListView *, int row, QWidget *reused)
{
    auto *cell = qobject_cast<ContactUserCell *>(reused);
    if (!cell)
        cell = new ContactUserCell;
    cell->setDictContact(m_arrayUser.at(row));
    cell->load();
    return cell;
}

void SearchUserBoard::didSelectRow(ListView *, int row)
{
    if (row < 0 || row >= m_arrayUser.size())
        return;
    const ContactRecord user = m_arrayUser.at(row);
    SceneFactory::pushOnRoot(m_isSearchTeacher ? SceneNames::CurriculumBoard : SceneNames::StudentHomePageBoard,
                             {{"dictUser", QVariant::fromValue<Record>(user)}, {"type", user.pageType()}});
}

void SearchUserBoard::handleRequest(HttpRequest &request)
{
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::Silent, true});
    // A reply with any other tag is ignored.
    if (reply.tag != kSearchTag)
        return;
    if (reply.isSuccess()) {
        m_arrayUser = reply.envelope.resultList();
        m_myScrollView->reloadData();
    } else if (reply.kind == ReplyKind::NothingFound) {
        TipsCenter::instance().presentMessageTips(kNothingFound);
    }
}
