/*
 * Tests one row of the resources popup, placed in a SignalRecorder owner that records the name and
 * object of every signal the row sends. Each test binds a resource record and its flags, taps the
 * row, and checks the title, icon and status labels, the cache folder and the requests that reach
 * the fake server. A tapped handout that is not cached is downloaded from its resUrl, written to
 * the file cache under the row title, and reported to the credits path. A video or a cached
 * handout sends a signal to the owner instead. Cleanup deletes the owner together with its row,
 * waits out any credits report, and empties the cache and the stored teachers record.
 */
#include "core/CourseRecords.h"
#include "core/SessionRecords.h"
#include "platform/AlertPopup.h"
#include "platform/FileCache.h"
#include "platform/HttpClient.h"
#include "platform/TextLabel.h"
#include "platform/UserDefaults.h"
#include "support/SignalRecorder.h"
#include "support/TestDocuments.h"
#include "support/TestHome.h"
#include "views/classroom/ClassroomBench.h"
#include "views/classroom/DownloadPopupCell.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

namespace {

const QString kCredits = ClassroomBench::path(DownloadPopupCell::kCreditsPath);
// Relative path served by the bench; tests turn it into a full address with server.url when a row
// should download.
const QString kFile = QStringLiteral("files/handout.pdf");

// Every row has uuid "lesson-3"; only the name, extension and address vary.
CourseResource resource(const QString &name, const QString &ext, const QString &url = {})
{
    CourseResource row;
    row.set("name", name);
    row.set("resExtName", ext);
    row.set("resUrl", url);
    row.set("uuid", "lesson-3");
    return row;
}

} // namespace

