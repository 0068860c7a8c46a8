/*
 * Builds the top of a person's page: a black strip and an image bar with a back button placed
 * directly on the screen, and a fixed-height header widget with picture, badge, avatar, nickname
 * and four friend buttons that send the declaring class's signals. The screen calls relationFor,
 * then showButtons, to choose which buttons show. askFriend and friendRequestAnswered drive the
 * add-friend exchange through AlertPopup, and after an immediate acceptance the buttons are cut
 * down with showMessageOnly.
 */
#include "widgets/PersonHeader.h"

#include "core/FaceText.h"
#include "core/Session.h"
#include "platform/AlertPopup.h"
#include "platform/KeyPath.h"
#include "platform/RemoteImageView.h"
#include "platform/Screen.h"
#include "platform/TextLabel.h"
#include "platform/TipsCenter.h"
#include "widgets/AvatarView.h"
#include "widgets/BaseButton.h"
#include "widgets/BaseLabel.h"
#include "widgets/UiConstants.h"

#include <QPalette>

namespace {

BaseButton *headerButton(const QString &image, const QString &pressed, const QString &title, QWidget *parent)
{
    // White title in the 15-point system font over the given normal and pressed images.
    BaseButton *button = BaseButton::initBaseBtn(image, pressed, title, Qt::white, FaceText::systemFont(15), parent);
    // The header is green, and so are some of its buttons: the keyboard's frame is white here.
    button->setFocusFrameColor(Qt::white);
    return button;
}

} // namespace

void PersonHeader::paintBackground(QWidget *screen)
{
    // The palette's window colour is only painted when auto-fill is on.
    screen->setAutoFillBackground(true);
    QPalette palette = screen->palette();
    palette.setColor(QPalette::Window, UiConstants::kScreenGrey);
    screen->setPalette(palette);
}

QWidget *PersonHeader::makeBar(QWidget *screen, const QString &declaringClass, int width)
{
    // The status strip is parented to the screen but not returned; the caller keeps only the bar.
    auto *strip = new QWidget(screen);
    strip->setGeometry(0, 0, width, kStatusBarHeight);
    strip->setAutoFillBackground(true);
    QPalette black = strip->palette();
    black.setColor(QPalette::Window, Qt::black);
    strip->setPalette(black);
    strip->show();

    auto *bar = new RemoteImageView(screen);
    bar->setImage(QStringLiteral("navi_bar2"));
    bar->setGeometry(0, kStatusBarHeight, width, kBarHeight);
    BaseButton *back = BaseButton::initBaseBtn(QStringLiteral("navi_back"), QString(), bar);
    // A square back button as tall as the bar.
    back->setGeometry(0, 0, kBarHeight, kBarHeight);
    back->setAccessibleName(QStringLiteral("返回"));
    back->setFocusFrameColor(Qt::white);
    back->setSignal(declaringClass, NAVI_BACK);
    KeyPath::markClosing(back);
    bar->show();
    return bar;
}

