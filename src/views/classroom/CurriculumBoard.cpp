#include "views/classroom/CurriculumBoard.h"

#include "core/FaceText.h"
#include "core/ReplyHandling.h"
#include "core/SceneNames.h"
#include "core/SchoolRequest.h"
#include "core/Session.h"
#include "platform/AlertPopup.h"
#include "platform/ListView.h"
#include "platform/SceneFactory.h"
#include "platform/ScreenStack.h"
#include "platform/TextLabel.h"
#include "platform/TipsCenter.h"
#include "widgets/AvatarView.h"
#include "widgets/BaseButton.h"
#include "widgets/BaseLabel.h"
#include "views/classroom/ClassDetailCell.h"
#include "views/classroom/CourseCards.h"
#include "views/classroom/ResourcePopups.h"

#include <QLineEdit>

namespace {

const QColor kBackground(242, 242, 242);
constexpr int kAvatarSize = 80;

BaseButton *headerButton(const QString &image, const QString &pressed, const QString &title, QWidget *parent)
{
    return BaseButton::initBaseBtn(image, pressed, title, Qt::white, FaceText::systemFont(15), parent);
}

} // namespace

CurriculumBoard::CurriculumBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        if (ScreenStack *own = stack())
            own->setNavBarHidden(true, true);
    });
    onSignals(kClass, [this](const UiSignal &signal) {
        const QString &name = signal.name();
        if (name == NAVI_BACK) {
            if (ScreenStack *own = stack())
                own->pop(true);
        } else if (name == MESSAGE) {
            Screen *chat = SceneFactory::make<Screen>(SceneFactory::kCode, SceneNames::ChatBoard,
                                                      {{"dictFriend", QVariant::fromValue<Record>(m_dictUser)}});
            if (ScreenStack *own = stack(); own && chat)
                own->push(chat, true);
            else
                delete chat;
        } else if (name == REQUEST) {
            requestFriend();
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
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    // The page draws its own bar under a black status strip.
    auto *strip = new QWidget(this);
    strip->setGeometry(0, 0, screenSize().width(), kStatusBarHeight);
    strip->setAutoFillBackground(true);
    QPalette black = strip->palette();
    black.setColor(QPalette::Window, Qt::black);
    strip->setPalette(black);
    loadContent();
}

void CurriculumBoard::loadContent()
{
    const int width = screenSize().width();
    QWidget *bar = makeBar(kStatusBarHeight);
    makeHeader();

    m_resources = new ResourcePopups(this, ResourcePopups::Owner::Curriculum);
    m_cards = new CourseCards(this, kClass, m_resources);
    m_myScrollView = new ListView(this);
    m_myScrollView->setFrameShape(QFrame::NoFrame);
    m_myScrollView->setAccessibleName(QStringLiteral("课程"));
    const int top = bar->geometry().bottom() + 1;
    m_myScrollView->setGeometry(0, top, width, screenSize().height() - top);
    m_myScrollView->setHeaderWidget(m_header);
    m_cards->setListView(m_myScrollView);
    m_pageOffset = 0;
    SchoolRequest::authPost(this, kCoursesPath, kCoursesTag).param(QStringLiteral("userId"), m_dictUser.id()).send();
}

QWidget *CurriculumBoard::makeBar(int top)
{
    auto *bar = new RemoteImageView(this);
    bar->setImage(QStringLiteral("navi_bar2"));
    bar->setGeometry(0, top, screenSize().width(), kBarHeight);
    BaseButton *back = BaseButton::initBaseBtn(QStringLiteral("navi_back"), QString(), bar);
    back->setGeometry(0, 0, kBarHeight, kBarHeight);
    back->setAccessibleName(QStringLiteral("返回"));
    back->setSignal(kClass, NAVI_BACK);
    return bar;
}

void CurriculumBoard::makeHeader()
{
    auto *header = new RemoteImageView(this);
    header->setImage(QStringLiteral("demo_icon2"));
    header->setGeometry(0, kStatusBarHeight, screenSize().width(), kHeaderHeight);
    m_header = header;
    const int bottom = kHeaderHeight;

    auto *badge = new RemoteImageView(header);
    badge->setImage(QStringLiteral("curriculum"));
    badge->setGeometry(13, bottom - 50, 52, 16);
    badge->setAccessibleName(QStringLiteral("课程"));

    m_avatar = AvatarView::initFrame(QRect(160 - kAvatarSize / 2, 50 - kAvatarSize / 2, kAvatarSize, kAvatarSize),
                                     QStringLiteral("demo_icon3"), Qt::white, header);
    m_avatar->setImageUrl(QStringLiteral("%1_z100x100").arg(m_dictUser.picUrl()), QStringLiteral("default_avatar"));
    m_avatar->setAccessibleName(QStringLiteral("头像"));

    m_nickName = BaseLabel::initLabel(m_dictUser.nickName(), FaceText::systemFont(16), Qt::white,
                                      Qt::AlignLeft | Qt::AlignVCenter, header);
    m_nickName->setGeometry(m_avatar->geometry().right() + 1 + 10, m_avatar->y(), 200, m_avatar->height());

    m_btnReject = headerButton(QStringLiteral("reject"), QStringLiteral("reject_pre"), QStringLiteral("拒绝"), header);
    m_btnReject->setGeometry(70, bottom - 50, 75, 28);
    m_btnReject->setSignal(kClass, REJECT);
    m_btnAccept = headerButton(QStringLiteral("accept"), QStringLiteral("accept_pre"), QStringLiteral("接受"), header);
    m_btnAccept->setGeometry(175, bottom - 50, 75, 28);
    m_btnAccept->setSignal(kClass, ACCEPT);
    m_btnMessage = headerButton(QStringLiteral("send_message"), QStringLiteral("send_message_pre"),
                                QStringLiteral("发送消息"), header);
    m_btnMessage->setGeometry(200, bottom - 55, 100, 33);
    m_btnMessage->setSignal(kClass, MESSAGE);
    m_btnRequest = headerButton(QStringLiteral("request"), QString(), QString(), header);
    m_btnRequest->setGeometry(107, bottom - 55, 105, 40);
    m_btnRequest->setAccessibleName(QStringLiteral("加为好友"));
    m_btnRequest->setSignal(kClass, REQUEST);

    // Ids are compared as numbers, and only real ones: a record without a usable id is a stranger's.
    if (ClassDetailCell::sameUser(m_dictUser.id(), Session::userInfo().id()))
        m_type = Own;
    showButtons();
}

void CurriculumBoard::showButtons()
{
    const bool known = m_type == Friend || m_type == Pending || m_type == Stranger || m_type == Own;
    m_btnMessage->setVisible(!known || m_type == Friend);
    m_btnReject->setVisible(!known || m_type == Pending);
    m_btnAccept->setVisible(!known || m_type == Pending);
    m_btnRequest->setVisible(!known || m_type == Stranger);
}

void CurriculumBoard::requestFriend()
{
    if (!m_dictUser.friendAuth()) {
        sendFriendRequest(kPlainRemark);
        return;
    }
    auto *alert = new AlertPopup(QStringLiteral("验证申请"), QStringLiteral("您需要发送验证申请,并在对方通过后才能成为朋友。"),
                                 QStringLiteral("取消"), {QStringLiteral("确定")}, this);
    alert->addTextInput(QStringLiteral("50字内"));
    alert->setDefaultIndex(1);
    alert->setAnswer(this, [this, alert](int index) {
        if (index != 1)
            return;
        const QString remark = alert->inputText();
        if (remark.trimmed().isEmpty()) {
            TipsCenter::instance().presentMessageTips(QStringLiteral("请输入身份信息"));
            return;
        }
        sendFriendRequest(remark);
    });
    alert->open();
}

void CurriculumBoard::sendFriendRequest(const QString &remark)
{
    SchoolRequest::authPost(this, kFriendPath, kFriendTag)
        .param(QStringLiteral("acceptFriendsId"), m_dictUser.id())
        .param(QStringLiteral("remark"), remark)
        .send();
}

void CurriculumBoard::friendRequestArrived()
{
    if (m_dictUser.friendAuth()) {
        AlertPopup::showMessage(QStringLiteral("发送成功，等待对方验证"), QStringLiteral("确定"), QString(), this);
        return;
    }
    AlertPopup::showMessage(QStringLiteral("添加好友成功"), QStringLiteral("确定"), QString(), this);
    m_btnReject->hide();
    m_btnAccept->hide();
    m_btnRequest->hide();
    m_btnMessage->show();
}

void CurriculumBoard::handleRequest(HttpRequest &request)
{
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::MessageTip, true});
    if (!reply.isSuccess())
        return;
    if (reply.tag == kCoursesTag)
        m_cards->setCourses(reply.envelope.resultList());
    else if (reply.tag == kFriendTag)
        friendRequestArrived();
}
