#include "core/ClassMode.h"
#include "core/ResourceDownload.h"
#include "core/SceneNames.h"
#include "platform/SceneFactory.h"
#include "platform/AlertPopup.h"
#include "platform/FileCache.h"
#include "platform/TipsCenter.h"
#include "support/TestDocuments.h"
#include "support/TestHome.h"
#include "views/classroom/ClassroomBench.h"
#include "views/liveclass/OnListenBoard.h"
#include "views/liveclass/PaintView.h"
#include "views/liveclass/SocketData.h"
#include "widgets/BaseButton.h"

#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QTest>

namespace {

const QString kCourseware = QStringLiteral("files/courseware.pdf");
const QColor kPageColors[] = {QColor(40, 120, 200), QColor(250, 230, 120), QColor(120, 200, 120)};

bool near(const QColor &seen, const QColor &expected)
{
    return std::abs(seen.red() - expected.red()) <= 6 && std::abs(seen.green() - expected.green()) <= 6
           && std::abs(seen.blue() - expected.blue()) <= 6;
}

// The teacher's line in the teacher's 1024 × 630 board, from corner to corner.
QJsonObject line(int color, int width, const QString &mode = QStringLiteral("default_line"))
{
    return {{"action", 5}, {"viewWidth", 1024}, {"viewHeight", 630},
            {"trajectory", QJsonObject{{"colorHex", color}, {"lineMode", mode}, {"trajectoryWidth", width},
                                       {"serPointFs", QJsonArray{"{0, 0}", "{1024, 630}"}}}}};
}

} // namespace

