/*
 * A Qt Test suite for the notices tab. open() makes a NotesBoard through SceneFactory, pushes it
 * on the bench root and waits for its first page, keeping it in a QPointer so cleanup() can delete
 * it. The fake server's list replies are set or queued per test. With them the tests check a
 * card's geometry against its text lines, the client-side raise of a notice's reader count, how
 * the detail board's address encodes the id, which URL schemes the detail page loads, and paging
 * through the shared pager with its failures, empty pages and refreshes.
 */
#include "core/SceneNames.h"
#include "platform/AlertPopup.h"
#include "platform/SceneFactory.h"
#include "platform/TextLabel.h"
#include "platform/TipsCenter.h"
#include "platform/WebView.h"
#include "support/TestHome.h"
#include "views/classroom/ClassroomBench.h"
#include "views/social/NotesBoard.h"
#include "views/social/NotesCell.h"
#include "views/social/NotesDetailBoard.h"
#include "widgets/ListPager.h"

#include <QFontMetrics>
#include <QJsonArray>
#include <QTest>
#include <QUrlQuery>

namespace {

const QString kList = ClassroomBench::path(NotesBoard::kListPath);

// visitCount is a QJsonValue so rows can give it as a number or as text. The number 7 is the
// default.
QJsonObject notice(const QString &id, const QString &title = QStringLiteral("期末考试安排"),
                   const QString &description = QStringLiteral("请各位同学按时参加考试。"),
                   const QJsonValue &visitCount = 7)
{
    return QJsonObject{{"id", id}, {"title", title}, {"description", description}, {"createDate", "2026-12-01"},
                       {"visitCount", visitCount}, {"academySign", QStringLiteral("教务处")}};
}

// count notices with ids from..from+count-1.
QJsonArray page(int from, int count)
{
    // Ids are "N" plus the index. For example, page(10, 5) gives N10 to N14.
    QJsonArray notices;
    for (int i = from; i < from + count; ++i)
        notices.append(notice(QStringLiteral("N%1").arg(i)));
    return notices;
}

// The pageOffset of each list request, in the order sent, so the pager's retries and skips show up
// in one list.
QStringList askedOffsets(const FakeHttpServer &server)
{
    QStringList offsets;
    for (const RecordedRequest &r : server.requests(kList))
        offsets << r.field(QStringLiteral("pageOffset"));
    return offsets;
}

// A text that takes just the given number of lines at the card's text width: one character onto the last.
QString wrapping(int lines, const QFont &font)
{
    // Zero lines gives an empty text, as for a notice with no summary.
    if (lines == 0)
        return {};
    // One short of what fits, whichever way the layout rounds the advances.
    const int perLine = int(NotesCell::kTextWidth / QFontMetricsF(font).horizontalAdvance(QChar(u'通'))) - 1;
    // It fills lines - 1 lines and puts one character on the last. Three lines at 19 per line is
    // 39 characters.
    return QString(perLine * (lines - 1) + 1, QChar(u'通'));
}

int lines(int textHeight, const QFont &font)
{
    // Converts a label height to a line count by rounding, so a few pixels of padding do not
    // change the count.
    return qRound(double(textHeight) / QFontMetrics(font).lineSpacing());
}

} // namespace