PersonHeader::PersonHeader(const ContactRecord &user, const QString &declaringClass, int width)
{
    resize(width, kHeaderHeight);
    auto *picture = new RemoteImageView(this);
    picture->setImage(QStringLiteral("demo_icon2"));
    picture->setGeometry(0, 0, width, kHeaderHeight);
    const int bottom = kHeaderHeight;

    auto *badge = new RemoteImageView(this);
    badge->setImage(QStringLiteral("curriculum"));
    badge->setGeometry(13, bottom - 50, 52, 16);
    badge->setAccessibleName(QStringLiteral("课程"));

    // Centred on (160, 50): with size 80 the frame is (120, 10, 80, 80).
    m_avatar = AvatarView::initFrame(QRect(160 - kAvatarSize / 2, 50 - kAvatarSize / 2, kAvatarSize, kAvatarSize),
                                     QStringLiteral("demo_icon3"), Qt::white, this);
    m_avatar->setImageUrl(QStringLiteral("%1_z100x100").arg(user.picUrl()), QStringLiteral("default_avatar"));
    m_avatar->setAccessibleName(QStringLiteral("头像"));

    m_nickName = BaseLabel::initLabel(user.nickName(), FaceText::systemFont(16), Qt::white,
                                      Qt::AlignLeft | Qt::AlignVCenter, this);
    // QRect::right() is left + width − 1, so the label starts 10 pixels past the avatar: x = 199 +
    // 1 + 10 = 210.
    m_nickName->setGeometry(m_avatar->geometry().right() + 1 + 10, m_avatar->y(), 200, m_avatar->height());

    m_btnReject = headerButton(QStringLiteral("reject"), QStringLiteral("reject_pre"), QStringLiteral("拒绝"), this);
    // Buttons sit relative to the header's bottom (121): reject and accept at y 71, message and
    // request at 66. The message button overlaps accept, and for a known relation showButtons
    // shows only one group.
    m_btnReject->setGeometry(70, bottom - 50, 75, 28);
    m_btnReject->setSignal(declaringClass, REJECT);
    m_btnAccept = headerButton(QStringLiteral("accept"), QStringLiteral("accept_pre"), QStringLiteral("接受"), this);
    m_btnAccept->setGeometry(175, bottom - 50, 75, 28);
    m_btnAccept->setSignal(declaringClass, ACCEPT);
    m_btnMessage = headerButton(QStringLiteral("send_message"), QStringLiteral("send_message_pre"),
                                QStringLiteral("发送消息"), this);
    m_btnMessage->setGeometry(200, bottom - 55, 100, 33);
    m_btnMessage->setSignal(declaringClass, MESSAGE);
    m_btnRequest = headerButton(QStringLiteral("request"), QString(), QString(), this);
    m_btnRequest->setGeometry(107, bottom - 55, 105, 40);
    m_btnRequest->setAccessibleName(QStringLiteral("加为好友"));
    m_btnRequest->setSignal(declaringClass, REQUEST);
}

int PersonHeader::relationFor(const ContactRecord &user, int openerType)
{
    // Own overrides whatever relation the opener passed.
    return Session::isSignedInUser(user.id()) ? Own : openerType;
}

void PersonHeader::showButtons(int relation)
{
    // Own is known but matches no button, so on one's own page all four hide. Example: Pending
    // shows only reject and accept.
    const bool known = relation == Friend || relation == Pending || relation == Stranger || relation == Own;
    m_btnMessage->setVisible(!known || relation == Friend);
    m_btnReject->setVisible(!known || relation == Pending);
    m_btnAccept->setVisible(!known || relation == Pending);
    m_btnRequest->setVisible(!known || relation == Stranger);
}

void PersonHeader::showMessageOnly()
{
    m_btnReject->hide();
    m_btnAccept->hide();
    m_btnRequest->hide();
    m_btnMessage->show();
}

void PersonHeader::askFriend(QWidget *screen, const ContactRecord &user, std::function<void(const QString &)> send)
{
    if (!user.friendAuth()) {
        // No verification wanted: the request goes at once, with no dialog.
        send(kPlainRemark);
        return;
    }
    auto *alert = new AlertPopup(QStringLiteral("验证申请"), QStringLiteral("您需要发送验证申请,并在对方通过后才能成为朋友。"),
                                 QStringLiteral("取消"), {QStringLiteral("确定")}, screen);
    alert->addTextInput(QStringLiteral("50字内"));
    alert->setDefaultIndex(1);
    alert->setAnswer(screen, [alert, send = std::move(send)](int index) {
        // Index 0 is the cancel button and 1 is the confirm button, so only confirming goes on.
        if (index != 1)
            return;
        const QString remark = alert->inputText();
        // A blank or whitespace-only remark shows the tip and send is not called.
        if (remark.trimmed().isEmpty()) {
            TipsCenter::instance().presentMessageTips(QStringLiteral("请输入身份信息"));
            return;
        }
        send(remark);
    });
    alert->open();
}

void PersonHeader::friendRequestAnswered(QWidget *screen, const ContactRecord &user)
{
    // With verification the buttons stay as they are, since the person has not answered yet.
    if (user.friendAuth()) {
        AlertPopup::showMessage(QStringLiteral("发送成功，等待对方验证"), QStringLiteral("确定"), QString(), screen);
        return;
    }
    AlertPopup::showMessage(QStringLiteral("添加好友成功"), QStringLiteral("确定"), QString(), screen);
    showMessageOnly();
}
