/*
 * Builds the messages tab and switches its three pages on the board's own signals. createViews
 * runs on the create event and adds the segment bar, whose segments send MESSAGE, MY_STUDENT or
 * MY_TEACHER, and the page stack. It then sends MESSAGE itself, so the conversation list is built
 * first. Each page pointer stays null until its segment is first chosen, and the signal handler
 * hides the friend pages' keyboards before it switches pages. A newMessage notification moves the
 * selection back to the first segment and sends MESSAGE again.
 */
#include "views/messages/CommunicationBoard.h"

#include "data/messages/LocalStore.h"
#include "platform/NotificationCenter.h"
#include "platform/PageStack.h"
#include "platform/ScreenStack.h"
#include "platform/SegmentBar.h"
#include "platform/TipsCenter.h"
#include "views/messages/MessageView.h"
#include "views/messages/StudentListView.h"
#include "views/messages/TeacherListView.h"
#include "widgets/UiConstants.h"

namespace {

using UiConstants::kSegmentHeight;
using UiConstants::kSegmentTop;
using UiConstants::kSegmentWidth;
using UiConstants::kTabbarAndSegment;
const QString kMessages = QStringLiteral("我的消息");
const QString kStudents = QStringLiteral("我的好友");
const QString kTeachers = QStringLiteral("我的老师");

} // namespace

CommunicationBoard::CommunicationBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        if (ScreenStack *own = stack())
            own->setNavBarHidden(false, false);
        // Null until the first MESSAGE builds the page. Once the page is built, every time the tab
        // appears the conversations are read again.
        if (m_viewMessage)
            m_viewMessage->loadMessage();
    });
    // A message store that could not be read was set aside and made anew (the list is empty for that
    // reason), or the stores live in memory and this run's messages go when the program ends: the
    // student hears it here, once, over the tab once it is in front.
    onEvent(DID_APPEAR, [](const UiSignal &) {
        switch (LocalStore::takeNotice()) {
        case LocalStore::Notice::None:
            break;
        case LocalStore::Notice::Remade:
            TipsCenter::instance().presentMessageTips(kStoreRemadeTip);
            break;
        case LocalStore::Notice::InMemory:
            TipsCenter::instance().presentMessageTips(kStoreInMemoryTip);
            break;
        }
    });
    onEvent(WILL_DISAPPEAR, [this](const UiSignal &) { removePopupView(); });
    onSignals(kClass, [this](const UiSignal &signal) {
        const QString &name = signal.name();
        // Every branch first hides the friend pages' keyboards, so that a search field's keyboard
        // does not stay up over another page.
        if (name == MESSAGE) {
            hideKeyboards();
            showMessages();
        } else if (name == MY_STUDENT) {
            hideKeyboards();
            showFriendsPage(m_viewStudent);
        } else if (name == MY_TEACHER) {
            hideKeyboards();
            showFriendsPage(m_viewTeacher);
        } else if (name == HIDE) {
            hideKeyboards();
        }
    });
}

QRect CommunicationBoard::pageFrame() const
{
    const QSize screen = screenSize();
    // Starts 50 down, below the segment bar. Its height is the screen's height less the tab bar
    // and segment height and the 64 of the bars.
    return {0, kPageTop, screen.width(), screen.height() - kTabbarAndSegment - kBarsHeight};
}

void CommunicationBoard::createViews()
{
    showNaviBar();
    setTitle(QStringLiteral("交流"));

    m_segment = new SegmentBar(this);
    m_segment->addSegment(kMessages, kClass, MESSAGE);
    m_segment->addSegment(kStudents, kClass, MY_STUDENT);
    m_segment->addSegment(kTeachers, kClass, MY_TEACHER);
    m_segment->setTintColor(QColor(117, 213, 73));
    // Centred across the screen's width.
    m_segment->setGeometry((screenSize().width() - kSegmentWidth) / 2, kSegmentTop, kSegmentWidth, kSegmentHeight);
    m_segment->setSelectedIndex(0);
    m_pages = new PageStack(this);
    m_pages->setGeometry(pageFrame());

    showMenuBtn();
    NotificationCenter::instance().addObserver(this, kNewMessageNotification, [this](const Notification &) {
        // The selection is moved here and MESSAGE is sent as the segment's own signal, so the list
        // is built or read again and brought to the front.
        m_segment->setSelectedIndex(0);
        UiSignal::send(this, kClass, MESSAGE);
    });
    // The first page goes through the same handler as any later choice of the segment.
    UiSignal::send(this, kClass, MESSAGE);
}

void CommunicationBoard::showMessages()
{
    if (!m_viewMessage) {
        m_viewMessage = new MessageView(m_pages);
        m_pages->addPage(m_viewMessage);
        // The first showing calls loadContent, and each later choice calls loadMessage.
        m_viewMessage->loadContent();
    } else {
        m_viewMessage->loadMessage();
    }
    m_pages->bringToFront(m_viewMessage);
}

// Built at the first choice of its segment, asked for its list again at every later one.
template <typename Page>
void CommunicationBoard::showFriendsPage(Page *&page)
{
    if (!page) {
        // The page is taken by reference, so this assignment fills the member itself,
        // m_viewStudent or m_viewTeacher.
        page = new Page(m_pages);
        m_pages->addPage(page);
        page->loadContent();
    } else {
        page->refresh();
    }
    m_pages->bringToFront(page);
}

void CommunicationBoard::hideKeyboards()
{
    // Only the friend pages are asked, and pages not yet built are skipped.
    if (m_viewStudent)
        m_viewStudent->hideKeyboard();
    if (m_viewTeacher)
        m_viewTeacher->hideKeyboard();
}