// The notices tab: its pages through the shared pager, its cards' heights, a notice's reader count
// raised by the client alone, and the notice page's address.
class TestNotesBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_bench.isReady());
        WebView::setEngineHeld(true);
    }

    void cleanup()
    {
        if (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        m_bench.root->popToFirst(false);
        // The QPointer is null if the board is already gone, and deleting null does nothing.
        delete m_board;
        m_bench.server.clearRequests();
        TipsCenter::instance().dismissTips();
    }

    void cardIsAsTallAsItsTexts_data()
    {
        QTest::addColumn<int>("titleLines");
        QTest::addColumn<int>("descriptionLines");
        QTest::newRow("one line each") << 1 << 1;
        QTest::newRow("long title") << 3 << 1;
        QTest::newRow("long summary") << 1 << 4;
        QTest::newRow("no summary") << 1 << 0;
    }

    void cardIsAsTallAsItsTexts()
    {
        QFETCH(int, titleLines);
        QFETCH(int, descriptionLines);
        const QString title = wrapping(titleLines, NotesCell::titleFont());
        const QString description = wrapping(descriptionLines, NotesCell::contentFont());
        // One notice, whose title and summary wrap to the row's line counts.
        m_bench.server.setReply(kList, FakeReply::envelope(QJsonArray{notice("N1", title, description)}));
        NotesBoard *board = open();
        QCOMPARE(board->table()->rowCount(), 1);

        auto *cell = qobject_cast<NotesCell *>(board->table()->rowWidget(0));
        QVERIFY(cell);
        const int titleHeight = cell->title()->height();
        const int contentHeight = cell->content()->height();
        QCOMPARE(lines(titleHeight, NotesCell::titleFont()), titleLines);
        QCOMPARE(lines(contentHeight, NotesCell::contentFont()), descriptionLines);
        // For example, with a title of 20 and content of 36, the row and the record's "height"
        // must both be 136.
        const int height = titleHeight + contentHeight + 80;
        QCOMPARE(board->table()->rowRect(0).height(), height);
        QCOMPARE(board->arrayNotes().at(0).number("height"), double(height));
        // The card under the date holds both texts at 286 points.
        QCOMPARE(cell->bg()->geometry(), QRect(9, 50, 302, height - 55));
        QCOMPARE(cell->title()->geometry(), QRect(8, 8, 286, titleHeight));
        // The summary starts 5 below the title's bottom.
        QCOMPARE(cell->content()->geometry().top(), 8 + titleHeight + 5);
        QVERIFY(cell->content()->geometry().bottom() < cell->bg()->height());
        QCOMPARE(cell->source()->text(), QStringLiteral("教务处"));
        QCOMPARE(cell->time()->text(), QStringLiteral("2026-12-01"));
    }

    // Every opening counts one reader more on the card, whatever form the count came in; the service
    // hears nothing of it.
    void eachOpeningCountsOneReaderUnrequested_data()
    {
        QTest::addColumn<QJsonValue>("visitCount");
        QTest::addColumn<QStringList>("shown");
        // A numeric 7 and a text "41" both count up. A missing count shows empty, then 1, then 2.
        QTest::newRow("number") << QJsonValue(7) << QStringList{"7", "8", "9"};
        QTest::newRow("text") << QJsonValue("41") << QStringList{"41", "42", "43"};
        QTest::newRow("missing") << QJsonValue() << QStringList{"", "1", "2"};
    }

    void eachOpeningCountsOneReaderUnrequested()
    {
        QFETCH(QJsonValue, visitCount);
        QFETCH(QStringList, shown);
        QJsonObject second = notice("N2", QStringLiteral("讲座"), QStringLiteral("周五下午"), visitCount);
        // A null value stands for a missing count, so the key is removed instead of sent as null.
        if (visitCount.isNull())
            second.remove("visitCount");
        m_bench.server.setReply(kList, FakeReply::envelope(QJsonArray{notice("N1"), second}));
        NotesBoard *board = open();
        const auto countShown = [&] {
            return qobject_cast<NotesCell *>(board->table()->rowWidget(1))->count()->text();
        };
        QCOMPARE(countShown(), shown.at(0));

        for (int opening = 1; opening <= 2; ++opening) {
            board->table()->selectRow(1);
            // A request is its responder's child from the moment it is made.
            QVERIFY(board->findChildren<HttpRequest *>().isEmpty());
            auto *detail = qobject_cast<NotesDetailBoard *>(m_bench.root->top());
            QVERIFY(detail);
            QCOMPARE(detail->strId(), QStringLiteral("N2"));
            QCOMPARE(detail->title(), QStringLiteral("详情"));
            // Popping returns to the same board, whose second card must already show the raised
            // count.
            m_bench.root->pop(false);
            QCOMPARE(m_bench.root->top(), board);
            QCOMPARE(countShown(), shown.at(opening));
        }
        QCOMPARE(board->arrayNotes().at(1).text("visitCount"), shown.at(2));
        // Only the opened notice's count changes.
        QCOMPARE(board->arrayNotes().at(0).text("visitCount"), QStringLiteral("7"));
        // The one list request from open() is the only request made.
        QCOMPARE(m_bench.server.requests().size(), 1);
    }

    // The id is one query value: a raw '&' would start another field and a raw '#' end the query.
    void detailAddressKeepsTheIdWhole()
    {
        // The id holds '&', '=' and '#', which would break the query if sent raw.
        const QString id = QStringLiteral("7&id=9#top");
        auto *detail = SceneFactory::pushOnRoot(SceneNames::NotesDetailBoard, {{"strId", id}}, false);
        QVERIFY(qobject_cast<NotesDetailBoard *>(detail));
        const QUrl url = static_cast<NotesDetailBoard *>(detail)->webView()->requestedUrl();
        QCOMPARE(url.adjusted(QUrl::RemoveQuery),
                 QUrl(m_bench.server.url(ClassroomBench::path(NotesDetailBoard::kDetailPath))));
        // Each special character is percent-encoded inside the single id value.
        QCOMPARE(url.query(QUrl::FullyEncoded), QStringLiteral("id=7%26id%3D9%23top"));
        QVERIFY(!url.hasFragment());
        // Decoding the query gives back exactly one id, equal to the original.
        QCOMPARE(QUrlQuery(url).allQueryItemValues("id", QUrl::FullyDecoded), QStringList{id});
        // The web view fills the 320 by 568 screen below 64 points of navigation.
        QCOMPARE(static_cast<NotesDetailBoard *>(detail)->webView()->geometry(), QRect(0, 0, 320, 568 - 64));
    }

    void detailPageOpensWebPagesOnly_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("http") << "http://school.example/notice.html" << true;
        QTest::newRow("https") << "https://school.example/a?id=1" << true;
        // Only http and https are loaded. The client's own scheme, file, javascript and mailto are
        // all refused.
        QTest::newRow("client's own scheme") << "veltis://exam?action=saveResult" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("mail") << "mailto:office@school.example" << false;
    }

    void detailPageOpensWebPagesOnly()
    {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        QCOMPARE(NotesDetailBoard::acceptsLoad(QUrl(address)), accepted);
    }

    void firstPageAsksAsTheServiceExpects()
    {
        m_bench.server.setReply(kList, FakeReply::envelope(page(0, 10)));
        NotesBoard *board = open();
        const auto sent = m_bench.server.requests(kList);
        QCOMPARE(sent.size(), 1);
        // The first page's fields, in order. pageOffset is among them, but its value is not
        // checked here.
        QCOMPARE(sent.first().fieldNames(), (QStringList{"id", "pageOffset", "pageSize"}));
        QCOMPARE(sent.first().field("id"), QStringLiteral("1024"));
        QCOMPARE(sent.first().field("pageSize"), QStringLiteral("10"));
        QCOMPARE(sent.first().header("sessionId"), QByteArray("SESSION-1"));
        QCOMPARE(board->title(), QStringLiteral("通知"));
        QCOMPARE(board->navItems().rightImage, QStringLiteral("navi_list1"));
        // The table fills the screen between 64 points above and 50 below.
        QCOMPARE(board->table()->geometry(), QRect(0, 0, 320, 568 - 50 - 64));
        QCOMPARE(board->table()->rowCount(), 10);
        QCOMPARE(TipsCenter::instance().currentText(), QString());
    }

    // Further pages: one that fails is asked again; one with nothing (empty, or STATUS 2) says so and
    // counts as read, so the next asks ten further; a refresh puts the first page back alone.
    void furtherPagesThroughThePager_data()
    {
        QTest::addColumn<FakeReply>("endReply");
        QTest::newRow("empty page") << FakeReply::envelope(QJsonArray());
        QTest::newRow("STATUS 2") << FakeReply::failure(2, QString());
    }

    void furtherPagesThroughThePager()
    {
        QFETCH(FakeReply, endReply);
        FakeHttpServer &server = m_bench.server;
        // The replies are consumed in order. First page, a failure, five notices, the row's empty
        // answer, and three notices for the refresh.
        server.enqueueReply(kList, FakeReply::envelope(page(0, 10)));
        server.enqueueReply(kList, FakeReply::httpStatus(500));
        server.enqueueReply(kList, FakeReply::envelope(page(10, 5)));
        server.enqueueReply(kList, endReply);
        server.enqueueReply(kList, FakeReply::envelope(page(100, 3)));
        NotesBoard *board = open();

        board->more();
        ClassroomBench::waitForReplies(board);
        QCOMPARE(board->table()->rowCount(), 10);
        // The failed page leaves the offset at 0, and the network alert has to be answered before
        // the retry.
        QCOMPARE(board->pageOffset(), 0);
        QCOMPARE(AlertPopup::current() ? AlertPopup::current()->message() : QString(), kNetworkAlertText);
        AlertPopup::current()->answer(0);

        board->more();
        ClassroomBench::waitForReplies(board);
        QCOMPARE(board->table()->rowCount(), 15);
        // The five added rows are N10 to N14, so the last row is N14.
        QCOMPARE(board->arrayNotes().at(14).text("id"), QStringLiteral("N14"));

        board->more();
        ClassroomBench::waitForReplies(board);
        QCOMPARE(board->table()->rowCount(), 15);
        QCOMPARE(TipsCenter::instance().currentText(), kNothingFoundText);
        // The empty answer still moved the offset from 10 to 20.
        QCOMPARE(board->pageOffset(), 20);

        board->refresh();
        ClassroomBench::waitForReplies(board);
        // The offsets show the retried 10, the skip to 20 and the refresh back to 0.
        QCOMPARE(askedOffsets(server), (QStringList{"0", "10", "10", "20", "0"}));
        // The refresh replaces all 15 rows with its three, N100 to N102.
        QCOMPARE(board->table()->rowCount(), 3);
        QCOMPARE(board->arrayNotes().at(0).text("id"), QStringLiteral("N100"));
        QVERIFY(!board->table()->isLoadingMore());
        QVERIFY(!board->table()->isRefreshing());
    }

    void emptyFirstPageEmptiesTheList()
    {
        m_bench.server.enqueueReply(kList, FakeReply::envelope(page(0, 4)));
        m_bench.server.enqueueReply(kList, FakeReply::envelope(QJsonArray()));
        NotesBoard *board = open();
        QCOMPARE(board->table()->rowCount(), 4);
        board->refresh();
        ClassroomBench::waitForReplies(board);
        // Here an empty first page from a refresh empties the list.
        QCOMPARE(board->table()->rowCount(), 0);
        QCOMPARE(TipsCenter::instance().currentText(), kNothingFoundText);
    }

    void refusedPageShowsNothing()
    {
        // STATUS 1 on the first page leaves the table empty with no alert and no tip.
        m_bench.server.setReply(kList, FakeReply::failure(1, QStringLiteral("出错")));
        NotesBoard *board = open();
        QCOMPARE(board->table()->rowCount(), 0);
        QVERIFY(!AlertPopup::current());
        QCOMPARE(TipsCenter::instance().currentText(), QString());
    }

private:
    NotesBoard *open()
    {
        m_board = SceneFactory::make<NotesBoard>(SceneFactory::kCode, SceneNames::NotesBoard);
        // QVERIFY cannot be used in a function that returns a value, so this check is a Q_ASSERT.
        Q_ASSERT(m_board);
        m_bench.root->push(m_board, false);
        // Waiting here means every caller gets a board with its first page already applied.
        ClassroomBench::waitForReplies(m_board);
        return m_board;
    }

    TestHome m_home;
    ClassroomBench m_bench;
    // A QPointer so cleanup() can tell whether the board was already deleted.
    QPointer<NotesBoard> m_board;
};

QTEST_MAIN(TestNotesBoard)
#include "tst_notesboard.moc"
