/*
 * Runs the ranking screen. When the views are created it builds a list view whose header is a
 * RankingHeadView, and fills the head from the credit information. When data loads it fetches the
 * ranking, reorders it by the tie rule, stores it in m_dataArray and reloads the list. The
 * controller is both the list's data source, served only from m_dataArray, and the head's
 * delegate. requestList writes to the head, so the views must be built before it runs.
 */
#include "views/account/RankingViewController.h"

#include "core/EnvelopeClient.h"
#include "core/SchoolRequest.h"
#include "core/Session.h"
#include "platform/Logging.h"
#include "views/account/AccountPages.h"
#include "views/account/GlodRuleViewController.h"
#include "views/account/RankingCell.h"

#include <QLabel>

namespace {
// Every row is given this one height, whatever its contents.
constexpr int kRankRowHeight = 44;
const QString kUserId = QStringLiteral("userId");
const QString kName = QStringLiteral("name");
const QString kSort = QStringLiteral("sort");
const QString kCount = QStringLiteral("integralCount");

// A new row with the place-holder's count, id and name under the given rank.
Record tradedRow(const Record &from, const QJsonValue &sort)
{
    Record row;
    row.setValue(kCount, from.value(kCount));
    row.setValue(kUserId, from.value(kUserId));
    row.setValue(kName, from.value(kName));
    // The rank stays with the place while the user's figures move to it.
    row.setValue(kSort, sort);
    return row;
}

} // namespace

RankingViewController::RankingViewController(QWidget *parent) : Screen(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) {
        AccountPages::setUpPlainBar(this, QStringLiteral("排行榜"));
        buildViews();
    });
    onEvent(LOAD_DATAS, [this](const UiSignal &) { requestList(); });
    onEvent(LAYOUT_VIEWS, [this](const UiSignal &) { m_rankingTableView->setGeometry(rect()); });
}

void RankingViewController::buildViews()
{
    m_rankingTableView = new ListView(this);
    m_rankingTableView->setFrameShape(QFrame::NoFrame);
    m_rankingTableView->setGeometry(rect());
    m_rankingTableView->setDataSource(this);

    m_headView = new RankingHeadView;
    m_headView->setDelegate(this);
    m_rankingTableView->setHeaderWidget(m_headView);
    m_headView->goldLabel()->setText(m_integralInfo.text(QStringLiteral("totalScore")));
    m_headView->nowSortLabel()->setText(m_integralInfo.text(QStringLiteral("nowSort")));
    m_headView->hisSortLabel()->setText(m_integralInfo.text(QStringLiteral("hisSort")));
}

void RankingViewController::requestList()
{
    // Only the club ranking changes the caption; the personal ranking keeps the one laid out in
    // the head's interface file.
    if (!m_isMyGold)
        m_headView->nameGoldLabel()->setText(QStringLiteral("社团金币:"));
    // userType "1" asks for the personal ranking and "0" for the club ranking.
    const HttpClient::Params params{{QStringLiteral("userType"), m_isMyGold ? QStringLiteral("1") : QStringLiteral("0")}};
    EnvelopeClient::get(this, SchoolRequest::url(kListPath), params, [this](const Record &reply) {
        // A reply without an array leaves both m_dataArray and the table as they were.
        if (!reply.value(QStringLiteral("result")).isArray()) {
            qCInfo(lcApp) << "ranking without a list; the table stays as it was";
            return;
        }
        // A copy: the trade below must not reach back into the reply.
        RecordList rows(reply.value(QStringLiteral("result")).toArray());
        applyTieRule(rows, Session::userInfo().id());
        m_dataArray = rows;
        m_rankingTableView->reloadData();
    });
}

void RankingViewController::applyTieRule(RecordList &rows, const QString &myId)
{
    // If the id appears more than once, the last row holding it is taken; with no match the list
    // is left unchanged.
    int mine = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).text(kUserId) == myId)
            mine = i;
    }
    if (mine < 0)
        return;
    const Record me = rows.at(mine);
    // Example: row 0 is {A, sort 1, count 50} and row 1 is {me, sort 2, count 50}. Then mine is 1
    // and mySort is 2; at i 0 every check holds, so row 0 becomes me with sort 1 and row 1 becomes
    // A with sort 2.
    for (int i = 0; i < rows.size(); ++i) {
        const Record other = rows.at(i);
        if (other.text(kCount) != me.text(kCount) || other.text(kUserId) == myId)
            continue;
        const int mySort = me.integer(kSort);
        const int otherSort = other.integer(kSort);
        // Only a list that holds each of the two at the place its rank names can trade them; any
        // other list would lose a row to the trade.
        if (otherSort < mySort && mine == mySort - 1 && i == otherSort - 1) {
            const QJsonValue myRank = me.value(kSort);
            const QJsonValue otherRank = other.value(kSort);
            const Record newMine = tradedRow(other, myRank);
            const Record newOther = tradedRow(me, otherRank);
            // Each removeAt is followed by an insert at the same index, so the list keeps its size
            // and both indices stay valid.
            rows.removeAt(mine);
            rows.insert(mine, newMine);
            rows.removeAt(i);
            rows.insert(i, newOther);
        }
        // The return follows the first other row with the same count, traded or not, so a tie that
        // first meets a row ranked below the user trades nothing.
        return;
    }
}

void RankingViewController::howAcquireMoreGlod()
{
    // The rules page gets the hasPub value from the credit information, as text.
    auto *rules = new GlodRuleViewController;
    rules->setHasPub(m_integralInfo.text(QStringLiteral("hasPub")));
    AccountPages::push(this, rules);
}

int RankingViewController::numberOfRows(ListView *)
{
    return m_dataArray.size();
}

int RankingViewController::heightOfRow(ListView *, int)
{
    return kRankRowHeight;
}

QWidget *RankingViewController::widgetForRow(ListView *, int row, QWidget *reused)
{
    // A reused widget is kept only when it is a RankingCell; anything else is replaced by a new
    // cell.
    auto *cell = qobject_cast<RankingCell *>(reused);
    if (!cell)
        cell = new RankingCell;
    cell->loadCellWithDic(m_dataArray.at(row));
    return cell;
}
