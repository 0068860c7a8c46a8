/*
 * Drives ResourceDownload against a local FakeHttpServer and checks what reaches FileCache, the
 * delegate, the loading tips and AlertPopup. A successful download is expected to store the body
 * under Md5::hexUpper of the full URL and tell the delegate that URL, with the tips hidden and no
 * alert. A failed or refused download must instead raise the one-button failure alert, leave any
 * earlier cached copy with nothing beside it, and tell the delegate nothing. init gives each test
 * a fresh PhoneWindow and clears the server's request log, and cleanup dismisses leftover alerts
 * before the window goes.
 */
#include "core/ResourceDownload.h"
#include "platform/AlertPopup.h"
#include "platform/FileCache.h"
#include "platform/Md5.h"
#include "platform/TipsCenter.h"

#include "support/FakeHttpServer.h"
#include "support/PhoneWindow.h"
#include "support/TestHome.h"

#include <QTest>

namespace {

// Records each URL reported as downloaded, and counts calls in a static so a test can still check
// the count after deleting an instance.
class Delegate : public QObject, public ResourceDownloadDelegate
{
public:
    void downloadSuccess(const QString &url) override
    {
        downloaded.append(url);
        ++calls;
    }
    QStringList downloaded;
    static inline int calls = 0;   // outlives a delegate that is gone
};

// A reply that serves the given bytes as a PDF body.
FakeReply file(const QByteArray &bytes)
{
    FakeReply reply;
    reply.contentType = "application/pdf";
    reply.body = bytes;
    return reply;
}

} // namespace

