/*
 * Checks PersonalCenterViewController against a fake server, and each test sets the replies it
 * needs before pushing the page. Pushing the page sends requests to the info and records paths,
 * and the lottery and exchange buttons ask the mall path for an address. The info reply fills the
 * head view's credit labels and the page's data record, and the records reply fills the table. The
 * head's ranking buttons push a RankingViewController with that record. Unusable replies must
 * leave the placeholders, the empty table and the empty record untouched.
 */
#include "platform/HttpClient.h"
#include "platform/ListView.h"
#include "platform/RemoteImageView.h"
#include "platform/Screen.h"
#include "support/TestHome.h"
#include "views/account/AccountBench.h"
#include "views/account/PersonalCenterCell.h"
#include "views/account/PersonalCenterViewController.h"
#include "views/account/RankingViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

const QString kInfo = AccountBench::path(PersonalCenterViewController::kInfoPath);
const QString kRecords = AccountBench::path(PersonalCenterViewController::kRecordsPath);
const QString kMall = AccountBench::path(PersonalCenterViewController::kMallPath);

// Builds the credit figures the way the info reply sends them, totalScore as a number and the rest
// as text; an undefined hasPub leaves the key out.
QJsonObject creditInfo(const QJsonValue &hasPub)
{
    QJsonObject info{{"nowSort", "12"}, {"totalScore", 340}, {"pubScore", "1200"}, {"hisSort", "3"}};
    if (!hasPub.isUndefined())
        info.insert("hasPub", hasPub);
    return info;
}

} // namespace

