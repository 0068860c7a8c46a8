/*
 * Tests the web-page screens of the account area against a fake server that serves two small HTML
 * pages. It checks that a WebView creates its web engine child only on its first load. It checks
 * that the gold rules screen builds its query from hasPub, and that the ranking and
 * personal-centre screens open the rules page and the mall address the server returns. The session
 * user and the page replies are set once in initTestCase, and cleanup clears the bench after each
 * test.
 */
#include "platform/Screen.h"
#include "platform/WebView.h"
#include "support/TestHome.h"
#include "views/account/AccountBench.h"
#include "views/account/GlodRuleViewController.h"
#include "views/account/PersonalCenterViewController.h"
#include "views/account/RankingViewController.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kRules = AccountBench::path("app/integral/integral_rules.action");
const QString kMallAddress = AccountBench::path(PersonalCenterViewController::kMallPath);

// Wraps a title in a minimal HTML page and sets an HTML content type, so the web view loads it as
// a page and can report a successful load.
FakeReply page(const QByteArray &title)
{
    return FakeReply::json("<html><head><title>" + title + "</title></head><body>" + title + "</body></html>")
        .withContentType("text/html; charset=utf-8");
}

} // namespace

class TestWebPageController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_bench.isReady());
        // The session user is set once for every test; the mall address in
        // mallOpensTheAddressTheServerGives carries this user's id, u1.
        Session::setUserInfo(Record(QJsonObject{{"id", "u1"}, {"sessionId", "S-1"}}));
        m_bench.server.setReply(kRules, page("rules"));
        // The mall page is stubbed under its bare relative path, which is the same path the test
        // later builds the URL from and counts requests on.
        m_bench.server.setReply("mall/index.html", page("mall"));
    }

    void cleanup() { m_bench.clear(); }

    void engineIsMadeByTheFirstLoadOnly()
    {
        WebView view;
        QVERIFY(!view.engineView());
        // Counts children by class name through inherits, so the test does not depend on the web
        // engine's own headers.
        const auto engineViews = [&view] {
            const auto children = view.findChildren<QWidget *>();
            return std::count_if(children.begin(), children.end(),
                                 [](QWidget *child) { return child->inherits("QWebEngineView"); });
        };
        QCOMPARE(engineViews(), 0);
        view.load(QUrl(m_bench.server.url("mall/index.html")));
        QVERIFY(view.engineView());
        QCOMPARE(engineViews(), 1);
    }

    void rulesPageLoadsItsAddress_data()
    {
        QTest::addColumn<QString>("hasPub");
        QTest::addColumn<QString>("query");

        // hasPub "1" gives hasPub=1 and an empty value gives hasPub=0. A value holding & and = is
        // percent-encoded into hasPub, so the query keeps exactly userType=1 and hasPub.
        QTest::newRow("club member") << "1" << "userType=1&hasPub=1";
        QTest::newRow("not known yet") << "" << "userType=1&hasPub=0";
        QTest::newRow("flag that tries to add a parameter") << "1&userType=0" << "userType=1&hasPub=1%26userType%3D0";
    }

    void rulesPageLoadsItsAddress()
    {
        QFETCH(QString, hasPub);
        QFETCH(QString, query);
        auto *rules = new GlodRuleViewController;
        rules->setHasPub(hasPub);
        m_bench.push(rules);
        QCOMPARE(rules->title(), QStringLiteral("金币规则"));
        // The spy is attached right after the push. The query is checked at once, then the test
        // waits up to 20 s for one successful load, and the server must record the same encoded
        // query.
        QSignalSpy loaded(rules->glodWebView(), &WebView::loadFinished);
        QCOMPARE(rules->glodWebView()->requestedUrl().query(QUrl::FullyEncoded), query);
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 20000);
        QCOMPARE(loaded.first().first().toBool(), true);
        QCOMPARE(m_bench.server.requests(kRules).last().query.toString(QUrl::FullyEncoded), query);
    }

    void rankingHeadOpensTheRules()
    {
        auto *ranking = new RankingViewController;
        // hasPub arrives as the number 1 in the integral info; the rules screen pushed by the
        // button holds it as the string "1".
        ranking->setIntegralInfo(Record(QJsonObject{{"hasPub", 1}}));
        m_bench.push(ranking);
        ranking->headView()->findChild<QPushButton *>("btnMoreGlod")->click();
        auto *rules = qobject_cast<GlodRuleViewController *>(m_bench.root->top());
        QVERIFY(rules);
        QCOMPARE(rules->hasPub(), QStringLiteral("1"));
        QTRY_COMPARE_WITH_TIMEOUT(m_bench.server.requestCount(kRules), 1, 20000);
    }

    void mallOpensTheAddressTheServerGives()
    {
        // The server answers with the mall address as a string; the screen must open exactly that
        // address, query included, and the page request must carry sign=x.
        const QString mall = m_bench.server.url("mall/index.html") + QStringLiteral("?uid=u1&sign=x");
        m_bench.server.setReply(kMallAddress, FakeReply::envelope(QJsonValue(mall)));
        auto *centre = m_bench.push(new PersonalCenterViewController);
        centre->headView()->findChild<QPushButton *>("btnLottery")->click();
        // The new screen appears only after the mall address has been fetched, so the test polls
        // for a change of top screen.
        QTRY_VERIFY(m_bench.root->top() != centre);
        auto *shown = qobject_cast<WebPageController *>(m_bench.root->top());
        QVERIFY(shown);
        QCOMPARE(shown->title(), QStringLiteral("金币商城"));
        QCOMPARE(shown->webView()->requestedUrl(), QUrl(mall));
        QTRY_COMPARE_WITH_TIMEOUT(m_bench.server.requestCount("mall/index.html"), 1, 20000);
        QCOMPARE(m_bench.server.requests("mall/index.html").first().field("sign"), QStringLiteral("x"));
    }

private:
    TestHome m_home;
    AccountBench m_bench;
};

// The web engine shares its OpenGL contexts, which must be asked for before the application exists.
int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestWebPageController test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webpagecontroller.moc"
