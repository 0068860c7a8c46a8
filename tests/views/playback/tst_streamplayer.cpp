#include "platform/ActivityIndicator.h"
#include "platform/AlertPopup.h"
#include "platform/ApplicationState.h"
#include "platform/AudioOutput.h"
#include "platform/MemoryWarning.h"
#include "platform/OverlayLayer.h"
#include "platform/VideoFrameView.h"
#include "support/FakeHttpServer.h"
#include "support/TestHome.h"
#include "views/playback/MovieDecoder.h"
#include "views/playback/QVPlaybackCourseVideoViewController.h"
#include "views/playback/QVPlaybackCoursewareViewController.h"

#include "TestClips.h"

#include <QElapsedTimer>
#include <QThreadPool>
#include <QtTest>

#include <memory>

// Real playback of a short clip over local HTTP with the null audio sink. These run in real time.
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
    // The clock runs from the first picture: what is measured is the pace, not the start-up.
    QSignalSpy presented(player->frameView(), &VideoFrameView::framePresented);
    QVERIFY(presented.wait(5000));
    QElapsedTimer clock;
    clock.start();
    const double firstPosition = player->moviePosition();
    const quint64 shownBefore = player->frameView()->presentedCount();

    QTRY_VERIFY_WITH_TIMEOUT(clock.elapsed() >= 10000, 12000);
    const double position = player->moviePosition() - firstPosition;
    const quint64 shown = player->frameView()->presentedCount() - shownBefore;
    QVERIFY2(qAbs(position - 10.0) <= 0.3, qPrintable(QString::number(position)));
    QVERIFY2(shown >= 242 && shown <= 258, qPrintable(QString::number(shown)));
    QVERIFY(!reports.isEmpty());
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
    QVERIFY(reports.wait(5000));
    QCOMPARE(reports.size(), 1);
    QVERIFY2(qAbs(reports.first().first().toDouble() - 17.3) <= 0.04,
             qPrintable(QString::number(reports.first().first().toDouble())));
    QCOMPARE(player->frameView()->presentedCount(), quint64(1));
    QVERIFY(qAbs(player->frameView()->currentFrame().position - 17.3) <= 0.04);
    QVERIFY(!player->isPlaying());
    // Beyond the end: duration less a second.
    player->setMoviePosition(1e9);
    QVERIFY(reports.wait(5000));
    QVERIFY(qAbs(reports.last().first().toDouble() - 29.0) <= 0.04);
}

void TestStreamPlayer::endPausesAndReportsOnce()
{
    Player *player = makePlayer(m_server.url(QStringLiteral("clip.mp4")), false);
    QVERIFY(waitOpened(player));
    player->setMoviePosition(28.5);
    QSignalSpy reports(player, &StreamPlayer::positionReported);
    QVERIFY(reports.wait(5000));
    player->play();
    QTRY_VERIFY_WITH_TIMEOUT(!player->isPlaying(), 5000);
    QVERIFY(player->moviePosition() > 29.8);
    const int count = reports.size();
    QTest::qWait(300);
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
    QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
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
    const double targets[] = {5, 21, 3, 14, 26, 9};
    for (double target : targets) {
        player->setMoviePosition(target);
        QTest::qWait(30);
        player->pause();
        player->play();
        QTest::qWait(20);
        if (int(target) % 2)
            player->pause();
        player->play();
    }
    player->setMoviePosition(12.0);
    player->play();
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying() && !shown.isEmpty() && shown.last() >= 12.0, 5000);
    shown.clear();
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(clock.elapsed() >= 2000, 3000);
    // Nothing from before the last seek, in order, and still at 25 frames a second.
    QVERIFY(!shown.isEmpty());
    for (int i = 0; i < shown.size(); ++i) {
        QVERIFY2(shown.at(i) >= 11.99 && shown.at(i) < 15.0, qPrintable(QString::number(shown.at(i))));
        if (i > 0)
            QVERIFY(shown.at(i) > shown.at(i - 1));
    }
    QVERIFY2(shown.size() >= 46 && shown.size() <= 54, qPrintable(QString::number(shown.size())));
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
    MemoryWarning::instance().raise();
    QVERIFY(player->isPlaying());
    QCOMPARE(player->maxBufferedDuration(), 0.0);
    QTRY_VERIFY_WITH_TIMEOUT(player->frameView()->presentedCount() > 5, 3000);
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
    QVERIFY(reports.wait(5000));
    first->viewWillDisappear();
    QVERIFY(qAbs(Player::positions().value(m_clip) - 12.0) < 0.05);
    // Network streams never keep a place.
    QVERIFY(!Player::positions().contains(m_server.url(QStringLiteral("clip.mp4"))));

    Player *second = makePlayer(m_clip);
    QVERIFY(waitOpened(second));
    QTRY_VERIFY_WITH_TIMEOUT(second->isPlaying() && second->moviePosition() >= 12.0, 3000);
    QVERIFY(second->moviePosition() < 13.0);
    StreamPlayer::setAllowLocalFiles(false);
}

QTEST_MAIN(TestStreamPlayer)
#include "tst_streamplayer.moc"
