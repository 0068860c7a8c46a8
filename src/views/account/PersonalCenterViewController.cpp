/*
 * Shows the user's credits as a list whose header is PersonalCenterHeadView, with this screen
 * acting as the head's delegate and the list's data source. LOAD_DATAS sends two independent GET
 * requests with the user id: the info reply fills the head and stores m_dataDic and m_hasPub; the
 * records reply replaces m_dataArray and reloads the rows. The delegate methods push the ranking
 * and rules pages with that stored state, or first ask the server for a mall address and open it
 * in a web page.
 */
#include "views/account/PersonalCenterViewController.h"

#include "core/EnvelopeClient.h"
#include "core/SchoolRequest.h"
#include "core/Session.h"
#include "platform/Logging.h"
#include "platform/RemoteImageView.h"
#include "platform/ScreenStack.h"
#include "platform/WebView.h"
#include "views/account/AccountPages.h"
#include "views/account/GlodRuleViewController.h"
#include "views/account/PersonalCenterCell.h"
#include "views/account/RankingViewController.h"

#include <QLabel>

namespace {
constexpr int kRowHeight = 44;
const QString kResult = QStringLiteral("result");
} // namespace

PersonalCenterViewController::PersonalCenterViewController(QWidget *parent) : Screen(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) {
        AccountPages::setUpPlainBar(this, QStringLiteral("个人中心"));
        buildViews();
    });
    onEvent(LOAD_DATAS, [this](const UiSignal &) { requestCredits(); });
    // The list always fills the whole screen, so it follows each layout pass.
    onEvent(LAYOUT_VIEWS, [this](const UiSignal &) { m_personalTableView->setGeometry(rect()); });
}

void PersonalCenterViewController::buildViews()
{
    m_personalTableView = new ListView(this);
    m_personalTableView->setFrameShape(QFrame::NoFrame);
    m_personalTableView->setGeometry(rect());
    m_personalTableView->setDataSource(this);

    m_headView = new PersonalCenterHeadView;
    m_headView->setDelegate(this);
    RemoteImageView *avatar = m_headView->avatar();
    avatar->setContentMode(RemoteImageView::ContentMode::ScaleToFill);
    // Half the height as corner radius makes the avatar round, given a square interface size.
    avatar->setCornerRadius(avatar->height() / 2.0);
    avatar->setClipsToBounds(true);
    m_personalTableView->setHeaderWidget(m_headView);
}

void PersonalCenterViewController::requestCredits()
{
    const UserInfoRecord user = Session::userInfo();
    Logging::logReply(QStringLiteral("personal centre user"), user.toJsonText());
    const HttpClient::Params params{{QStringLiteral("id"), user.id()}, {QStringLiteral("userType"), QStringLiteral("1")}};
    // The two replies may arrive in any order; each updates only its own part of the screen.
    EnvelopeClient::get(this, SchoolRequest::url(kInfoPath), params, [this](const Record &reply) { showCreditInfo(reply); });
    EnvelopeClient::get(this, SchoolRequest::url(kRecordsPath), params, [this](const Record &reply) {
        // A reply without a list leaves the previous rows in place instead of emptying the table.
        if (!reply.value(kResult).isArray()) {
            qCInfo(lcApp) << "credit records without a list; the table stays as it was";
            return;
        }
        m_dataArray = reply.list(kResult);
        m_personalTableView->reloadData();
    });
}

void PersonalCenterViewController::showCreditInfo(const Record &reply)
{
    if (!reply.value(kResult).isObject()) {
        qCInfo(lcApp) << "credit information without a record; the head stays as it was";
        return;
    }
    const UserInfoRecord user = Session::userInfo();
    m_headView->avatar()->setImageUrl(user.picUrl());
    m_headView->name()->setText(user.nickName());
    m_dataDic = reply.record(kResult);
    m_headView->ranking()->setText(m_dataDic.text(QStringLiteral("nowSort")));
    m_headView->myGold()->setText(m_dataDic.text(QStringLiteral("totalScore")));
    m_headView->clubGold()->setText(m_dataDic.text(QStringLiteral("pubScore")));
    // hasPub is kept as text for the rules page, while the integer form decides the layout: 0
    // hides the club column.
    m_hasPub = m_dataDic.text(QStringLiteral("hasPub"));
    if (m_dataDic.integer(QStringLiteral("hasPub")) == 0)
        m_headView->showWithoutClub(Screen::screenSize().width());
}

void PersonalCenterViewController::lookRankingHistory(bool isMyGold)
{
    auto *ranking = new RankingViewController;
    Logging::logReply(QStringLiteral("ranking credit information"), m_dataDic.toJsonText());
    // Until an info reply with a record has come, this passes a default-constructed m_dataDic.
    ranking->setIntegralInfo(m_dataDic);
    ranking->setIsMyGold(isMyGold);
    AccountPages::push(this, ranking);
}

void PersonalCenterViewController::goLottery()
{
    // The lottery asks for businessType "1" and the exchange for "0"; both open the same mall
    // address request.
    openMall(QStringLiteral("1"));
}

void PersonalCenterViewController::goExchange()
{
    openMall(QStringLiteral("0"));
}

void PersonalCenterViewController::openMall(const QString &businessType)
{
    const HttpClient::Params params{{QStringLiteral("uid"), Session::userInfo().id()},
                                    {QStringLiteral("utype"), QStringLiteral("1")},
                                    {QStringLiteral("businessType"), businessType}};
    EnvelopeClient::get(this, SchoolRequest::url(kMallPath), params, [this](const Record &reply) {
        const QUrl address(reply.text(kResult), QUrl::StrictMode);
        // The address comes from the server: only a web page is opened, never a file or a scheme
        // that hands it to another program.
        if (!WebView::isWebUrl(address)) {
            qCInfo(lcApp) << "credits mall address refused:" << address.scheme();
            return;
        }
        ScreenStack *own = stack();
        // The reply may arrive after the screen has left its stack; then nothing is pushed.
        if (!own)
            return;
        auto *mall = new WebPageController(QStringLiteral("金币商城"));
        // The page is pushed before the address is loaded into it.
        own->push(mall, true);
        mall->loadUrl(address);
    });
}

void PersonalCenterViewController::lookGlodRule()
{
    auto *rules = new GlodRuleViewController;
    rules->setHasPub(m_hasPub);
    AccountPages::push(this, rules);
}

int PersonalCenterViewController::numberOfRows(ListView *)
{
    return m_dataArray.size();
}

int PersonalCenterViewController::heightOfRow(ListView *, int)
{
    return kRowHeight;
}

QWidget *PersonalCenterViewController::widgetForRow(ListView *, int row, QWidget *reused)
{
    // A reused widget that is not a PersonalCenterCell is ignored and a new cell is made.
    auto *cell = qobject_cast<PersonalCenterCell *>(reused);
    if (!cell)
        cell = new PersonalCenterCell;
    cell->loadCellWithDic(m_dataArray.at(row));
    return cell;
}