class TestResourceDownload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_server.start()); }

    void init()
    {
        m_server.clearRequests();
        m_window = std::make_unique<PhoneWindow>();
    }

    void cleanup()
    {
        // The loop relies on answer() making the popup stop being current, so stacked alerts are
        // all closed before the window is destroyed.
        while (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        m_window.reset();
    }

    void fileLandsInTheCacheUnderTheUrlDigest()
    {
        const QString url = m_server.url("files/handout.pdf");
        // The cache key is the upper-case hex MD5 of the whole URL, checked here to be 32
        // characters of 0-9 and A-F.
        const QString key = Md5::hexUpper(url);
        QVERIFY(QRegularExpression("^[0-9A-F]{32}$").match(key).hasMatch());
        // Removing the entry first means the first round starts with no cached copy.
        FileCache::instance().remove(key);

        Delegate delegate;
        // Both rounds fetch the same URL, so the second round checks that a newer body replaces
        // the cached copy.
        for (const QByteArray &bytes : {QByteArray("%PDF-1.4 first"), QByteArray("%PDF-1.4 second, longer")}) {
            m_server.setReply("files/handout.pdf", file(bytes));
            TipsCenter::instance().presentLoadingTips("正在加载");
            ResourceDownload download;
            download.setDelegate(&delegate);
            download.downloadResource(url);
            // The delegate keeps its list across rounds, so the expected size is 1 after the first
            // body and 2 after the one containing "second".
            QTRY_COMPARE(delegate.downloaded.size(), bytes.contains("second") ? 2 : 1);
            QCOMPARE(delegate.downloaded.last(), url);
            QCOMPARE(FileCache::instance().read(key), bytes);
            QVERIFY(!TipsCenter::instance().isShowing());
        }
        QCOMPARE(AlertPopup::current(), nullptr);
    }

    void failedDownloadKeepsTheEarlierCopy_data()
    {
        // Each row is a queue of replies that the server hands out in order for that row's path.
        QTest::addColumn<QList<FakeReply>>("replies");
        QTest::newRow("not found") << QList<FakeReply>{FakeReply::httpStatus(404)};
        QTest::newRow("server error") << QList<FakeReply>{FakeReply::httpStatus(500)};
        // A 204 with no body must count as a failure, not as an empty file.
        QTest::newRow("no content") << QList<FakeReply>{FakeReply::httpStatus(204)};
        // The header announces 500 bytes but only "%PDF-1.4 part" follows, so the body stops short
        // of its Content-Length.
        QTest::newRow("cut off") << QList<FakeReply>{FakeReply::rawBytes(
            "HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\nContent-Length: 500\r\n\r\n%PDF-1.4 part")};
        // Two drops are queued so that a second request for the path is dropped as well.
        QTest::newRow("dropped") << QList<FakeReply>{FakeReply::dropped(), FakeReply::dropped()};
        // The connection stays open: only the announcement can end the download in time.
        QTest::newRow("over the cap") << QList<FakeReply>{FakeReply::rawBytes(
            "HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\nContent-Length: "
            + QByteArray::number(ResourceDownload::kMaxBytes + 1) + "\r\n\r\n%PDF-1.4 part").keptOpen()};
    }

    void failedDownloadKeepsTheEarlierCopy()
    {
        QFETCH(QList<FakeReply>, replies);
        // Each row gets its own path from its tag, with spaces turned into dashes (for example
        // "server error" becomes files/server-error.pdf), so rows share no queued replies or cache
        // entries.
        const QString path = QStringLiteral("files/%1.pdf").arg(QTest::currentDataTag()).replace(u' ', u'-');
        for (const FakeReply &reply : replies)
            m_server.enqueueReply(path, reply);
        const QString url = m_server.url(path);
        QVERIFY(FileCache::instance().write(Md5::hexUpper(url), "earlier copy"));

        Delegate delegate;
        ResourceDownload download;
        download.setDelegate(&delegate);
        TipsCenter::instance().presentLoadingTips("正在加载");
        // Only this row expects the downloader's warning; ignoreMessage both silences it and fails
        // the row if it is never logged.
        if (QByteArray(QTest::currentDataTag()) == "over the cap")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("reply larger than"));
        download.downloadResource(url);
        // Failure is reported asynchronously, so QTRY spins the event loop until the alert
        // appears.
        QTRY_VERIFY(AlertPopup::current());
        QCOMPARE(AlertPopup::current()->message(), QStringLiteral("资源加载失败，请检查网络或者资源是否存在!"));
        QCOMPARE(AlertPopup::current()->buttonTitles(), QStringList{"确定"});
        QVERIFY(!TipsCenter::instance().isShowing());
        QCOMPARE(FileCache::instance().read(Md5::hexUpper(url)), QByteArray("earlier copy"));
        QVERIFY(delegate.downloaded.isEmpty());
        // Nothing of the part that came stays beside it.
        const QString name = FileCache::fileNameForKey(Md5::hexUpper(url));
        // Hidden files are listed too, and the name is matched with any suffix, so a partial or
        // temporary file named after the entry would show up as a second item.
        QCOMPARE(QDir(FileCache::instance().folder()).entryList({name + '*'}, QDir::Files | QDir::Hidden),
                 QStringList{name});
    }

    // The body goes to disk in pieces, and arrives whole.
    void largeFileArrivesWhole()
    {
        QByteArray bytes(3 * 1024 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 31) >> 3);
        m_server.setReply("files/large.pdf", file(bytes));
        const QString url = m_server.url("files/large.pdf");
        FileCache::instance().remove(Md5::hexUpper(url));

        Delegate delegate;
        ResourceDownload download;
        download.setDelegate(&delegate);
        download.downloadResource(url);
        QTRY_COMPARE(delegate.downloaded.size(), 1);
        QCOMPARE(FileCache::instance().read(Md5::hexUpper(url)), bytes);
    }

    void onlyWebAddressesAreFetched_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("local file") << QUrl::fromLocalFile(m_home.path() + "/secret.txt").toString();
        QTest::newRow("ftp") << m_server.url("files/a.pdf").replace("http:", "ftp:");
        QTest::newRow("custom scheme") << QStringLiteral("veltis://exam?action=saveResult");
        QTest::newRow("no scheme") << QStringLiteral("files/a.pdf");
        QTest::newRow("empty") << QString();
    }

    void onlyWebAddressesAreFetched()
    {
        QFETCH(QString, url);
        // The secret file exists for every row, so the local-file row would have real content to
        // copy if file URLs were followed.
        QFile secret(m_home.path() + "/secret.txt");
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("not for the cache");
        secret.close();
        FileCache::instance().remove(Md5::hexUpper(url));

        Delegate delegate;
        ResourceDownload download;
        download.setDelegate(&delegate);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("download address refused"));
        download.downloadResource(url);
        // The check has no QTRY, so the refusal alert must already be showing when
        // downloadResource returns.
        QVERIFY(AlertPopup::current());
        QCOMPARE(AlertPopup::current()->message(), QStringLiteral("资源加载失败，请检查网络或者资源是否存在!"));
        QVERIFY(!FileCache::instance().has(Md5::hexUpper(url)));
        QCOMPARE(m_server.requests().size(), 0);
        QVERIFY(delegate.downloaded.isEmpty());
    }

    void goneDelegateAndCancelledDownloadHearNothing()
    {
        // The 150 ms delay keeps the request in flight while the test deletes the delegate or
        // cancels.
        m_server.setReply("files/slow.pdf", file("%PDF-1.4 slow").delayed(150));
        const QString url = m_server.url("files/slow.pdf");
        FileCache::instance().remove(Md5::hexUpper(url));

        auto *gone = new Delegate;
        // Counting from callsBefore ignores calls made by earlier tests on the shared static
        // counter.
        const int callsBefore = Delegate::calls;
        ResourceDownload orphaned;
        orphaned.setDelegate(gone);
        orphaned.downloadResource(url);
        // Waiting until the server has seen the request makes the deletion happen mid-download.
        QTRY_COMPARE(m_server.requestCount("files/slow.pdf"), 1);
        delete gone;
        // The file still lands; only nobody is told.
        QTRY_VERIFY(FileCache::instance().has(Md5::hexUpper(url)));
        QCOMPARE(Delegate::calls, callsBefore);

        FileCache::instance().remove(Md5::hexUpper(url));
        Delegate delegate;
        ResourceDownload cancelled;
        cancelled.setDelegate(&delegate);
        cancelled.downloadResource(url);
        // The count reaches 2 because the orphaned download made the first request.
        QTRY_COMPARE(m_server.requestCount("files/slow.pdf"), 2);
        cancelled.cancelRequests();
        // A later download of the same downloader is the one that counts.
        m_server.setReply("files/slow.pdf", file("%PDF-1.4 fresh"));
        cancelled.downloadResource(url);
        QTRY_COMPARE(delegate.downloaded.size(), 1);
        QCOMPARE(FileCache::instance().read(Md5::hexUpper(url)), QByteArray("%PDF-1.4 fresh"));
        QCOMPARE(AlertPopup::current(), nullptr);
    }

private:
    TestHome m_home;
    FakeHttpServer m_server;
    std::unique_ptr<PhoneWindow> m_window;
};

QTEST_MAIN(TestResourceDownload)
#include "tst_resourcedownload.moc"
