/*
 * Account-and-security page. CREATE_VIEWS builds a scrolling column of setting rows, LAYOUT_VIEWS
 * fits the scroll area to the page, and WILL_APPEAR reads the phone number afresh. Row presses
 * arrive as CHANGE or RESET signals under kClass. open turns each one into the matching screen and
 * pushes it on this page's stack.
 */
#include "views/account/AccountSafeBoard.h"

#include "core/Session.h"
#include "platform/ListView.h"
#include "views/account/AccountPages.h"
#include "views/account/ChangePasswordBoard.h"
#include "views/account/ChangePhoneBoard.h"
#include "views/account/SettingBoard.h"
#include "views/account/SettingRow.h"
#include "widgets/BaseButton.h"
#include "widgets/BaseLabel.h"

AccountSafeBoard::AccountSafeBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvents([this](const UiSignal &signal) { handleEvent(signal); });
    onSignals(kClass, [this](const UiSignal &signal) { open(signal.name()); });
}

void AccountSafeBoard::handleEvent(const UiSignal &signal)
{
    const QString &event = signal.name();
    if (event == CREATE_VIEWS) {
        showNaviBar();
        buildRows();
        showBackBtn();
        setTitle(QStringLiteral("账号与安全"));
    } else if (event == LAYOUT_VIEWS) {
        m_myScrollView->setGeometry(rect());
    } else if (event == WILL_APPEAR) {
        AccountPages::showBar(this);
        // Read afresh: a number changed on the phone-change screen shows on the way back.
        m_phone->setText(Session::userInfo().phone());
    }
}

void AccountSafeBoard::buildRows()
{
    m_myScrollView = SettingRow::scrollArea(this);
    QWidget *content = m_myScrollView->contentView();

    // Rows sit 80 apart, starting at y 10. The phone row is made mouse-transparent and
    // unfocusable, so it only shows the number.
    BaseButton *phoneRow = SettingRow::make(content, 10, QStringLiteral("手机号"), false);
    phoneRow->setAttribute(Qt::WA_TransparentForMouseEvents);
    phoneRow->setFocusPolicy(Qt::NoFocus);
    QFont bold;
    bold.setPixelSize(16);
    bold.setBold(true);
    m_phone = BaseLabel::initLabel(Session::userInfo().phone(), bold, Qt::black, Qt::AlignLeft, phoneRow);
    m_phone->setGeometry(96, 0, 200, SettingRow::kHeight);

    m_btnChange = SettingRow::make(content, 90, QStringLiteral("更改手机号"), true);
    m_btnChange->setSignal(kClass, CHANGE);
    if (!SettingBoard::schoolManagesPasswords()) {
        m_btnReset = SettingRow::make(content, 170, QStringLiteral("修改密码"), true);
        m_btnReset->setSignal(kClass, RESET);
    }
    // The content ends at the last row made. geometry().bottom() is top + height − 1, so adding 1
    // gives top + height: the reset row's when it exists, else the change row's.
    const int bottom = (m_btnReset ? m_btnReset : m_btnChange)->geometry().bottom() + 1;
    m_myScrollView->setContentSize(QSize(width(), bottom));
}

void AccountSafeBoard::open(const QString &signal)
{
    Screen *next = nullptr;
    if (signal == CHANGE)
        next = new ChangePhoneBoard;
    else if (signal == RESET)
        next = new ChangePasswordBoard;
    // Any other signal name opens nothing.
    if (!next)
        return;
    AccountPages::push(this, next);
}
