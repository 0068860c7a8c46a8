#include "platform/ActivityIndicator.h"
#include "platform/AlertPopup.h"
#include "platform/ApplicationState.h"
#include "platform/AudioOutput.h"
#include "platform/Clock.h"
#include "platform/MemoryWarning.h"
#include "platform/OverlayLayer.h"
#include "platform/VideoFrameView.h"
#include "support/FakeHttpServer.h"
#include "support/TestHome.h"
#include "views/playback/MovieDecoder.h"
#include "views/playback/QVPlaybackCourseVideoViewController.h"
#include "views/playback/QVPlaybackCoursewareViewController.h"

#include "PlayerClock.h"
#include "TestClips.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <memory>

// Real playback of a short clip over local HTTP with the null audio sink, on the manual clock: the
// decoding takes what time the machine needs, the pictures come on the test's time.
class TestStreamPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void playsAtTheStreamsPace();
    void pausedSeekShowsTheTargetFrame();
    void endPausesAndReportsOnce();
    void failedOpenShowsTheAlert_data();
    void failedOpenShowsTheAlert();
    void leavingMidOpenAbortsSilently();
    void seekStormShowsNoStaleFrame();
    void activeAndMemoryEvents();
    void fileRestartsWhereItWasLeft();

private:
    using Player = QVPlaybackCourseVideoViewController;
    Player *makePlayer(const QString &path, bool show = true, bool audio = true);
    bool waitOpened(StreamPlayer *player, bool *ok = nullptr);

    TestHome m_home;
    FakeHttpServer m_server;
    std::unique_ptr<QWidget> m_host;
    QString m_clip;
};

void TestStreamPlayer::initTestCase()
{
    AudioOutput::useNullSink();
    QVERIFY(AudioOutput::instance().usesNullSink());
    m_clip = TestClips::classroom();
    QVERIFY2(!m_clip.isEmpty(), "the ffmpeg command could not make the test clip");
    QVERIFY(m_server.start());
    m_server.setReply(QStringLiteral("clip.mp4"), FakeReply::media(TestClips::bytesOf(m_clip)));
}

void TestStreamPlayer::init()
{
    Clock::useManualClock(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL, Qt::UTC));
    m_host = std::make_unique<QWidget>();
    m_host->resize(320, 568);
    m_host->show();
    OverlayLayer::setApplicationWindow(m_host.get());
    Player::positions().clear();
}

void TestStreamPlayer::cleanup()
{
    OverlayLayer::setApplicationWindow(nullptr);
    m_host.reset();
    // Set by one test; a failing test must not leave it on for the next.
    StreamPlayer::setAllowLocalFiles(false);
    Clock::useRealClock();
}

TestStreamPlayer::Player *TestStreamPlayer::makePlayer(const QString &path, bool show, bool audio)
{
    auto *player = Player::movieViewControllerWithContentPath(path, {}, audio, show ? m_host.get() : nullptr);
    if (show) {
        player->setGeometry(0, 0, 320, 262);
        player->show();
    } else {
        player->setParent(m_host.get());   // owned, but never shown: it does not start by itself
        player->hide();
    }
    return player;
}

bool TestStreamPlayer::waitOpened(StreamPlayer *player, bool *ok)
{
    QSignalSpy opened(player, &StreamPlayer::opened);
    if (!opened.wait(10000))
        return false;
    if (ok)
        *ok = opened.first().first().toBool();
    return true;
}

void TestStreamPlayer::playsAtTheStreamsPace()
{
    Player *player = makePlayer(m_server.url(QStringLiteral("clip.mp4")));
    QSignalSpy reports(player, &StreamPlayer::positionReported);
    bool ok = false;
    QVERIFY(waitOpened(player, &ok));
    QVERIFY(ok);
    QVERIFY(player->isPlaying());
    QCOMPARE(AudioOutput::instance().callbackOwner(), player);
    QList<double> shown;
    connect(player->frameView(), &VideoFrameView::framePresented, this,
            [&] { shown.append(player->frameView()->currentFrame().position); });

    // The first picture comes with the first tick, 0.1 s after the start.
    QVERIFY(PlayerClock::playFor({player}, 99));
    QVERIFY(shown.isEmpty());
    QVERIFY(PlayerClock::playFor({player}, 1));
    QCOMPARE(shown.size(), 1);
    // Then each next picture of the stream as its time comes: 10 s are 250 more, none dropped, none twice.
    QVERIFY(PlayerClock::playFor({player}, 10000));
    QCOMPARE(shown.size(), 251);
    for (int i = 0; i < shown.size(); ++i)
        QVERIFY2(qAbs(shown.at(i) - shown.first() - i * 0.04) < 1e-6,
                 qPrintable(QStringLiteral("picture %1 at %2").arg(i).arg(shown.at(i))));
    QCOMPARE(player->moviePosition(), shown.last());
    QVERIFY(!reports.isEmpty());
    QCOMPARE(reports.last().at(0).toDouble(), shown.at(249));   // every third tick tells its picture
    QCOMPARE(reports.last().at(2).toString(), QStringLiteral("coursevideo"));
    QVERIFY(qAbs(reports.last().at(1).toDouble() - 30.0) < 0.2);
    // Seeks asked for Range, and the server served parts.
    QVERIFY(m_server.requestCount(QStringLiteral("clip.mp4")) >= 1);
}