// The live class as the student follows it: the pushed courseware fetched once and reopened from the
// cache, the teacher's page and drawing over it, help and snapshots.
class TestOnListenBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_bench.isReady());
        m_bench.server.setReply(ClassroomBench::path(OnListenBoard::kHelpPath), FakeReply::envelope(QJsonValue()));
        Record socket;
        socket.set("courseSchedId", "CS-42");
        socket.set("courseId", "C1");
        SocketData::sharedInstance().setDictSocket(socket);
    }

    void init()
    {
        ClassMode::shared() = ClassMode();
        m_bench.server.setReply(kCourseware, TestDocuments::reply(TestDocuments::solidPages(
                                                  {kPageColors[0], kPageColors[1], kPageColors[2]})));
    }

    void cleanup()
    {
        while (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        m_bench.root->popToFirst(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TipsCenter::instance().dismissTips();
        QDir(FileCache::instance().folder()).removeRecursively();
        m_bench.server.clearRequests();
    }

    // Fetched under the loading tip, opened at page 1; no drawing until a push finds the document.
    void anUncachedDocumentIsFetchedAndOpensAtPageOne()
    {
        OnListenBoard *board = open(resource(3, line(5, 4)));
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("正在加载"));
        QVERIFY(!board->viewer());
        QTRY_VERIFY(board->viewer());
        QCOMPARE(board->viewer()->currentPage(), 1);
        QVERIFY(!TipsCenter::instance().isShowing());
        QVERIFY(!board->paintCtrl());
        QCOMPARE(m_bench.server.requestCount(kCourseware), 1);

        // The next push reopens nothing: it jumps to its page and draws.
        push(board, resource(2, line(5, 4)));
        QCOMPARE(m_bench.server.requestCount(kCourseware), 1);
        QVERIFY(board->paintCtrl());
        QCOMPARE(board->paintCtrl()->parentWidget(), board->viewer());
        QCOMPARE(board->paintCtrl()->paintView()->myallline().size(), 1);
        QCOMPARE(board->viewer()->currentPage(), 1);
        Clock::advance(OnListenBoard::kPageJumpMs);
        QCOMPARE(board->viewer()->currentPage(), 2);
    }

    // Each push's page comes 0.5 s after it, in push order, however close the pushes.
    void pagesFollowThePushesInOrder()
    {
        OnListenBoard *board = openCached(resource(1));
        push(board, resource(2));
        Clock::advance(200);
        push(board, resource(3));
        Clock::advance(299);
        QCOMPARE(board->viewer()->currentPage(), 1);
        Clock::advance(1);
        QCOMPARE(board->viewer()->currentPage(), 2);
        Clock::advance(200);
        QCOMPARE(board->viewer()->currentPage(), 3);
        // A page the document does not have leaves the page shown.
        push(board, resource(9));
        Clock::advance(OnListenBoard::kPageJumpMs);
        QCOMPARE(board->viewer()->currentPage(), 3);
        QCOMPARE(m_bench.server.requestCount(kCourseware), 0);
    }

    // The teacher's drawing over the page, in pixels: a red line, the eraser showing the page beneath,
    // undo bringing the line back, and the next page without it.
    void theDrawingLiesOverThePage()
    {
        OnListenBoard *board = openCached(resource(1));
        // The teacher's corner-to-corner line crosses x 160 at y 226.8 on this screen.
        const QPoint probe(160, 227);
        push(board, resource(2, line(5, 4)));
        Clock::advance(OnListenBoard::kPageJumpMs);
        QVERIFY(near(pixel(board, probe), Qt::red));
        push(board, resource(2, line(6, 4, QStringLiteral("erase_line"))));
        QVERIFY(near(pixel(board, probe), kPageColors[1]));
        push(board, resource(2, QJsonObject{{"action", 1}}));
        QVERIFY(near(pixel(board, probe), Qt::red));
        QCOMPARE(board->paintCtrl()->paintView()->myallline().size(), 1);
        push(board, resource(3));
        Clock::advance(OnListenBoard::kPageJumpMs);
        QVERIFY(board->paintCtrl()->paintView()->myallline().isEmpty());
        QVERIFY(near(pixel(board, probe), kPageColors[2]));
    }

    void theDrawingStartsAfreshOnEachAppearanceAndPage()
    {
        OnListenBoard *board = openCached(resource(1, line(5, 4)));
        // Right after the screen came to the front, the first push clears the page it is for.
        push(board, resource(1, line(3, 2)));
        QCOMPARE(board->paintCtrl()->paintView()->myallline().size(), 1);
        push(board, resource(1, line(2, 2)));
        QCOMPARE(board->paintCtrl()->paintView()->myallline().size(), 2);
        board->sendEvent(Screen::WILL_APPEAR);
        QCOMPARE(board->lastPage(), 0);
        push(board, resource(1, line(4, 2)));
        QCOMPARE(board->paintCtrl()->paintView()->myallline().size(), 1);
        // "" is nothing to show: not even the drawing changes.
        Record nothing;
        nothing.set("resExtName", "");
        nothing.set("pageNo", 2);
        push(board, nothing);
        QCOMPARE(board->paintCtrl()->paintView()->myallline().size(), 1);
        QCOMPARE(board->lastPage(), 1);
    }

    void videoAndSoundPointToTheBigScreen_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::newRow("video") << "mp4";
        QTest::newRow("sound") << "mp3";
    }

    void videoAndSoundPointToTheBigScreen()
    {
        QFETCH(QString, extension);
        OnListenBoard *board = openCached(resource(2));
        Clock::advance(OnListenBoard::kPageJumpMs);
        Record played;
        played.set("resExtName", extension);
        played.set("playUrlIos", m_bench.server.url("files/clip." + extension));
        push(board, played);
        QVERIFY(AlertPopup::current());
        QCOMPARE(AlertPopup::current()->message(), QStringLiteral("请看大屏幕"));
        QCOMPARE(AlertPopup::current()->buttonTitles(), QStringList{QStringLiteral("确定")});
        QVERIFY(board->viBottom()->isHidden());
        QCOMPARE(board->viewer()->currentPage(), 2);
        QCOMPARE(m_bench.server.requests().size(), 0);
        AlertPopup::current()->answer(0);
        push(board, resource(3));
        QVERIFY(!board->viBottom()->isHidden());
    }

    // A download that is not a PDF does not stay in the cache: the next push fetches it again.
    void aDownloadThatIsNotAPdfIsEvicted()
    {
        m_bench.server.setReply(kCourseware, TestDocuments::reply("<html>维护中</html>", "text/html"));
        OnListenBoard *board = open(resource(1));
        QTRY_VERIFY(!TipsCenter::instance().isShowing());
        ClassroomBench::waitForReplies(board->resourceDownload());
        QVERIFY(!FileCache::instance().has(ResourceDownload::cacheKey(url())));
        QVERIFY(!board->viewer());
        QVERIFY(board->resourceStr().isEmpty());

        m_bench.server.setReply(kCourseware, TestDocuments::reply(TestDocuments::solidPages({kPageColors[0]})));
        push(board, resource(1));
        QTRY_VERIFY(board->viewer());
        QCOMPARE(m_bench.server.requestCount(kCourseware), 2);
        QCOMPARE(board->viewer()->currentPage(), 1);
    }

    void helpRequestAndItsReplies_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("tip");

        QTest::newRow("sent") << FakeReply::envelope(QJsonValue()) << QStringLiteral("提交成功") << QString();
        QTest::newRow("nothing to say") << FakeReply::failure(2, QStringLiteral("无")) << QString() << QString();
        QTest::newRow("refused") << FakeReply::failure(1, QStringLiteral("老师暂时无法回应")) << QString()
                                 << QStringLiteral("老师暂时无法回应");
        QTest::newRow("network down") << FakeReply::dropped() << QStringLiteral("网络不给力，请检查网络") << QString();
    }

    void helpRequestAndItsReplies()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, alert);
        QFETCH(QString, tip);
        const QString path = ClassroomBench::path(OnListenBoard::kHelpPath);
        m_bench.server.setReply(path, reply);
        OnListenBoard *board = openCached(resource(1));
        QTest::mouseClick(board->questionButton(), Qt::LeftButton);
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("正在提交"));
        ClassroomBench::waitForReplies(board);

        const RecordedRequest sent = m_bench.server.requests(path).constLast();
        QCOMPARE(sent.form, (QList<QPair<QString, QString>>{{"id", "1024"}, {"courseSchedId", "CS-42"}}));
        QCOMPARE(sent.header("sessionId"), QByteArray("SESSION-1"));
        QCOMPARE(AlertPopup::current() ? AlertPopup::current()->message() : QString(), alert);
        QCOMPARE(TipsCenter::instance().currentText(), tip);
    }

    // The snapshot is the page with the drawing on it, at scale 1, with the push it shows.
    void aSnapshotReachesTheNote()
    {
        OnListenBoard *board = openCached(resource(1, line(5, 4)));
        QTest::mouseClick(board->snapshotButton(), Qt::LeftButton);
        Screen *note = m_bench.root->top();
        QCOMPARE(note->metaObject()->className(), "AddClipNoteBoard");
        const QImage image = note->property("screenImage").value<QImage>();
        QCOMPARE(image.size(), board->viResource()->size());
        QVERIFY(near(image.pixelColor(160, 227), Qt::red));
        QVERIFY(near(image.pixelColor(20, 300), kPageColors[0]));
        const QLabel *shown = note->findChild<QLabel *>("screenImage");
        QVERIFY(shown && !shown->pixmap().isNull());
        QVERIFY(note->property("dictCourse").value<Record>().sameAs(board->dictMessage()));
        QVERIFY(ClassMode::shared().isScreenShots);
        // Closing the note reopens the document at the page of the last push.
        board->dictMessage().set("pageNo", 3);
        const QPointer<PdfPageView> before = board->viewer();
        m_bench.root->pop(false);
        QVERIFY(ClassMode::shared().isPush);
        QVERIFY(board->viewer() && !before);
        QCOMPARE(board->viewer()->currentPage(), 3);
        QVERIFY(board->paintCtrl()->parentWidget() != board->viewer());
    }

    void aSnapshotWithoutADocumentHasNoImage()
    {
        open(resource(1));
        OnListenBoard *board = qobject_cast<OnListenBoard *>(m_bench.root->top());
        QTest::mouseClick(board->snapshotButton(), Qt::LeftButton);
        QVERIFY(m_bench.root->top()->property("screenImage").value<QImage>().isNull());
    }

