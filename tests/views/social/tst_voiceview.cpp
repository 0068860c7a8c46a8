#include "platform/AudioOutput.h"
#include "platform/Clock.h"
#include "platform/FileCache.h"
#include "platform/NotificationCenter.h"
#include "platform/VoicePlayer.h"
#include "support/FakeHttpServer.h"
#include "support/TestHome.h"
#include "views/social/VoiceView.h"
#include "widgets/BaseButton.h"

#include "support/VoiceFiles.h"
#include "support/UserPause.h"

#include <QLabel>
#include <QTest>

#include <memory>

namespace {

CourseNoteRecord voiceNote(const QString &url, const QString &seconds = QStringLiteral("2"))
{
    return CourseNoteRecord{Record(QJsonObject{{"id", "7"}, {"voiceRecordUrl", url}, {"voiceRecordTime", seconds}})};
}

FakeReply voiceReply(const QByteArray &bytes)
{
    FakeReply reply;
    reply.contentType = "audio/amr";
    reply.body = bytes;
    return reply;
}

} // namespace

// A voice note's play control against the fake server, playing into the null sink on the test clock.
class TestVoiceView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AudioOutput::useNullSink();
        QVERIFY(AudioOutput::instance().usesNullSink());
        QVERIFY(m_server.start());
    }

    void init()
    {
        Clock::useManualClock(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL, Qt::UTC));
        m_server.clearRequests();
    }

    void cleanup()
    {
        m_views.clear();
        QCOMPARE(AudioOutput::instance().callbackCount(), 0);
        Clock::useRealClock();
    }

    void firstPlayFetchesLaterPlaysReadTheCache()
    {
        // 50 blocks of 20 ms: one second of 8 kHz speech.
        m_server.setReply(QStringLiteral("a/first.amr"), voiceReply(VoiceFiles::voiceWav(50)));
        VoiceView *view = makeView(voiceNote(m_server.url(QStringLiteral("a/first.amr"))));
        QCOMPARE(view->timeText(), QStringLiteral("2s"));

        tap(view);
        // Playing while the file is on its way.
        QVERIFY(view->isPlay());
        QVERIFY(view->imgPlay()->isVisibleTo(view) && !view->imgStop()->isVisibleTo(view));
        QTRY_VERIFY(view->player() && view->player()->isPlaying());
        QCOMPARE(m_server.requestCount(QStringLiteral("a/first.amr")), 1);
        QTRY_VERIFY(AudioOutput::instance().hasPulledWhatIsDue());
        Clock::advance(1000);
        QTRY_COMPARE(view->player()->bytesConsumed(), 320 * 50);
        // The sound is over; the note's stated length is not.
        QVERIFY(view->isPlay());
        Clock::advance(1000);
        QVERIFY(!view->isPlay());
        QVERIFY(!view->imgPlay()->isVisibleTo(view) && view->imgStop()->isVisibleTo(view));
        QCOMPARE(view->player(), nullptr);

        // Again: from the cache, at once.
        tap(view);
        QVERIFY(view->player() && view->player()->isPlaying());
        // Another address of the same file name shares the recording, and plays beside the first.
        VoiceView *other = makeView(voiceNote(m_server.url(QStringLiteral("b/first.amr"))));
        aimAnew();
        tap(other);
        QVERIFY(other->player() && other->player()->isPlaying());
        QCOMPARE(AudioOutput::instance().callbackCount(), 2);
        QTRY_VERIFY(AudioOutput::instance().hasPulledWhatIsDue());
        Clock::advance(1000);
        QTRY_COMPARE(view->player()->bytesConsumed(), 320 * 50);
        QTRY_COMPARE(other->player()->bytesConsumed(), 320 * 50);
        QCOMPARE(m_server.requests().size(), 1);
        Clock::advance(1000);
        QVERIFY(!view->isPlay() && !other->isPlay());
    }

    void failuresIdleAtOnce_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("address");   // empty: the fake server's path
        QTest::addColumn<int>("requests");

        m_server.setReply(QStringLiteral("missing.amr"), FakeReply::httpStatus(404));
        m_server.setReply(QStringLiteral("huge.amr"), voiceReply(QByteArray(VoiceView::kMaxVoiceBytes + 1, 'x')));
        m_server.setReply(QStringLiteral("text.amr"), voiceReply("no sound in here"));
        QTest::newRow("404") << "missing.amr" << QString() << 1;
        QTest::newRow("over 16 MiB") << "huge.amr" << QString() << 1;
        QTest::newRow("data the player refuses") << "text.amr" << QString() << 1;
        QTest::newRow("file address") << "local.amr" << "file:///etc/local.amr" << 0;
        QTest::newRow("ftp address") << "remote.amr" << "ftp://127.0.0.1/remote.amr" << 0;
        QTest::newRow("no address") << "" << "" << 0;
    }

    void failuresIdleAtOnce()
    {
        QFETCH(QString, path);
        QFETCH(QString, address);
        QFETCH(int, requests);
        VoiceView *view = makeView(voiceNote(address.isNull() ? m_server.url(path) : address, QStringLiteral("60")));
        tap(view);
        if (requests > 0)
            QTRY_COMPARE(m_server.requestCount(path), requests);
        // Idle as soon as it is known, without the clock moving on to the delayed stop.
        QTRY_VERIFY(!view->isPlay());
        QVERIFY(view->imgStop()->isVisibleTo(view) && !view->imgPlay()->isVisibleTo(view));
        QCOMPARE(view->player(), nullptr);
        QCOMPARE(m_server.requests().size(), requests);
        if (path != QLatin1String("text.amr"))
            QVERIFY(path.isEmpty() || !FileCache::instance().has(path));
    }

    void aNewStartReplacesThePendingStop()
    {
        m_server.setReply(QStringLiteral("taps.amr"), voiceReply(VoiceFiles::voiceWav(100)));
        VoiceView *view = makeView(voiceNote(m_server.url(QStringLiteral("taps.amr"))));
        tap(view);
        QTRY_VERIFY(view->player());
        Clock::advance(500);
        // A second tap stops the sound at once.
        tap(view);
        QVERIFY(!view->isPlay());
        QCOMPARE(view->player(), nullptr);
        QCOMPARE(AudioOutput::instance().callbackCount(), 0);

        // Started again at 0.7 s, once the student has looked: the first start's stop, due at 2 s, is
        // gone; this one's comes at 2.7 s.
        aimAnew();
        tap(view);
        QVERIFY(view->player());
        Clock::advance(1600);
        QVERIFY(view->isPlay());
        QVERIFY(view->player());
        Clock::advance(400);
        QVERIFY(!view->isPlay());

        // The notification stops a playing view too.
        tap(view);
        QVERIFY(view->isPlay());
        NotificationCenter::instance().post(VoiceView::kStopVoice);
        QVERIFY(!view->isPlay());
        QCOMPARE(m_server.requestCount(QStringLiteral("taps.amr")), 1);
    }

    void aDownloadAnswersOnlyWhatAskedForIt()
    {
        FakeReply slow = voiceReply(VoiceFiles::voiceWav(10));
        m_server.setReply(QStringLiteral("slow/late.amr"), slow.delayed(300));
        // The view shows another note by the time the file arrives: the file is cached under its own
        // address's name and, the view still playing, plays.
        VoiceView *view = makeView(voiceNote(m_server.url(QStringLiteral("slow/late.amr"))));
        tap(view);
        view->loadData(voiceNote(m_server.url(QStringLiteral("slow/other.amr"))));
        QVERIFY(view->imgPlay()->isVisibleTo(view));
        QTRY_VERIFY(view->player());
        QVERIFY(FileCache::instance().has(QStringLiteral("late.amr")));
        QVERIFY(!FileCache::instance().has(QStringLiteral("other.amr")));
        view->stop();

        // A view destroyed while its file is on its way plays nothing: the view asked second hears
        // its answer after the first view's would have come.
        FileCache::instance().remove(QStringLiteral("late.amr"));
        VoiceView *gone = makeView(voiceNote(m_server.url(QStringLiteral("slow/late.amr"))));
        aimAnew();
        tap(gone);
        QTRY_COMPARE(m_server.requestCount(QStringLiteral("slow/late.amr")), 2);
        VoiceView *kept = makeView(voiceNote(m_server.url(QStringLiteral("slow/late.amr"))));
        aimAnew();
        tap(kept);
        QTRY_COMPARE(m_server.requestCount(QStringLiteral("slow/late.amr")), 3);
        m_views.erase(m_views.end() - 2);
        QTRY_VERIFY(kept->player());
        QCOMPARE(AudioOutput::instance().callbackCount(), 1);
        QVERIFY(AudioOutput::instance().hasCallback(kept->player()));
        kept->stop();
    }

private:
    VoiceView *makeView(const CourseNoteRecord &note)
    {
        auto view = std::make_unique<VoiceView>();
        view->setGeometry(0, 0, 300, 32);
        view->loadData(note);
        view->show();
        m_views.push_back(std::move(view));
        return m_views.back().get();
    }

    static void tap(VoiceView *view) { QTest::mouseClick(view->button(), Qt::LeftButton); }

    TestHome m_home;
    FakeHttpServer m_server;
    std::vector<std::unique_ptr<VoiceView>> m_views;
};

QTEST_MAIN(TestVoiceView)
#include "tst_voiceview.moc"