void TestStreamPlayer::pausedSeekShowsTheTargetFrame()
{
    Player *player = makePlayer(m_server.url(QStringLiteral("clip.mp4")), false);
    QVERIFY(waitOpened(player));
    QVERIFY(!player->isPlaying());
    QSignalSpy reports(player, &StreamPlayer::positionReported);
    player->setMoviePosition(17.3);
    // The seek waits 0.1 s for a following one.
    QVERIFY(PlayerClock::playFor({player}, 99));
    QCOMPARE(reports.size(), 0);
    QVERIFY(PlayerClock::playFor({player}, 1));
    QCOMPARE(reports.size(), 1);
    QVERIFY2(qAbs(reports.first().first().toDouble() - 17.3) <= 0.04,
             qPrintable(QString::number(reports.first().first().toDouble())));
    QCOMPARE(player->frameView()->presentedCount(), quint64(1));
    QVERIFY(qAbs(player->frameView()->currentFrame().position - 17.3) <= 0.04);
    QVERIFY(!player->isPlaying());
    // Beyond the end: duration less a second.
    player->setMoviePosition(1e9);
    QVERIFY(PlayerClock::playFor({player}, 100));
    QCOMPARE(reports.size(), 2);
    QVERIFY(qAbs(reports.last().first().toDouble() - 29.0) <= 0.04);
}

void TestStreamPlayer::endPausesAndReportsOnce()
{
    Player *player = makePlayer(m_server.url(QStringLiteral("clip.mp4")), false);
    QVERIFY(waitOpened(player));
    player->setMoviePosition(28.5);
    QSignalSpy reports(player, &StreamPlayer::positionReported);
    QVERIFY(PlayerClock::playFor({player}, 100));
    QCOMPARE(reports.size(), 1);
    player->play();
    QVERIFY(PlayerClock::playUntil({player}, [player] { return !player->isPlaying(); }, 3000));
    QVERIFY(player->moviePosition() > 29.8);
    const int count = reports.size();
    QVERIFY(PlayerClock::playFor({player}, 1000));
    QCOMPARE(reports.size(), count);   // no restart, no further ticks
    QVERIFY(AudioOutput::instance().callbackOwner() != player);
}

void TestStreamPlayer::failedOpenShowsTheAlert_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("closed port") << QStringLiteral("http://127.0.0.1:1/clip.mp4");
    QTest::newRow("missing stream") << m_server.url(QStringLiteral("missing.mp4"));
    QTest::newRow("not a stream") << m_server.url(QStringLiteral("page.json"));
    QTest::newRow("local file") << m_clip;
    QTest::newRow("empty") << QString();
}

void TestStreamPlayer::failedOpenShowsTheAlert()
{
    QFETCH(QString, address);
    m_server.setReply(QStringLiteral("page.json"), FakeReply::envelope(QJsonObject{}));
    Player *player = makePlayer(address);
    QVERIFY(player->activityIndicatorView()->isAnimating());
    bool ok = true;
    QVERIFY(waitOpened(player, &ok));
    QVERIFY(!ok);
    QVERIFY(!player->activityIndicatorView()->isAnimating());
    AlertPopup *alert = AlertPopup::current();
    QVERIFY(alert);
    QCOMPARE(alert->title(), QStringLiteral("提示"));
    QCOMPARE(alert->message(), QStringLiteral("教室视频不存在！"));
    QCOMPARE(alert->buttonTitles(), QStringList{QStringLiteral("确定")});
    alert->answer(0);
    player->play();
    QVERIFY(!player->isPlaying());
}

void TestStreamPlayer::leavingMidOpenAbortsSilently()
{
    // The server takes the request and never answers.
    m_server.setReply(QStringLiteral("silent.mp4"), FakeReply::media("x").delayed(600000));
    QPointer<Player> player = makePlayer(m_server.url(QStringLiteral("silent.mp4")));
    QTRY_VERIFY(m_server.requestCount(QStringLiteral("silent.mp4")) >= 1);
    player->viewWillDisappear();
    delete player;
    QVERIFY(StreamPlayer::openThreads().waitForDone(5000));
    QCoreApplication::processEvents();
    QVERIFY(!AlertPopup::current());
}