private:
    QString url() const { return m_bench.server.url(kCourseware); }

    Record resource(int page, const QJsonObject &drawing = {}) const
    {
        Record pushed;
        pushed.set("resExtName", "pdf");
        pushed.set("playUrlIos", url());
        pushed.set("pageNo", QString::number(page));
        if (!drawing.isEmpty())
            pushed.setValue("INFO", drawing);
        return pushed;
    }

    // As the dispatch opens the screen at a class start.
    OnListenBoard *open(const Record &pushed)
    {
        auto *board = SceneFactory::make<OnListenBoard>(SceneFactory::kMain, SceneNames::OnListenBoard);
        board->setOnListen(true);
        board->setDictMessage(pushed);
        ClassMode::shared().isOnClassMode = true;
        m_bench.root->push(board, false);
        return board;
    }

    // Opened with the document already in the cache, at the page of the push.
    OnListenBoard *openCached(const Record &pushed)
    {
        FileCache::instance().write(ResourceDownload::cacheKey(url()),
                                    TestDocuments::solidPages({kPageColors[0], kPageColors[1], kPageColors[2]}));
        OnListenBoard *board = open(pushed);
        Clock::advance(OnListenBoard::kPageJumpMs);
        return board;
    }

    // As the dispatch hands a later push to the open screen.
    static void push(OnListenBoard *board, const Record &pushed) { board->showResource(pushed); }

    static QColor pixel(OnListenBoard *board, const QPoint &at)
    {
        return board->viResource()->grab().toImage().pixelColor(at);
    }

    TestHome m_home;
    ClassroomBench m_bench;
};

QTEST_MAIN(TestOnListenBoard)
#include "tst_onlistenboard.moc"
