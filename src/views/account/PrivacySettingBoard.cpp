/*
 * Shows the three privacy flags as switches on rows of a fixed scroll area, each one first set
 * from the session's user record. "完成" posts all three flags with the user id in one repeatable
 * request. A successful reply writes the flags that were sent back into the session's user record,
 * shows a success tip and pops the board.
 */
#include "views/account/PrivacySettingBoard.h"

#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "core/Session.h"
#include "platform/ListView.h"
#include "platform/NavBar.h"
#include "platform/SignalSwitch.h"
#include "platform/TipsCenter.h"
#include "views/account/AccountPages.h"
#include "views/account/SettingRow.h"
#include "widgets/BaseButton.h"

namespace {

// Pairs a server field name with the row text; its position in kFlags matches the switch field
// filled in the loop.
struct Flag
{
    QString key;
    QString text;
};

// In the order of the rows on screen.
const Flag kFlags[] = {
    {QStringLiteral("friendAuth"), QStringLiteral("加我为朋友时需要验证")},
    {QStringLiteral("searchAuth"), QStringLiteral("可通过手机号搜索到我")},
    {QStringLiteral("noteAuth"), QStringLiteral("笔记是否公开")},
};

// The server takes flags as "1" for on and "0" for off.
QString flagText(const SignalSwitch *toggle)
{
    return toggle->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

PrivacySettingBoard::PrivacySettingBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvents([this](const UiSignal &signal) { handleEvent(signal); });
    // The navigation bar's right button, titled "完成", is what saves.
    onSignal(NavBar::kClass, NavBar::RIGHT_TOUCHED, [this](const UiSignal &) { save(); });
}

void PrivacySettingBoard::handleEvent(const UiSignal &signal)
{
    const QString &event = signal.name();
    if (event == CREATE_VIEWS) {
        showNaviBar();
        buildContent();
        showBackBtn();
        setTitle(QStringLiteral("隐私"));
        setRightBarTitle(QStringLiteral("完成"));
    } else if (event == LAYOUT_VIEWS) {
        m_myScrollView->setGeometry(rect());
    } else if (event == WILL_APPEAR) {
        AccountPages::showBar(this);
    }
}

void PrivacySettingBoard::buildContent()
{
    m_myScrollView = SettingRow::scrollArea(this);
    m_myScrollView->setScrollEnabled(false);
    const UserInfoRecord user = Session::userInfo();
    // Pointers to the three fields let the loop fill m_switchFriend, m_switchSearch and
    // m_switchNote in kFlags order.
    SignalSwitch **switches[] = {&m_switchFriend, &m_switchSearch, &m_switchNote};
    for (int i = 0; i < 3; ++i) {
        // The row only lights up when touched; the switch is what changes.
        BaseButton *row = SettingRow::make(m_myScrollView->contentView(), 10 + 80 * i, kFlags[i].text, false);
        auto *toggle = new SignalSwitch(row);
        const QSize size = toggle->sizeHint();
        // Right-aligned to x 290 and centred vertically in the row by the switch's own size hint.
        toggle->setGeometry(290 - size.width(), (SettingRow::kHeight - size.height()) / 2, size.width(), size.height());
        toggle->setAccessibleName(kFlags[i].text);
        toggle->setChecked(true);
        toggle->setChecked(user.flag(kFlags[i].key));
        *switches[i] = toggle;
    }
}

void PrivacySettingBoard::save()
{
    HttpRequest &request = SchoolRequest::post(this, kPath, 9527)
                               .param(kFlags[0].key, flagText(m_switchFriend))
                               .param(kFlags[1].key, flagText(m_switchSearch))
                               .param(kFlags[2].key, flagText(m_switchNote))
                               .param(QStringLiteral("id"), SchoolRequest::userId());
    // "完成" stays usable while a save is on its way, and every press saves again.
    SchoolRequest::withSession(request).setRepeatable().send();
}

void PrivacySettingBoard::handleRequest(HttpRequest &request)
{
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::TipUnless110, true});
    if (!reply.isSuccess())
        return;
    TipsCenter::instance().presentSuccessTips(QStringLiteral("操作成功"));
    // The flags the server accepted, not the switches as they stand by now: they may have been
    // touched again while the request ran.
    UserInfoRecord user = Session::userInfo();
    for (const Flag &flag : kFlags)
        user.set(flag.key, request.field(flag.key));
    Session::setUserInfo(user);
    AccountPages::pop(this);
}
