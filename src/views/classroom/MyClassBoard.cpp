#include "views/classroom/MyClassBoard.h"

#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "platform/ListView.h"
#include "platform/SceneFactory.h"
#include "platform/ScreenStack.h"
#include "views/classroom/CourseCards.h"
#include "views/classroom/ResourcePopups.h"

MyClassBoard::MyClassBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        if (m_myScrollView)
            m_myScrollView->setGeometry(rect());
    });
    onSignals(kClass, [this](const UiSignal &signal) {
        if (m_cards)
            m_cards->handle(signal);
    });
}

MyClassBoard::~MyClassBoard() = default;

void MyClassBoard::createViews()
{
    m_resources = new ResourcePopups(this, ResourcePopups::Owner::MyClass);
    // Inside the me tab the screen is only a part of the main screen: what the popup opens covers
    // the main screen, whichever screen is at the front of the root stack by then.
    m_resources->setPresenter([]() -> Screen * {
        ScreenStack *root = ScreenStack::named(SceneFactory::kRootStack);
        return root ? root->top() : nullptr;
    });
    m_cards = new CourseCards(this, kClass, m_resources);
    getMyClassList();

    m_myScrollView = new ListView(this);
    m_myScrollView->setGeometry(rect());
    m_myScrollView->setFrameShape(QFrame::NoFrame);
    m_myScrollView->setAccessibleName(QStringLiteral("我的课程"));
    m_cards->setListView(m_myScrollView);
}

void MyClassBoard::getMyClassList()
{
    SchoolRequest::authPost(this, kCoursesPath, kCoursesTag).send();
}

void MyClassBoard::handleRequest(HttpRequest &request)
{
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::MessageTip, true});
    if (reply.isSuccess() && reply.tag == kCoursesTag)
        m_cards->setCourses(reply.envelope.resultList());
}
