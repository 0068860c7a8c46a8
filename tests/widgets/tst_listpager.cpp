/*
 * Checks ListPager over a ListView with a page size of 10. The pager's request function posts
 * "page" with a pageOffset field to a local HTTP server. The owner's handleRequest passes each
 * finished request to pager.finish and records the offset handed back, or -1 when the reply is
 * dropped. The tests cover offsets advancing by the page size, retrying a failed further page, a
 * refresh overtaking a further page in flight, and loadMore being ignored while a refresh runs.
 */
#include "platform/HttpRequest.h"
#include "platform/ListView.h"
#include "widgets/ListPager.h"

#include "support/FakeHttpServer.h"
#include "support/TestHome.h"

#include <QJsonArray>
#include <QTest>

namespace {

// Asks pages of "page" and records, for each final reply, the offset the pager hands back (-1: dropped).
class PageOwner : public QObject, public RequestResponder
{
public:
    PageOwner(FakeHttpServer &server, ListView *list)
        : pager(list, 10, [this, &server](int offset) -> HttpRequest & {
              HttpRequest *request = HttpRequest::post(this, server.url(QStringLiteral("page")));
              request->param(QStringLiteral("pageOffset"), offset);
              request->send();
              return *request;
          }, this)
    {
    }

    void handleRequest(HttpRequest &request) override
    {
        // Only a succeeded or failed request reaches finish, so applied gains exactly one entry
        // per reply.
        if (request.state() != HttpRequest::State::Succeeded && request.state() != HttpRequest::State::Failed)
            return;
        const std::optional<int> offset = pager.finish(request, request.failed());
        applied.append(offset.value_or(-1));
    }

    ListPager pager;
    QList<int> applied;
};

} // namespace

class TestListPager : public QObject
{
    Q_OBJECT

    TestHome m_home;

private slots:
    void pagesAdvanceByThePageSize()
    {
        FakeHttpServer server;
        QVERIFY(server.start());
        // Every "page" request gets the same empty-list envelope.
        server.setReply(QStringLiteral("page"), FakeReply::envelope(QJsonArray()));
        ListView list;
        PageOwner owner(server, &list);

        owner.pager.refresh();
        QTRY_COMPARE(owner.applied.size(), 1);
        owner.pager.loadMore();
        QTRY_COMPARE(owner.applied.size(), 2);
        owner.pager.loadMore();
        QTRY_COMPARE(owner.applied.size(), 3);

        // Refresh asks for offset 0, and each loadMore asks one page of 10 further.
        QCOMPARE(owner.applied, (QList<int>{0, 10, 20}));
        QStringList asked;
        for (const RecordedRequest &r : server.requests(QStringLiteral("page")))
            asked << r.field(QStringLiteral("pageOffset"));
        // The server saw the same offsets, 0, 10 and 20, as form fields.
        QCOMPARE(asked, (QStringList{"0", "10", "20"}));
        QVERIFY(!list.isRefreshing());
        QVERIFY(!list.isLoadingMore());
    }

    // A failed further page is asked again rather than skipped.
    void aFailedPageIsAskedAgain()
    {
        FakeHttpServer server;
        QVERIFY(server.start());
        // Queued replies are served in order before the fixed one: the refresh succeeds, the first
        // loadMore gets a 500 and later requests succeed.
        server.enqueueReply(QStringLiteral("page"), FakeReply::envelope(QJsonArray()));
        server.enqueueReply(QStringLiteral("page"), FakeReply::httpStatus(500));
        server.setReply(QStringLiteral("page"), FakeReply::envelope(QJsonArray()));
        ListView list;
        PageOwner owner(server, &list);

        owner.pager.refresh();
        QTRY_COMPARE(owner.applied.size(), 1);
        owner.pager.loadMore();
        QTRY_COMPARE(owner.applied.size(), 2);
        // After the failure the offset stays 0, so the next loadMore asks for 10 again.
        QCOMPARE(owner.pager.pageOffset(), 0);
        owner.pager.loadMore();
        QTRY_COMPARE(owner.applied.size(), 3);
        QCOMPARE(server.requests(QStringLiteral("page")).last().field(QStringLiteral("pageOffset")), QStringLiteral("10"));
        QCOMPARE(owner.pager.pageOffset(), 10);
    }

    // A further page still on the way when the list is refreshed would land on the new first page.
    void aRefreshOvertakesAPageOnTheWay()
    {
        FakeHttpServer server;
        QVERIFY(server.start());
        // Only the offset-10 reply is delayed by 300 ms, which lets the second refresh finish
        // first.
        server.setHandler(QStringLiteral("page"), [](const RecordedRequest &r) {
            FakeReply reply = FakeReply::envelope(QJsonArray());
            if (r.field(QStringLiteral("pageOffset")) == QLatin1String("10"))
                reply.delayed(300);
            return reply;
        });
        ListView list;
        PageOwner owner(server, &list);
        owner.pager.refresh();
        QTRY_COMPARE(owner.applied.size(), 1);

        owner.pager.loadMore();
        QTRY_COMPARE(server.requestCount(QStringLiteral("page")), 2);
        owner.pager.refresh();
        QTRY_COMPARE(owner.applied.size(), 3);
        // The two refreshes hand back 0 each. The late page-10 reply is dropped (-1), so its items
        // never reach the new first page.
        QCOMPARE(owner.applied, (QList<int>{0, 0, -1}));
        QCOMPARE(owner.pager.pageOffset(), 0);
    }

    void noFurtherPageWhileRefreshing()
    {
        FakeHttpServer server;
        QVERIFY(server.start());
        // Every reply is delayed by 200 ms, so loadMore falls inside the refresh; the server sees
        // one request and the offset stays 0.
        server.setReply(QStringLiteral("page"), FakeReply::envelope(QJsonArray()).delayed(200));
        ListView list;
        PageOwner owner(server, &list);
        owner.pager.refresh();
        owner.pager.loadMore();
        QTRY_COMPARE(owner.applied.size(), 1);
        QCOMPARE(server.requestCount(QStringLiteral("page")), 1);
        QCOMPARE(owner.pager.pageOffset(), 0);
    }
};

QTEST_MAIN(TestListPager)
#include "tst_listpager.moc"