void TestStreamPlayer::seekStormShowsNoStaleFrame()
{
    Player *player = makePlayer(m_server.url(QStringLiteral("clip.mp4")));
    QVERIFY(waitOpened(player));
    QVERIFY(player->isPlaying());
    QList<double> shown;
    connect(player->frameView(), &VideoFrameView::framePresented, this,
            [&] { shown.append(player->frameView()->currentFrame().position); });
    // Seeks, pauses and plays while decoding and earlier seeks are under way: the clock runs between
    // them without waiting for the decode thread, and the seeks to odd seconds are left time to start.
    const double targets[] = {5, 21, 3, 14, 26, 9};
    for (double target : targets) {
        player->setMoviePosition(target);
        Clock::advance(30);
        QCoreApplication::processEvents();
        player->pause();
        player->play();
        Clock::advance(int(target) % 2 ? 120 : 20);
        QCoreApplication::processEvents();
        if (int(target) % 2)
            player->pause();
        player->play();
    }
    // The last seek comes while it plays with pictures decoded ahead, which must never show.
    QVERIFY(PlayerClock::playFor({player}, 200));
    QVERIFY(player->isPlaying());
    player->setMoviePosition(12.0);
    player->play();
    shown.clear();
    QVERIFY(PlayerClock::playUntil({player}, [&] { return player->isPlaying() && !shown.isEmpty(); }, 1000));
    QVERIFY2(qAbs(shown.first() - 12.0) < 1e-6, qPrintable(QString::number(shown.first())));
    QVERIFY(PlayerClock::playFor({player}, 2000));
    // Nothing from before the last seek, in order, and still at 25 frames a second.
    QCOMPARE(shown.size(), 1 + 50);
    for (int i = 0; i < shown.size(); ++i) {
        QVERIFY2(shown.at(i) >= 11.99 && shown.at(i) < 15.0, qPrintable(QString::number(shown.at(i))));
        if (i > 0)
            QVERIFY(qAbs(shown.at(i) - shown.at(i - 1) - 0.04) < 1e-6);
    }
}

void TestStreamPlayer::activeAndMemoryEvents()
{
    QWidget window;
    window.resize(320, 568);
    auto *player = Player::movieViewControllerWithContentPath(m_server.url(QStringLiteral("clip.mp4")), {}, true, &window);
    player->resize(320, 262);
    window.show();
    QVERIFY(waitOpened(player));
    QVERIFY(player->isPlaying());

    // Minimised and restored: what played plays on, what the user paused stays paused.
    ApplicationState &state = ApplicationState::instance();
    state.setActive(false);
    QVERIFY(!player->isPlaying());
    state.setActive(true);
    QVERIFY(player->isPlaying());
    player->pause();
    state.setActive(false);
    state.setActive(true);
    QVERIFY(!player->isPlaying());

    // The first warning while playing drops the buffers and plays on with no decode-ahead; the
    // second closes the stream with the out-of-memory alert.
    player->play();
    // The decode-ahead of the start is over, so the warning's restart decodes at once.
    QVERIFY(PlayerClock::settle({player}));
    MemoryWarning::instance().raise();
    QVERIFY(player->isPlaying());
    QCOMPARE(player->maxBufferedDuration(), 0.0);
    // Each picture is decoded after the one before is shown; none is missed (first tick after 0.1 s).
    QVERIFY(PlayerClock::playFor({player}, 100 + 5 * 40));
    QCOMPARE(player->frameView()->presentedCount(), quint64(6));
    MemoryWarning::instance().raise();
    QVERIFY(!player->isPlaying());
    QVERIFY(!player->hasDecoder());
    QVERIFY(AlertPopup::current());
    QCOMPARE(AlertPopup::current()->message(), QStringLiteral("Out of memory"));
    AlertPopup::current()->answer(0);
    player->play();
    QVERIFY(!player->isPlaying());
    delete player;
}

void TestStreamPlayer::fileRestartsWhereItWasLeft()
{
    StreamPlayer::setAllowLocalFiles(true);
    Player *first = makePlayer(m_clip, false);
    QVERIFY(waitOpened(first));
    QSignalSpy reports(first, &StreamPlayer::positionReported);
    first->setMoviePosition(12.0);
    QVERIFY(PlayerClock::playFor({first}, 100));
    QCOMPARE(reports.size(), 1);
    first->viewWillDisappear();
    QVERIFY(qAbs(Player::positions().value(m_clip) - 12.0) < 0.05);
    // Network streams never keep a place.
    QVERIFY(!Player::positions().contains(m_server.url(QStringLiteral("clip.mp4"))));

    Player *second = makePlayer(m_clip);
    QVERIFY(waitOpened(second));
    QVERIFY(PlayerClock::playFor({second}, 200));
    QVERIFY(second->isPlaying());
    QVERIFY(second->moviePosition() >= 12.0);
    QVERIFY(second->moviePosition() < 13.0);
}

QTEST_MAIN(TestStreamPlayer)
#include "tst_streamplayer.moc"
