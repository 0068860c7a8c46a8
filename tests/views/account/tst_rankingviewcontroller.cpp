/*
 * Checks RankingViewController in three parts. Its static tie rule trades the current user's row
 * with the first row of the same count. The page shows the passed credit record in its head and
 * asks the list path for the ranking. The cells colour the top three ranks. rows() and specs()
 * turn compact "userId:sort:count" strings into records and back, so each tie case reads as a
 * before and after list.
 */
#include "platform/HttpClient.h"
#include "platform/ListView.h"
#include "platform/Screen.h"
#include "support/TestHome.h"
#include "views/account/AccountBench.h"
#include "views/account/RankingCell.h"
#include "views/account/RankingViewController.h"

#include <QLabel>
#include <QTest>

namespace {

const QString kList = AccountBench::path(RankingViewController::kListPath);

// Rows as "userId:sort:count", in list order.
RecordList rows(const QStringList &entries)
{
    // The name is the upper-cased userId, and specs() notes the name only when the two no longer
    // match.
    QJsonArray list;
    for (const QString &entry : entries) {
        const QStringList parts = entry.split(u':');
        list.append(QJsonObject{{"userId", parts[0]}, {"name", parts[0].toUpper()}, {"sort", parts[1]},
                                {"integralCount", parts[2]}});
    }
    return RecordList(list);
}

QStringList specs(const RecordList &list)
{
    QStringList out;
    for (const Record &row : list) {
        out << row.text("userId") + u':' + row.text("sort") + u':' + row.text("integralCount");
        if (row.text("name") != row.text("userId").toUpper())
            out.last() += QStringLiteral(" (name %1)").arg(row.text("name"));
    }
    return out;
}

QColor textColour(QLabel *label)
{
    // Polishing first applies the style, so the palette read below holds the colour the label will
    // show.
    label->ensurePolished();
    return label->palette().color(QPalette::WindowText);
}

} // namespace