// A row of the resources popup: what it shows and sends for each kind of row, and the handout download
// with its credits report.
class TestDownloadPopupCell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_bench.isReady()); }

    void init()
    {
        // The owner is 320 by 100 under the bench window, and the row inside it is 279 wide and
        // kHeight tall.
        m_owner = new SignalRecorder(m_bench.window.get());
        m_owner->setGeometry(0, 0, 320, 100);
        m_cell = new DownloadPopupCell(m_owner);
        m_cell->setGeometry(0, 0, 279, DownloadPopupCell::kHeight);
        m_owner->show();
        // The file path serves the test PDF bytes and the credits path answers success with a null
        // payload, unless a test replaces either.
        m_bench.server.setReply(kFile, TestDocuments::reply(m_pdf));
        m_bench.server.setReply(kCredits, FakeReply::envelope(QJsonValue()));
    }

    void cleanup()
    {
        // Deleting the owner also removes the row, and m_cell, a QPointer, turns null.
        delete m_owner;
        while (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        // Credits reports outlive the row, so they are awaited before the cache folder and the
        // requests are cleared.
        waitForCreditReports();
        QDir(FileCache::instance().folder()).removeRecursively();
        UserDefaults::instance().remove(SessionKeys::teachers);
        m_bench.server.clearRequests();
    }

    void eachKindOfRowShowsAndSendsItsOwn_data()
    {
        QTest::addColumn<bool>("isVideo");
        QTest::addColumn<bool>("isCurriculum");
        QTest::addColumn<bool>("isMyClass");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("sent");
        // A video row goes to ClassDetailBoard when neither screen flag is set, and to
        // MyClassBoard when isMyClass is set, even with isCurriculum also set. A cached handout
        // goes to CurriculumBoard with isCurriculum alone and to MyClassBoard with isMyClass
        // alone.
        QTest::newRow("lesson, lecture screen") << true << false << false << false << "播放"
                                                << "signal.ClassDetailBoard.PLAY_VIDEO";
        QTest::newRow("lesson, my courses") << true << true << true << false << "播放"
                                            << "signal.MyClassBoard.PLAY_VIDEO";
        QTest::newRow("cached handout, teacher's page") << false << true << false << true << "已下载"
                                                        << "signal.CurriculumBoard.OPEN_FILE";
        QTest::newRow("cached handout, my courses") << false << false << true << true << "已下载"
                                                    << "signal.MyClassBoard.OPEN_FILE";
        // A handout that is not cached has no status, and its tap target is DOWNLOAD; it is not
        // tapped here.
        QTest::newRow("handout not cached") << false << false << false << false << QString() << QString();
    }

    void eachKindOfRowShowsAndSendsItsOwn()
    {
        QFETCH(bool, isVideo);
        QFETCH(bool, isCurriculum);
        QFETCH(bool, isMyClass);
        QFETCH(bool, cached);
        QFETCH(QString, status);
        QFETCH(QString, sent);
        if (cached)
            QVERIFY(FileCache::instance().write(QStringLiteral("第一讲.pdf"), m_pdf));
        const CourseResource row = resource(QStringLiteral("第一讲"), QStringLiteral("pdf"),
                                            m_bench.server.url(QStringLiteral("nowhere.pdf")));
        bind(row, isVideo, isCurriculum, isMyClass);

        // The title is the name joined to the extension with a dot.
        QCOMPARE(m_cell->title()->text(), QStringLiteral("第一讲.pdf"));
        // The icon shows exactly when there is no status text, and the accessible description then
        // falls back to the icon's label.
        QCOMPARE(m_cell->icon()->isVisibleTo(m_cell), status.isEmpty());
        QCOMPARE(m_cell->status()->isVisibleTo(m_cell), !status.isEmpty());
        QCOMPARE(m_cell->status()->text(), status);
        QCOMPARE(m_cell->accessibleDescription(), status.isEmpty() ? QStringLiteral("下载") : status);
        QCOMPARE(m_cell->icon()->accessibleName(), QStringLiteral("下载"));

        if (sent.isEmpty()) {
            QCOMPARE(m_cell->tapTarget().name, DownloadPopupCell::DOWNLOAD);
            return;
        }
        m_cell->tap();
        QCOMPARE(m_owner->names, QStringList{sent});
        // A video signal carries the resource record itself, while a handout signal carries the
        // file title used as the cache key.
        if (isVideo)
            QVERIFY(m_owner->objects.first().value<Record>().sameAs(row));
        else
            QCOMPARE(m_owner->objects.first().toString(), QStringLiteral("第一讲.pdf"));
        QCOMPARE(m_bench.server.requests().size(), 0);
    }

    void aDownloadIsCachedUnderTheTitleAndCredited_data()
    {
        QTest::addColumn<QJsonValue>("teachers");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("teaId");
        // teachers is stored as a record, as text, or not at all. teaId is sent only when a stored
        // record holds teacherId, and the numeric 88 goes out as the text "88".
        QTest::newRow("no lecture stored") << QJsonValue() << QStringList{"stuId"} << QString();
        QTest::newRow("numeric teacher id") << QJsonValue(QJsonObject{{"teacherId", 88}, {"courseName", "高数"}})
                                            << QStringList{"stuId", "teaId"} << "88";
        QTest::newRow("text teacher id") << QJsonValue(QJsonObject{{"teacherId", "T-9"}})
                                         << QStringList{"stuId", "teaId"} << "T-9";
        QTest::newRow("not a record") << QJsonValue(QStringLiteral("T-9")) << QStringList{"stuId"} << QString();
    }

    void aDownloadIsCachedUnderTheTitleAndCredited()
    {
        QFETCH(QJsonValue, teachers);
        QFETCH(QStringList, fields);
        QFETCH(QString, teaId);
        if (teachers.isObject())
            UserDefaults::instance().setRecord(SessionKeys::teachers, Record(teachers.toObject()));
        else if (teachers.isString())
            UserDefaults::instance().setText(SessionKeys::teachers, teachers.toString());
        bind(resource(QStringLiteral("第一讲"), QStringLiteral("pdf"), m_bench.server.url(kFile)));

        // The info message is registered before the tap, so the test fails unless the credits
        // success is logged.
        QTest::ignoreMessage(QtInfoMsg, "积分添加成功");
        m_cell->tap();
        // Right after the tap, the status reads as downloading with the icon hidden; it turns to
        // downloaded once the body is stored.
        QCOMPARE(m_cell->status()->text(), QStringLiteral("正在下载"));
        QVERIFY(!m_cell->icon()->isVisibleTo(m_cell));
        QTRY_COMPARE(m_cell->status()->text(), QStringLiteral("已下载"));
        QCOMPARE(FileCache::instance().read(QStringLiteral("第一讲.pdf")), m_pdf);
        // Both the download and the credits report are GET requests.
        QCOMPARE(m_bench.server.requests(kFile).first().method, QByteArray("GET"));
        QTRY_COMPARE(m_bench.server.requestCount(kCredits), 1);
        const RecordedRequest credits = m_bench.server.requests(kCredits).first();
        QCOMPARE(credits.method, QByteArray("GET"));
        QCOMPARE(credits.fieldNames(), fields);
        // stuId is expected to be 1024 in every case; only teaId depends on the stored record.
        QCOMPARE(credits.field("stuId"), QStringLiteral("1024"));
        QCOMPARE(credits.field("teaId"), teaId);
        // The report has to finish before the second tap, so the counts checked below are final.
        waitForCreditReports();

        // Downloaded, the row opens the file: nothing more is fetched or credited.
        QVERIFY(m_owner->names.isEmpty());
        m_cell->tap();
        // With the default flags, the open signal goes to ClassDetailBoard, and the counts stay at
        // one download and one report.
        QCOMPARE(m_owner->names, QStringList{"signal.ClassDetailBoard.OPEN_FILE"});
        QCOMPARE(m_bench.server.requestCount(kFile), 1);
        QCOMPARE(m_bench.server.requestCount(kCredits), 1);
    }

    void titlesNeverLeaveTheCacheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ext");
        // Names with slashes or made only of dots; the download must still land as a single entry
        // directly inside the cache folder.
        QTest::newRow("parent folders") << "../../x" << "pdf";
        QTest::newRow("a subfolder") << "a/b" << "pdf";
        QTest::newRow("dots only") << ".." << "";
    }

    void titlesNeverLeaveTheCacheFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, ext);
        bind(resource(name, ext, m_bench.server.url(kFile)));
        const QString title = m_cell->title()->text();
        m_cell->tap();
        QTRY_COMPARE(m_cell->status()->text(), QStringLiteral("已下载"));
        const QDir folder(FileCache::instance().folder());
        QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 1);
        // pathForKey maps the title into the folder itself rather than a subfolder or a parent,
        // and no file in the folder carries the raw title as its name.
        QCOMPARE(QFileInfo(FileCache::instance().pathForKey(title)).absolutePath(), folder.absolutePath());
        QVERIFY(!QFileInfo::exists(folder.absoluteFilePath(title)));
        QCOMPARE(FileCache::instance().read(title), m_pdf);
    }

    void aFailedDownloadStoresNothingAndCanBeTappedAgain_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("reachesServer");
        // Non-HTTP addresses and an empty one fail without any request, while a 404 or a dropped
        // connection reaches the server and fails afterwards.
        QTest::newRow("local file") << "file:///etc/hostname" << FakeReply() << false;
        QTest::newRow("ftp") << "ftp://127.0.0.1/handout.pdf" << FakeReply() << false;
        QTest::newRow("no address") << "" << FakeReply() << false;
        QTest::newRow("HTTP 404") << kFile << FakeReply::httpStatus(404) << true;
        QTest::newRow("connection dropped") << kFile << FakeReply::dropped() << true;
    }

    void aFailedDownloadStoresNothingAndCanBeTappedAgain()
    {
        QFETCH(QString, url);
        QFETCH(FakeReply, reply);
        QFETCH(bool, reachesServer);
        if (reachesServer) {
            m_bench.server.setReply(kFile, reply);
            url = m_bench.server.url(url);
        }
        bind(resource(QStringLiteral("第二讲"), QStringLiteral("pdf"), url));
        m_cell->tap();
        // Every failure ends in one alert with a single button, which is answered here before the
        // row is checked.
        QTRY_VERIFY(AlertPopup::current());
        QCOMPARE(AlertPopup::current()->message(), QStringLiteral("网络不给力，请检查网络"));
        QCOMPARE(AlertPopup::current()->buttonTitles(), QStringList{"确定"});
        AlertPopup::current()->answer(0);
        // Nothing is cached, the row is back to its icon, and no credits report went out.
        QVERIFY(!FileCache::instance().has(QStringLiteral("第二讲.pdf")));
        QVERIFY(m_cell->icon()->isVisibleTo(m_cell));
        QVERIFY(!m_cell->status()->isVisibleTo(m_cell));
        QCOMPARE(m_bench.server.requestCount(kFile) > 0, reachesServer);
        QCOMPARE(m_bench.server.requestCount(kCredits), 0);

        // Tapped again once the server answers, the row downloads anew.
        if (!reachesServer)
            return;
        // The same bound row, retried against a good reply, downloads, stores and credits as a
        // fresh tap would.
        m_bench.server.setReply(kFile, TestDocuments::reply(m_pdf));
        m_cell->tap();
        QTRY_COMPARE(m_cell->status()->text(), QStringLiteral("已下载"));
        QCOMPARE(FileCache::instance().read(QStringLiteral("第二讲.pdf")), m_pdf);
        QTRY_COMPARE(m_bench.server.requestCount(kCredits), 1);
    }

    void aBodyLandsUnderTheRowThatStartedIt()
    {
        // The body is held back 300 ms so the row can be rebound before it arrives.
        m_bench.server.setReply(kFile, TestDocuments::reply(m_pdf).delayed(300));
        bind(resource(QStringLiteral("第一讲"), QStringLiteral("pdf"), m_bench.server.url(kFile)));
        m_cell->tap();
        // Scrolled away and reused for another row while the download runs.
        bind(resource(QStringLiteral("第五讲"), QStringLiteral("doc"), m_bench.server.url(kFile)));
        // The rebound row shows its icon at once instead of the earlier row's downloading status.
        QVERIFY(m_cell->icon()->isVisibleTo(m_cell));
        // The late body is stored under the first title, not the row's current one, and the
        // rebound row stays undownloaded with DOWNLOAD as its tap target.
        QTRY_VERIFY(FileCache::instance().has(QStringLiteral("第一讲.pdf")));
        QVERIFY(!FileCache::instance().has(QStringLiteral("第五讲.doc")));
        QVERIFY(m_cell->icon()->isVisibleTo(m_cell));
        QCOMPARE(m_cell->tapTarget().name, DownloadPopupCell::DOWNLOAD);
    }

    void aRowGoneBeforeTheBodyLeavesNothing()
    {
        m_bench.server.setReply(kFile, TestDocuments::reply(m_pdf).delayed(200));
        bind(resource(QStringLiteral("第一讲"), QStringLiteral("pdf"), m_bench.server.url(kFile)));
        m_cell->tap();
        // The request is confirmed sent before the row is deleted, so the body arrives after the
        // row is gone.
        QTRY_COMPARE(m_bench.server.requestCount(kFile), 1);
        delete m_cell;
        // Deleting the row leaves no file in the folder, hidden ones included, and no credits
        // report.
        QVERIFY(!FileCache::instance().has(QStringLiteral("第一讲.pdf")));
        QVERIFY(QDir(FileCache::instance().folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QCOMPARE(m_bench.server.requestCount(kCredits), 0);
    }

private:
    void bind(const CourseResource &row, bool isVideo = false, bool isCurriculum = false, bool isMyClass = false)
    {
        // The record and all three flags are set before load, which builds the row's display from
        // them.
        m_cell->setDict(row);
        m_cell->setIsVideo(isVideo);
        m_cell->setIsCurriculum(isCurriculum);
        m_cell->setIsMyClass(isMyClass);
        m_cell->load();
    }

    // The credits report answers to the application, not to the row.
    static void waitForCreditReports()
    {
        // Credits reports run on HttpClient objects that are direct children of the application;
        // the wait ends when none of them is left.
        QTRY_VERIFY(QCoreApplication::instance()
                        ->findChildren<HttpClient *>(QString(), Qt::FindDirectChildrenOnly)
                        .isEmpty());
    }

    TestHome m_home;
    ClassroomBench m_bench;
    // Test PDF bytes, served for downloads and compared with what the cache holds.
    QByteArray m_pdf = TestDocuments::pdf();
    SignalRecorder *m_owner = nullptr;
    // A QPointer, so it reads null once the row is deleted, either by a test or together with its
    // owner.
    QPointer<DownloadPopupCell> m_cell;
};

QTEST_MAIN(TestDownloadPopupCell)
#include "tst_downloadpopupcell.moc"
