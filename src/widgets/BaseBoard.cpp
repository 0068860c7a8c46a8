#include "widgets/BaseBoard.h"

#include "core/SceneNames.h"
#include "core/Session.h"
#include "platform/FocusTrap.h"
#include "platform/KeyPath.h"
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

// The menu's backdrop, which closes it when tapped. While the menu shows it holds the keyboard as a
// modal does: Tab goes round the menu's rows only, Escape closes the menu as a tap beside it does, and
// the focus goes back where it was when the menu closes.
class MenuBackdrop : public SignalButton
{
public:
    explicit MenuBackdrop(QWidget *parent) : SignalButton(parent), m_trap(new FocusTrap(this))
    {
        KeyPath::markClosing(this);
    }

    void setFirstRow(QWidget *row) { m_firstRow = row; }

protected:
    void showEvent(QShowEvent *event) override
    {
        SignalButton::showEvent(event);
        m_trap->engage(m_firstRow);
    }

    void hideEvent(QHideEvent *event) override
    {
        m_trap->release();
        SignalButton::hideEvent(event);
    }

    bool focusNextPrevChild(bool next) override
    {
        return m_trap->focusNextPrevChild(next) || SignalButton::focusNextPrevChild(next);
    }

private:
    FocusTrap *m_trap;
    QPointer<QWidget> m_firstRow;
};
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
    // Hidden first: a menu going away with the focus would leave the window without one.
    if (m_popupView) {
        m_popupView->hide();
        m_popupView->deleteLater();
    }
    m_popupView = nullptr;
    const UserInfoRecord user = Session::userInfo();

    auto *popup = new MenuBackdrop(this);
    popup->setSignal(kClass, HIDE_POPUP);
    popup->setAccessibleName(QStringLiteral("关闭菜单"));
    popup->setGeometry(rect());

    auto *panel = new SignalButton(popup);
    panel->setSignal(kClass, PANEL);
    panel->setBackgroundImage(QStringLiteral("popup_student"));
    panel->setAccessibleName(QStringLiteral("菜单"));
    // Only there to keep a tap beside the rows from closing the menu: nothing for the keyboard to press.
    panel->setFocusPolicy(Qt::NoFocus);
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
        if (i == 0)
            popup->setFirstRow(button);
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
