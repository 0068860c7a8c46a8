/*
 * Runs a person's course page. The constructor wires the page's events and signals, and
 * CREATE_VIEWS builds the header and the course list, after which the courses request goes out.
 * Friend actions are handled here. The courses' own signals are passed to the CourseCards, which
 * also draws the courses from the reply that handleRequest() hands over.
 */
#include "views/classroom/CurriculumBoard.h"

#include "core/ReplyHandling.h"
#include "core/SceneNames.h"
#include "core/SchoolRequest.h"
#include "platform/ListView.h"
#include "platform/SceneFactory.h"
#include "platform/ScreenStack.h"
#include "widgets/BaseButton.h"
#include "widgets/PersonHeader.h"
#include "views/classroom/CourseCards.h"
#include "views/classroom/ResourcePopups.h"

CurriculumBoard::CurriculumBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        if (ScreenStack *own = stack())
            own->setNavBarHidden(true, true);
    });
    // Every signal under kClass arrives here, from the header, the bar and the cards alike, since
    // each of them is given kClass.
    onSignals(kClass, [this](const UiSignal &signal) {
        const QString &name = signal.name();
        if (name == NAVI_BACK) {
            if (ScreenStack *own = stack())
                own->pop(true);
        } else if (name == MESSAGE) {
            Screen *chat = SceneFactory::make<Screen>(SceneFactory::kCode, SceneNames::ChatBoard,
                                                      {{"dictFriend", QVariant::fromValue<Record>(m_dictUser)}});
            // When there is no stack or the chat screen could not be made, the made screen is
            // deleted rather than left without an owner; delete on null does nothing.
            if (ScreenStack *own = stack(); own && chat)
                own->push(chat, true);
            else
                delete chat;
        } else if (name == REQUEST) {
            // The friend request is sent only from askFriend's callback, with the remark it gives.
            PersonHeader::askFriend(this, m_dictUser, [this](const QString &remark) {
                SchoolRequest::authPost(this, kFriendPath, kFriendTag)
                    .param(QStringLiteral("acceptFriendsId"), m_dictUser.id())
                    .param(QStringLiteral("remark"), remark)
                    .send();
            });
        } else if (name == REJECT || name == ACCEPT) {
            // A pending request is answered from the messages, not here.
        } else if (m_cards) {
            m_cards->handle(signal);
        }
    });
}

CurriculumBoard::~CurriculumBoard() = default;

void CurriculumBoard::createViews()
{
    PersonHeader::paintBackground(this);
    loadContent();
}

void CurriculumBoard::loadContent()
{
    const int width = screenSize().width();
    QWidget *bar = PersonHeader::makeBar(this, kClass, width);
    m_header = new PersonHeader(m_dictUser, kClass, width);
    // The relation given through the type property goes through relationFor, and its result
    // replaces it before the header shows its buttons.
    m_type = PersonHeader::relationFor(m_dictUser, m_type);
    m_header->showButtons(m_type);

    // The popups come first because the cards are given them at creation.
    m_resources = new ResourcePopups(this, ResourcePopups::Owner::Curriculum);
    m_cards = new CourseCards(this, kClass, m_resources);
    m_myScrollView = new ListView(this);
    m_myScrollView->setFrameShape(QFrame::NoFrame);
    m_myScrollView->setAccessibleName(QStringLiteral("课程"));
    // The list starts right under the bar and fills the rest of the screen, with the header as its
    // first, scrolling part.
    const int top = bar->geometry().bottom() + 1;
    m_myScrollView->setGeometry(0, top, width, screenSize().height() - top);
    m_myScrollView->setHeaderWidget(m_header);
    m_cards->setListView(m_myScrollView);
    m_pageOffset = 0;
    SchoolRequest::authPost(this, kCoursesPath, kCoursesTag).param(QStringLiteral("userId"), m_dictUser.id()).send();
}

void CurriculumBoard::handleRequest(HttpRequest &request)
{
    // A failed reply ends here; only successful ones reach the tag checks below.
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::MessageTip, true});
    if (!reply.isSuccess())
        return;
    if (reply.tag == kCoursesTag)
        m_cards->setCourses(reply.envelope.resultList());
    else if (reply.tag == kFriendTag)
        m_header->friendRequestAnswered(this, m_dictUser);
}