class TestRankingViewController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_bench.isReady());
        Session::setUserInfo(Record(QJsonObject{{"id", "me"}, {"sessionId", "S-1"}}));
    }

    void cleanup() { m_bench.clear(); }

    void tieRule_data()
    {
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("shown");

        // me at place 3 and b at place 2 both have 90, so the rows trade while each place keeps
        // its sort: me shows as 2 and b as 3.
        QTest::newRow("tied with the one above") << QStringList{"a:1:100", "b:2:90", "me:3:90"}
                                                 << QStringList{"a:1:100", "me:2:90", "b:3:90"};
        // The first row with 90 is a at place 1, so me takes place 1 and b stays where it is.
        QTest::newRow("only the first tie trades") << QStringList{"a:1:90", "b:2:90", "me:3:90"}
                                                   << QStringList{"me:1:90", "b:2:90", "a:3:90"};
        // The first 90 is my own row, so nothing moves.
        QTest::newRow("first tie ranked below") << QStringList{"a:1:100", "me:2:90", "b:3:90"}
                                                << QStringList{"a:1:100", "me:2:90", "b:3:90"};
        QTest::newRow("not in the list") << QStringList{"a:1:90", "b:2:90"} << QStringList{"a:1:90", "b:2:90"};
        // "90.0" and "90" differ as text, so there is no tie.
        QTest::newRow("counts compared as text") << QStringList{"a:1:90.0", "me:2:90"}
                                                 << QStringList{"a:1:90.0", "me:2:90"};
        // My last row, at place 3, trades with a, and my first row stays.
        QTest::newRow("last row of mine wins") << QStringList{"me:1:50", "a:2:90", "me:3:90"}
                                               << QStringList{"me:1:50", "me:2:90", "a:3:90"};
        // A sort past the list, below 1 or not a number leaves the list as sent.
        QTest::newRow("my rank past the end") << QStringList{"a:1:90", "me:9:90"} << QStringList{"a:1:90", "me:9:90"};
        QTest::newRow("other rank before the start") << QStringList{"a:0:90", "me:2:90"}
                                                     << QStringList{"a:0:90", "me:2:90"};
        QTest::newRow("rank that is no number") << QStringList{"a:x:90", "me:2:90"} << QStringList{"a:x:90", "me:2:90"};
        // Ranks that name other rows' places: a trade would overwrite "x".
        QTest::newRow("ranks out of step with places") << QStringList{"x:1:100", "a:1:90", "me:3:90"}
                                                        << QStringList{"x:1:100", "a:1:90", "me:3:90"};
        QTest::newRow("empty list") << QStringList{} << QStringList{};
    }

    void tieRule()
    {
        QFETCH(QStringList, sent);
        QFETCH(QStringList, shown);
        // applyTieRule changes the list in place.
        RecordList list = rows(sent);
        RankingViewController::applyTieRule(list, "me");
        QCOMPARE(specs(list), shown);
    }

    void tradedRowsCarryOnlyTheFourKeys()
    {
        RecordList list(QJsonArray{QJsonObject{{"userId", "a"}, {"name", "甲"}, {"sort", 1}, {"integralCount", "90"}, {"pic", "p"}},
                                   QJsonObject{{"userId", 7}, {"name", "我"}, {"sort", 2}, {"integralCount", "90"}}});
        RankingViewController::applyTieRule(list, "7");
        // After the trade each place keeps its sort, and the rows keep only userId, name, sort and
        // integralCount, so pic is gone; the number 7 still matches the id "7" and stays a number.
        QCOMPARE(list.at(0).toJson(), (QJsonObject{{"userId", 7}, {"name", "我"}, {"sort", 1}, {"integralCount", "90"}}));
        QCOMPARE(list.at(1).toJson(), (QJsonObject{{"userId", "a"}, {"name", "甲"}, {"sort", 2}, {"integralCount", "90"}}));
    }

    void pageAsksForItsRanking_data()
    {
        QTest::addColumn<bool>("isMyGold");
        QTest::addColumn<QString>("userType");
        QTest::addColumn<QString>("caption");
        QTest::newRow("personal") << true << "1" << "我的金币:";
        QTest::newRow("club") << false << "0" << "社团金币:";
    }

    void pageAsksForItsRanking()
    {
        QFETCH(bool, isMyGold);
        QFETCH(QString, userType);
        QFETCH(QString, caption);
        // The sent list puts me at place 3, tied with b, so the table shows me second.
        m_bench.server.setReply(kList, FakeReply::envelope(rows({"a:1:100", "b:2:90", "me:3:90", "c:4:80"}).toJson()));
        auto *page = new RankingViewController;
        // The head shows these figures as given.
        page->setIntegralInfo(Record(QJsonObject{{"totalScore", 90}, {"nowSort", "3"}, {"hisSort", "2"}}));
        page->setIsMyGold(isMyGold);
        m_bench.push(page);
        QCOMPARE(page->title(), QStringLiteral("排行榜"));
        QCOMPARE(page->headView()->goldLabel()->text(), QStringLiteral("90"));
        QCOMPARE(page->headView()->nowSortLabel()->text(), QStringLiteral("3"));
        QCOMPARE(page->headView()->hisSortLabel()->text(), QStringLiteral("2"));
        // Only the caption and the userType sent depend on isMyGold: personal sends "1" and club
        // sends "0".
        QCOMPARE(page->headView()->nameGoldLabel()->text(), caption);

        QTRY_COMPARE(page->rankingTableView()->rowCount(), 4);
        const RecordedRequest request = m_bench.server.requests(kList).first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.fieldNames(), QStringList{"userType"});
        QCOMPARE(request.field("userType"), userType);
        auto *second = qobject_cast<RankingCell *>(page->rankingTableView()->rowWidget(1));
        // The second row is me after the trade, with the name "ME" and the sort 2.
        QCOMPARE(second->nameLabel()->text(), QStringLiteral("ME"));
        QCOMPARE(second->sortLabel()->text(), QStringLiteral("2"));
    }

    void failedListLeavesTheTableEmpty()
    {
        m_bench.server.setReply(kList, FakeReply::failure(1, "查询失败"));
        auto *page = m_bench.push(new RankingViewController);
        QTRY_COMPARE(m_bench.server.requestCount(kList), 1);
        // Waits until the request is done before the row count is checked.
        QTRY_VERIFY(page->findChildren<HttpClient *>().isEmpty());
        QCOMPARE(page->rankingTableView()->rowCount(), 0);
    }

    void firstThreeRanksHaveTheirColours()
    {
        RankingCell cell;
        const QColor own = textColour(cell.nameLabel());
        // Ranks 1 to 3 get their own colours on all three labels, and any other rank keeps the
        // label's default colour.
        const QList<QPair<QString, QColor>> ranks{
            {"1", QColor(255, 0, 48)}, {"2", QColor(254, 127, 50)}, {"3", QColor(27, 214, 35)}, {"4", own}, {"10", own}};
        for (const auto &[sort, colour] : ranks) {
            // One cell for all: a reused row must not keep the colour of the rank it showed before.
            cell.loadCellWithDic(Record(QJsonObject{{"sort", sort}, {"name", "N"}, {"integralCount", "1"}}));
            for (QLabel *label : {cell.sortLabel(), cell.nameLabel(), cell.intefralCountLabel()})
                QCOMPARE(textColour(label), colour);
        }
    }

private:
    TestHome m_home;
    AccountBench m_bench;
};

QTEST_MAIN(TestRankingViewController)
#include "tst_rankingviewcontroller.moc"
