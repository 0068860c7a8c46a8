#include "widgets/BaseBoard.h"

#include "core/SceneNames.h"
#include "core/Session.h"
#include "platform/NavBar.h"
#include "platform/RemoteImageView.h"
#include "platform/SceneFactory.h"
#include "platform/ScreenStack.h"
#include "platform/SignalButton.h"
#include "platform/TipsCenter.h"
#include "widgets/BaseLabel.h"

namespace {
constexpr int kPanelX = 175;
constexpr int kPanelWidth = 130;
constexpr int kPanelHeight = 259;
constexpr int kRowTop = 6;
constexpr int kRowHeight = 50;
} // namespace

BaseBoard::BaseBoard(QWidget *parent) : Screen(parent)
{
    onEvents([this](const UiSignal &signal) {
        handleUiSignal(signal);
        if (signal.name() == WILL_DISAPPEAR)
            removePopupView();
    });
    onSignals(NavBar::kClass, [this](const UiSignal &signal) {
        handleUiSignal(signal);
        if (signal.name() == NavBar::LEFT_TOUCHED) {
            if (ScreenStack *own = stack())
                own->pop(true);
        }
    });
    onSignal(NavBar::kClass, NavBar::RIGHT_TOUCHED, [this](const UiSignal &) { openUserMenu(); });
    onSignals(kClass, [this](const UiSignal &signal) { handleMenuSignal(signal); });
}

void BaseBoard::showNaviBar()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, backgroundGrey());
    setPalette(palette);
    setAutoFillBackground(true);
    NavBar::setTitleColor(Qt::white);
    // The main screen hides the root stack's bar; a screen pushed over it brings the bar back.
    if (ScreenStack *own = stack())
        own->setNavBarHidden(false, false);
}

void BaseBoard::showBackBtn()
{
    setLeftBarButton(QStringLiteral("navi_back"), QStringLiteral("返回"));
}

void BaseBoard::showMenuBtn()
{
    setRightBarButton(QStringLiteral("navi_list1"), QStringLiteral("菜单"));
}

void BaseBoard::closeAnimating()
{
    TipsCenter::instance().dismissTips();
}

void BaseBoard::removePopupView()
{
    if (m_popupView)
        m_popupView->hide();
}

void BaseBoard::openUserMenu()
{
    // Rebuilt from scratch each time, so it always shows the current name and avatar.
    if (m_popupView)
        m_popupView->deleteLater();
    m_popupView = nullptr;
    const UserInfoRecord user = Session::userInfo();

    auto *popup = new SignalButton(this);
    popup->setSignal(kClass, HIDE_POPUP);
    popup->setAccessibleName(QStringLiteral("关闭菜单"));
    popup->setGeometry(rect());

    auto *panel = new SignalButton(popup);
    panel->setSignal(kClass, PANEL);
    panel->setBackgroundImage(QStringLiteral("popup_student"));
    panel->setAccessibleName(QStringLiteral("菜单"));
    panel->setGeometry(kPanelX, 0, kPanelWidth, kPanelHeight);

    struct Row
    {
        QString icon;
        QString text;
        QString signal;
    };
    const Row rows[] = {
        {QString(), user.nickName(), MY_INFO},
        {QStringLiteral("popup_checkin"), QStringLiteral("我的签到"), MY_CHECKIN},
        {QStringLiteral("popup_note"), QStringLiteral("我的笔记"), MY_NOTE},
        {QStringLiteral("popup_setting"), QStringLiteral("设置"), SETTING},
        {QStringLiteral("popup_setting"), QStringLiteral("个人中心"), MY_CENTER},
    };
    QFont font;
    font.setPixelSize(16);
    font.setBold(true);
    for (int i = 0; i < 5; ++i) {
        const int y = kRowTop + kRowHeight * i;
        auto *icon = new RemoteImageView(panel);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (i == 0) {
            icon->setGeometry(8, 14, 34, 34);
            icon->setContentMode(RemoteImageView::ContentMode::ScaleToFill);
            icon->setPlaceholder(QStringLiteral("default_avatar"));
            const QString picUrl = user.picUrl();
            if (!picUrl.isEmpty())
                icon->setImageUrl(picUrl + QStringLiteral("_z100x100"));
        } else {
            icon->setGeometry(0, y, kRowHeight, kRowHeight);
            icon->setPlaceholder(rows[i].icon);
        }
        TextLabel *label = BaseLabel::initLabel(rows[i].text, font, Qt::white, Qt::AlignLeft | Qt::AlignVCenter, panel);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setGeometry(kRowHeight, y, kPanelWidth - kRowHeight, kRowHeight);
        auto *button = new SignalButton(panel);
        button->setSignal(kClass, rows[i].signal);
        button->setAccessibleName(i == 0 ? QStringLiteral("我的资料") : rows[i].text);
        button->setGeometry(0, y, kPanelWidth, kRowHeight);
    }
    m_popupView = popup;
    popup->show();
    popup->raise();
}

void BaseBoard::handleMenuSignal(const UiSignal &signal)
{
    const QString &name = signal.name();
    if (name == HIDE_POPUP) {
        removePopupView();
    } else if (name == MY_INFO) {
        SceneFactory::pushOnRoot(SceneNames::UserInfoBoard);
    } else if (name == MY_CHECKIN) {
        SceneFactory::pushOnRoot(SceneNames::MyCheckinBoard);
    } else if (name == MY_NOTE) {
        SceneFactory::pushOnRoot(SceneNames::StudentHomePageBoard,
                                 {{"dictUser", QVariant::fromValue<Record>(Session::userInfo())}});
    } else if (name == SETTING) {
        SceneFactory::pushOnRoot(SceneNames::SettingBoard);
    } else if (name == MY_CENTER) {
        SceneFactory::pushOnRoot(SceneNames::PersonalCenterViewController);
    }
    // PANEL: a tap on the panel beside the rows keeps the menu open.
}
