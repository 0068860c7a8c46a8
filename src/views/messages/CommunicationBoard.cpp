#include "views/messages/CommunicationBoard.h"

#include "platform/NotificationCenter.h"
#include "platform/ScreenStack.h"
#include "platform/SegmentBar.h"
#include "views/messages/MessageView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kSegmentWidth = 260;
constexpr int kSegmentHeight = 30;
constexpr int kSegmentTop = 10;
constexpr int kTabbarAndSegment = 100;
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
        if (m_viewMessage)
            m_viewMessage->loadMessage();
    });
    onEvent(WILL_DISAPPEAR, [this](const UiSignal &) { removePopupView(); });
    onSignals(kClass, [this](const UiSignal &signal) {
        const QString &name = signal.name();
        if (name == MESSAGE) {
            hideKeyboards();
            showMessages();
        } else if (name == MY_STUDENT) {
            hideKeyboards();
            showFriendsPage(m_viewStudent, kStudents);
        } else if (name == MY_TEACHER) {
            hideKeyboards();
            showFriendsPage(m_viewTeacher, kTeachers);
        } else if (name == HIDE) {
            hideKeyboards();
        }
    });
}

QRect CommunicationBoard::pageFrame() const
{
    const QSize screen = screenSize();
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
    m_segment->setGeometry((screenSize().width() - kSegmentWidth) / 2, kSegmentTop, kSegmentWidth, kSegmentHeight);
    m_segment->setSelectedIndex(0);

    showMenuBtn();
    NotificationCenter::instance().addObserver(this, kNewMessageNotification, [this](const Notification &) {
        m_segment->setSelectedIndex(0);
        UiSignal::send(this, kClass, MESSAGE);
    });
    UiSignal::send(this, kClass, MESSAGE);
}

void CommunicationBoard::showMessages()
{
    if (!m_viewMessage) {
        m_viewMessage = new MessageView(this);
        m_viewMessage->setGeometry(pageFrame());
        m_viewMessage->loadContent();
    } else {
        m_viewMessage->loadMessage();
    }
    m_viewMessage->show();
    m_viewMessage->raise();
}

QWidget *CommunicationBoard::showFriendsPage(QWidget *&page, const QString &title)
{
    if (!page) {
        page = new QWidget(this);
        page->setObjectName(title);
        page->setGeometry(pageFrame());
        page->setAutoFillBackground(true);
        QPalette palette = page->palette();
        palette.setColor(QPalette::Window, backgroundGrey());
        page->setPalette(palette);
        auto *layout = new QVBoxLayout(page);
        auto *label = new QLabel(QStringLiteral("%1\n即将开放").arg(title), page);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: rgb(150, 150, 150); font-size: 16px;"));
        layout->addWidget(label);
    }
    page->show();
    page->raise();
    return page;
}

void CommunicationBoard::hideKeyboards()
{
    // The friend pages' search fields will give up the keyboard here; the stand-ins have none.
    for (QWidget *page : {m_viewStudent, m_viewTeacher}) {
        if (page && page->focusWidget())
            page->focusWidget()->clearFocus();
    }
}
