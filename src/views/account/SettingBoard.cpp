#include "views/account/SettingBoard.h"

#include "core/Session.h"
#include "platform/ListView.h"
#include "views/account/AccountPages.h"
#include "views/account/AccountSafeBoard.h"
#include "views/account/FeedbackBoard.h"
#include "views/account/PrivacySettingBoard.h"
#include "views/account/SettingRow.h"
#include "widgets/BaseButton.h"

SettingBoard::SettingBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) {
        showNaviBar();
        showBackBtn();
        setTitle(QStringLiteral("设置"));
        buildRows();
    });
    onEvent(LAYOUT_VIEWS, [this](const UiSignal &) { m_myScrollView->setGeometry(rect()); });
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        AccountPages::showBar(this);
        applySchoolRule();
    });
    onSignals(kClass, [this](const UiSignal &signal) { open(signal.name()); });
}

bool SettingBoard::schoolManagesPasswords()
{
    return Session::school().verificationType() == QLatin1String("1");
}

void SettingBoard::buildRows()
{
    m_myScrollView = SettingRow::scrollArea(this);
    QWidget *content = m_myScrollView->contentView();

    m_btnAccount = SettingRow::make(content, 10, QStringLiteral("账号与安全"), true);
    m_btnAccount->setSignal(kClass, SAFE);
    m_btnPrivacy = SettingRow::make(content, 90, QStringLiteral("隐私"), true);
    m_btnPrivacy->setSignal(kClass, PRIVACY);
    m_btnFeedback = SettingRow::make(content, 150, QStringLiteral("意见反馈"), true);
    m_btnFeedback->setSignal(kClass, FEEDBACK);
}

void SettingBoard::applySchoolRule()
{
    const bool hideAccount = schoolManagesPasswords();
    m_btnAccount->setVisible(!hideAccount);
    // The content fits the view, so nothing scrolls; without the first row it is that row taller,
    // scrolled by that row and held there, which brings "隐私" up to the top.
    const int extra = hideAccount ? SettingRow::kHeight : 0;
    // A screen not yet shown has its size but has not heard of it yet.
    m_myScrollView->setGeometry(rect());
    m_myScrollView->setContentSize(QSize(width(), height() + extra));
    m_myScrollView->setContentOffset(QPoint(0, extra));
    m_myScrollView->setScrollEnabled(!hideAccount);
}

void SettingBoard::open(const QString &signal)
{
    Screen *next = nullptr;
    if (signal == SAFE)
        next = new AccountSafeBoard;
    else if (signal == PRIVACY)
        next = new PrivacySettingBoard;
    else if (signal == FEEDBACK)
        next = new FeedbackBoard;
    if (!next)
        return;
    AccountPages::push(this, next);
}