class TestPersonalCenterViewController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_bench.isReady());
        // This session is set once for all tests, and its id, nickName and picUrl appear in the
        // requests and in the head.
        Session::setUserInfo(Record(QJsonObject{{"id", "u1"}, {"sessionId", "S-1"}, {"nickName", "小明"},
                                                {"picUrl", "http://img.example/me.jpg"}}));
    }

    void cleanup() { m_bench.clear(); }

    void headShowsTheCreditsInTwoOrThreeColumns_data()
    {
        QTest::addColumn<QJsonValue>("hasPub");
        QTest::addColumn<bool>("club");

        // A hasPub of 1, as a number or as text, shows the club column; "0" or no key hides it.
        QTest::newRow("club member") << QJsonValue(1) << true;
        QTest::newRow("club member as text") << QJsonValue("1") << true;
        QTest::newRow("no club") << QJsonValue("0") << false;
        QTest::newRow("not said") << QJsonValue(QJsonValue::Undefined) << false;
    }

    void headShowsTheCreditsInTwoOrThreeColumns()
    {
        QFETCH(QJsonValue, hasPub);
        QFETCH(bool, club);
        m_bench.server.setReply(kInfo, FakeReply::envelope(creditInfo(hasPub)));
        auto *page = m_bench.push(new PersonalCenterViewController);
        QCOMPARE(page->title(), QStringLiteral("个人中心"));
        PersonalCenterHeadView *head = page->headView();
        QCOMPARE(page->personalTableView()->headerWidget(), head);
        // The position is read before the reply is applied, to see whether the own total moves
        // when the columns change.
        const QPoint ownTotal = head->myGold()->pos();
        QTRY_COMPARE(head->myGold()->text(), QStringLiteral("340"));
        QCOMPARE(head->ranking()->text(), QStringLiteral("12"));
        QCOMPARE(head->clubGold()->text(), QStringLiteral("1200"));
        QCOMPARE(head->name()->text(), QStringLiteral("小明"));
        QCOMPARE(head->avatar()->imageUrl(), QUrl("http://img.example/me.jpg"));
        QCOMPARE(page->dataDic().text("hisSort"), QStringLiteral("3"));

        // The club button, its figure and the right divider show or hide together.
        QCOMPARE(head->btnClubGold()->isVisibleTo(head), club);
        QCOMPARE(head->clubGold()->isVisibleTo(head), club);
        QCOMPARE(head->rightLine()->isVisibleTo(head), club);
        if (club) {
            QCOMPARE(head->myGold()->pos(), ownTotal);
        } else {
            // With two columns the left divider moves to x 160 and the own total takes the club
            // figure's x, keeping its height.
            QCOMPARE(head->leftLine()->x(), 160);
            QCOMPARE(head->myGold()->x(), head->clubGold()->x());
            QCOMPARE(head->nameMyGold()->x(), head->btnClubGold()->x());
            QCOMPARE(head->myGold()->y(), ownTotal.y());
        }

        const RecordedRequest request = m_bench.server.requests(kInfo).first();
        QCOMPARE(request.method, QByteArray("GET"));
        // The info request is a GET with the id from the session and a userType of "1", and the
        // session id does not go in a header.
        QCOMPARE(request.fieldNames(), (QStringList{"id", "userType"}));
        QCOMPARE(request.field("id"), QStringLiteral("u1"));
        QCOMPARE(request.field("userType"), QStringLiteral("1"));
        QVERIFY(request.header("sessionId").isEmpty());
    }

    void recordsFillTheTable()
    {
        // integralScore comes once as a number and once as text, and both show in the cell's gold
        // label.
        m_bench.server.setReply(kRecords, FakeReply::envelope(QJsonArray{
                                              QJsonObject{{"name", "签到"}, {"integralScore", 5}},
                                              QJsonObject{{"name", "发布笔记"}, {"integralScore", "10"}}}));
        auto *page = m_bench.push(new PersonalCenterViewController);
        QTRY_COMPARE(page->personalTableView()->rowCount(), 2);
        auto *cell = qobject_cast<PersonalCenterCell *>(page->personalTableView()->rowWidget(0));
        QVERIFY(cell);
        QCOMPARE(cell->name()->text(), QStringLiteral("签到"));
        // The cell formats the score as "+5金币".
        QCOMPARE(cell->gold()->text(), QStringLiteral("+5金币"));
        const RecordedRequest request = m_bench.server.requests(kRecords).first();
        // The records request sends the same fields as the info request.
        QCOMPARE(request.fieldNames(), (QStringList{"id", "userType"}));
    }

    void unusableRepliesLeaveThePageAsItWas_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("failure") << FakeReply::failure(1, "查询失败");
        QTest::newRow("nothing found") << FakeReply::failure(2, "");
        // This is a success envelope whose result is a string instead of an object.
        QTest::newRow("result of the wrong kind") << FakeReply::envelope(QJsonValue("12"));
        // Raw bytes with an HTML body instead of JSON.
        QTest::newRow("not json") << FakeReply::rawBytes("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n<p>");
    }

    void unusableRepliesLeaveThePageAsItWas()
    {
        QFETCH(FakeReply, reply);
        m_bench.server.setReply(kInfo, reply);
        m_bench.server.setReply(kRecords, reply);
        auto *page = m_bench.push(new PersonalCenterViewController);
        QTRY_COMPARE(m_bench.server.requestCount(kRecords), 1);
        // Waits until no HttpClient is left under the page, so both replies have been handled
        // before the checks.
        QTRY_VERIFY(page->findChildren<HttpClient *>().isEmpty());
        // The placeholder "-" and the visible club button are what the page shows before any
        // reply.
        QCOMPARE(page->headView()->myGold()->text(), QStringLiteral("-"));
        QVERIFY(page->headView()->btnClubGold()->isVisibleTo(page->headView()));
        QCOMPARE(page->personalTableView()->rowCount(), 0);
        QVERIFY(page->dataDic().isEmpty());
    }

    void columnsOpenTheRanking_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("isMyGold");
        // The rank column opens the personal ranking and the club column the club one, each with
        // the page's data record.
        QTest::newRow("rank column") << "btnRanking" << true;
        QTest::newRow("club column") << "btnClubGold" << false;
    }

    void columnsOpenTheRanking()
    {
        QFETCH(QString, button);
        QFETCH(bool, isMyGold);
        m_bench.server.setReply(kInfo, FakeReply::envelope(creditInfo(1)));
        auto *page = m_bench.push(new PersonalCenterViewController);
        QTRY_VERIFY(!page->dataDic().isEmpty());
        page->headView()->findChild<QPushButton *>(button)->click();
        auto *ranking = qobject_cast<RankingViewController *>(m_bench.root->top());
        QVERIFY(ranking);
        QCOMPARE(ranking->isMyGold(), isMyGold);
        QVERIFY(ranking->integralInfo().sameAs(page->dataDic()));
    }

    void lotteryAndExchangeAskForTheMallAlike()
    {
        // The reply is a script address, so neither button opens anything and only the requests
        // are checked.
        m_bench.server.setReply(kMall, FakeReply::envelope(QJsonValue("javascript:alert(1)")));
        auto *page = m_bench.push(new PersonalCenterViewController);
        page->headView()->findChild<QPushButton *>("btnLottery")->click();
        page->headView()->findChild<QPushButton *>("btnExchange")->click();
        QTRY_COMPARE(m_bench.server.requestCount(kMall), 2);
        const QList<RecordedRequest> requests = m_bench.server.requests(kMall);
        for (int i = 0; i < 2; ++i) {
            // Both buttons send the same fields; only businessType tells them apart.
            QCOMPARE(requests[i].fieldNames(), (QStringList{"uid", "utype", "businessType"}));
            QCOMPARE(requests[i].field("uid"), QStringLiteral("u1"));
            QCOMPARE(requests[i].field("utype"), QStringLiteral("1"));
        }
        // Two connections may reach the server in either order.
        QStringList kinds{requests[0].field("businessType"), requests[1].field("businessType")};
        kinds.sort();
        QCOMPARE(kinds, (QStringList{"0", "1"}));
    }

    // None of these is an http address with a host, and the last is not even a string.
    void mallAddressesThatAreNoWebPagesOpenNothing_data()
    {
        QTest::addColumn<QJsonValue>("address");
        QTest::newRow("script") << QJsonValue("javascript:alert(1)");
        QTest::newRow("local file") << QJsonValue("file:///home/user/.config/kelvaro/defaults.json");
        QTest::newRow("no host") << QJsonValue("http:///mall");
        QTest::newRow("empty") << QJsonValue("");
        QTest::newRow("object") << QJsonValue(QJsonObject{{"url", "http://mall.example/"}});
    }

    void mallAddressesThatAreNoWebPagesOpenNothing()
    {
        QFETCH(QJsonValue, address);
        m_bench.server.setReply(kMall, FakeReply::envelope(address));
        auto *page = m_bench.push(new PersonalCenterViewController);
        page->headView()->findChild<QPushButton *>("btnExchange")->click();
        QTRY_COMPARE(m_bench.server.requestCount(kMall), 1);
        QTRY_VERIFY(page->findChildren<HttpClient *>().isEmpty());
        // Nothing was pushed, so the page is still on top.
        QCOMPARE(m_bench.root->top(), page);
    }

private:
    TestHome m_home;
    AccountBench m_bench;
};

QTEST_MAIN(TestPersonalCenterViewController)
#include "tst_personalcenterviewcontroller.moc"
