#include "platform/ActivityIndicator.h"
#include "platform/AudioOutput.h"
#include "platform/Clock.h"
#include "platform/ModalLayer.h"
#include "platform/OverlayLayer.h"
#include "platform/TipsCenter.h"
#include "support/FakeHttpServer.h"
#include "support/TestHome.h"
#include "views/playback/QVPlaybackCourseViewController.h"
#include "views/playback/StreamPlayer.h"

#include "PlayerClock.h"
#include "TestClips.h"

#include <QJsonArray>
#include <QTest>

#include <memory>

class TestPlaybackScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addressReplyWithoutLayoutLeaves_data();
    void addressReplyWithoutLayoutLeaves();
    void layoutPerMenuType_data();
    void layoutPerMenuType();
    void reportsDriveClockStripAndBars();
    void twoPlayersSeekTogetherAndRewindAtTheEnd();

private:
    QVPlaybackCourseViewController *present(const QString &type);
    void answerAddresses(const QString &teacher, const QString &courseware);

    TestHome m_home;
    FakeHttpServer m_server;
    std::unique_ptr<QWidget> m_window;
    QPointer<Screen> m_presenter;
    QString m_clip;
};

void TestPlaybackScreen::initTestCase()
{
    AudioOutput::useNullSink();
    m_clip = TestClips::classroom();
    QVERIFY(!m_clip.isEmpty());
    QVERIFY(m_server.start());
    m_server.setReply(QStringLiteral("clip.mp4"), FakeReply::media(TestClips::bytesOf(m_clip)));
}

void TestPlaybackScreen::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(320, 568);
    m_presenter = new Screen(m_window.get());
    m_presenter->setGeometry(0, 0, 320, 568);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    OverlayLayer::setApplicationWindow(m_window.get());
    TipsCenter::instance().setWindow(m_window.get());
}

void TestPlaybackScreen::cleanup()
{
    TipsCenter::instance().dismissTips();
    m_window.reset();
    OverlayLayer::setApplicationWindow(nullptr);
    Clock::useRealClock();
}

QVPlaybackCourseViewController *TestPlaybackScreen::present(const QString &type)
{
    Clock::useManualClock(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL, Qt::UTC));
    auto *screen = new QVPlaybackCourseViewController;
    screen->setCourse_id(QStringLiteral("lesson-7"));
    screen->setSchoolServerAddress(m_server.url(QStringLiteral("school/")));
    screen->setVeServerAddress(m_server.url(QStringLiteral("video/")));
    screen->setVideoType(type);
    m_presenter->presentModal(screen, false);
    return screen;
}

void TestPlaybackScreen::answerAddresses(const QString &teacher, const QString &courseware)
{
    m_server.setReply(QStringLiteral("school/app/playback/get_playback_urls.action"),
                      FakeReply::envelope(QJsonObject{{"id", "res-9"}, {"teacher_url", teacher},
                                                      {"courseware_url", courseware}}));
    QJsonArray points;
    for (int i = 0; i < 7; ++i)
        points.append(QJsonObject{{"time", QString::number(5 + i * 3)}, {"pic", m_server.url(QStringLiteral("pic.png"))}});
    m_server.setReply(QStringLiteral("video/webservices/kvro.shtml"), FakeReply::envelope(points));
}

void TestPlaybackScreen::addressReplyWithoutLayoutLeaves_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("tip");
    QTest::newRow("STATUS 1") << FakeReply::failure(1, QStringLiteral("课程不存在")) << "2" << "课程不存在";
    QTest::newRow("STATUS 2") << FakeReply::failure(2, QString()) << "2" << "暂无回放数据记录";
    QTest::newRow("transport failure") << FakeReply::dropped() << "2" << "获取回放视频路径失败，请检查手机网络！";
    QTest::newRow("unknown menu type") << FakeReply::envelope(QJsonObject{{"id", "x"}}) << "9"
                                       << "两路回放视频地址皆不存在!";
}

void TestPlaybackScreen::addressReplyWithoutLayoutLeaves()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, type);
    QFETCH(QString, tip);
    m_server.setReply(QStringLiteral("school/app/playback/get_playback_urls.action"), reply);
    QPointer<QVPlaybackCourseViewController> screen = present(type);
    QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("正在加载"));
    QTRY_VERIFY(!ModalLayer::topOf(m_window.get()));
    QVERIFY(!screen || !screen->courseVideoController());
    QCOMPARE(TipsCenter::instance().currentText(), tip);

    const RecordedRequest request = m_server.requests(QStringLiteral("school/app/playback/get_playback_urls.action")).first();
    QCOMPARE(request.fieldNames(), QStringList{QStringLiteral("course_id")});
    QCOMPARE(request.field(QStringLiteral("course_id")), QStringLiteral("lesson-7"));
    QVERIFY(request.header("sessionId").isEmpty());
    QCOMPARE(m_server.requestCount(QStringLiteral("video/webservices/kvro.shtml")), 0);
}

void TestPlaybackScreen::layoutPerMenuType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("withTeacher");
    QTest::addColumn<bool>("coursewareShown");
    QTest::addColumn<bool>("classroomSound");
    QTest::newRow("2") << "2" << true << false << true;
    QTest::newRow("3 without classroom recording") << "3" << false << false << true;
    QTest::newRow("4") << "4" << true << true << true;
    QTest::newRow("4 without classroom recording") << "4" << false << true << false;
}

void TestPlaybackScreen::layoutPerMenuType()
{
    QFETCH(QString, type);
    QFETCH(bool, withTeacher);
    QFETCH(bool, coursewareShown);
    QFETCH(bool, classroomSound);
    const QString clip = m_server.url(QStringLiteral("clip.mp4"));
    answerAddresses(withTeacher ? clip : QString(), clip + QStringLiteral("?courseware"));
    QVPlaybackCourseViewController *screen = present(type);
    QTRY_VERIFY(screen->courseVideoController());
    StreamPlayer *classroom = screen->courseVideoController();
    StreamPlayer *courseware = screen->coursewareController();
    QCOMPARE(screen->videoContainerView()->geometry(), QRect(0, 0, 320, 524));
    QCOMPARE(classroom->geometry(), QRect(0, 0, 320, 262));
    QCOMPARE(courseware->isVisibleTo(screen), coursewareShown);
    if (coursewareShown)
        QCOMPARE(courseware->geometry(), QRect(0, 262, 320, 262));
    // Exactly one player drives the sound, the one that plays.
    QCOMPARE(classroom->audioEnabled(), classroomSound);
    QCOMPARE(courseware->audioEnabled(), !classroomSound);
    if (type == QLatin1String("3"))
        QCOMPARE(classroom->path(), courseware->path());
    QVERIFY(screen->playingBoth());
    QCOMPARE(screen->progressLabel()->text(), QStringLiteral("00:00"));
    QCOMPARE(screen->leftLabel()->text(), QStringLiteral("00:00"));
    QCOMPARE(screen->fullScreenButton(false) != nullptr, type == QLatin1String("4"));

    QTRY_VERIFY(screen->indexStrip());
    const RecordedRequest index = m_server.requests(QStringLiteral("video/webservices/kvro.shtml")).first();
    QCOMPARE(index.fieldNames(), (QStringList{QStringLiteral("method"), QStringLiteral("id")}));
    QCOMPARE(index.field(QStringLiteral("method")), QStringLiteral("getPicInfo"));
    QCOMPARE(index.field(QStringLiteral("id")), QStringLiteral("res-9"));
    QCOMPARE(screen->indexStrip()->geometry(), QRect(0, 524, 320, 44));
    QCOMPARE(screen->indexStrip()->points().size(), 7);
    QCOMPARE(screen->indexStrip()->widget()->width(), int(6 * 64 + 64 - 10));
}

void TestPlaybackScreen::reportsDriveClockStripAndBars()
{
    answerAddresses(QString(), QString());
    QVPlaybackCourseViewController *screen = present(QStringLiteral("2"));
    QTRY_VERIFY(screen->indexStrip());
    // No classroom address: the courseware player is the counted one.
    screen->updateTopHud(8.4, 600, QStringLiteral("coursevideo"));
    QCOMPARE(screen->progressLabel()->text(), QStringLiteral("00:00"));
    screen->updateTopHud(8.4, 600, QStringLiteral("courseware"));
    QCOMPARE(screen->progressLabel()->text(), QStringLiteral("0:08"));
    QCOMPARE(screen->leftLabel()->text(), QStringLiteral("10:00"));
    QCOMPARE(screen->indexStrip()->selectedIndex(), 1);   // the point at 8 s, during its second
    QCOMPARE(screen->progressSlider()->value(), 140);
    screen->updateTopHud(9.0, 600, QStringLiteral("courseware"));
    QCOMPARE(screen->indexStrip()->selectedIndex(), 1);

    // Five quiet seconds hide the bars; a touch brings them back and restarts the count.
    QVERIFY(!screen->barsHidden());
    Clock::advance(4000);
    QVERIFY(!screen->barsHidden());
    Clock::advance(1000);
    QVERIFY(screen->barsHidden());
    QTest::mouseClick(screen, Qt::LeftButton, {}, QPoint(160, 540));
    QVERIFY(!screen->barsHidden());
    // A touch on an index picture leaves them hidden, whatever they were.
    screen->scrollBtnDidClick(6);
    QVERIFY(screen->barsHidden());
    QCOMPARE(screen->indexStrip()->selectedIndex(), 6);

    // The play button toggles the screen's state and its picture.
    screen->playButtonDidTouch();
    QVERIFY(!screen->playingBoth());
    screen->playButtonDidTouch();
    QVERIFY(screen->playingBoth());
    QVERIFY(!screen->courseVideoController()->activityIndicatorView()->isAnimating());

    // 0.9 s left is not the end; 2.9 s is.
    screen->updateTopHud(599.1, 600, QStringLiteral("courseware"));
    QVERIFY(screen->playingBoth());
    screen->updateTopHud(597.1, 600, QStringLiteral("courseware"));
    QVERIFY(!screen->playingBoth());
}

void TestPlaybackScreen::twoPlayersSeekTogetherAndRewindAtTheEnd()
{
    const QString clip = m_server.url(QStringLiteral("clip.mp4"));
    answerAddresses(clip, clip + QStringLiteral("?courseware"));
    QVPlaybackCourseViewController *screen = present(QStringLiteral("4"));
    QTRY_VERIFY(screen->courseVideoController());
    StreamPlayer *classroom = screen->courseVideoController();
    StreamPlayer *courseware = screen->coursewareController();
    const QList<StreamPlayer *> players{classroom, courseware};
    QTRY_VERIFY_WITH_TIMEOUT(classroom->hasDecoder() && courseware->hasDecoder(), 10000);
    QVERIFY(PlayerClock::playUntil(players, [&] { return classroom->isPlaying() && courseware->isPlaying(); }, 2000));
    QVERIFY(PlayerClock::playUntil(players, [&] { return screen->leftLabel()->text() != QStringLiteral("00:00"); },
                                   1000));

    // A seek while a player waits for data is refused with a notice; wait for both to run.
    const auto running = [&] {
        return !classroom->activityIndicatorView()->isAnimating() && !courseware->activityIndicatorView()->isAnimating();
    };
    QVERIFY(PlayerClock::playUntil(players, running, 5000));
    screen->progressSlider()->setValue(screen->progressSlider()->maximum() / 2);
    const double target = classroom->duration() / 2;
    QVERIFY(PlayerClock::playFor(players, 3000));
    QVERIFY(classroom->isPlaying() && courseware->isPlaying());
    // One stream clock: both show the same picture, the one the clock says. The seek waits 0.1 s and
    // the first picture comes 0.1 s after it, so 2.8 s of pictures have followed the target's.
    QCOMPARE(classroom->moviePosition(), courseware->moviePosition());
    QVERIFY2(qAbs(classroom->moviePosition() - (target + 2.8)) <= 0.04,
             qPrintable(QStringLiteral("%1 after a seek to %2").arg(classroom->moviePosition()).arg(target)));

    // Near the end the clock rewinds both and the screen shows itself paused.
    QVERIFY(PlayerClock::playUntil(players, running, 5000));
    screen->progressSlider()->setValue(int(screen->progressSlider()->maximum() * 0.88));
    QVERIFY(PlayerClock::playUntil(players, [&] { return !screen->playingBoth(); }, 5000));
    QVERIFY(PlayerClock::playUntil(
        players, [&] { return classroom->moviePosition() < 0.1 && courseware->moviePosition() < 0.1; }, 1000));
    QVERIFY(!classroom->isPlaying());
    QVERIFY(!courseware->isPlaying());
}

QTEST_MAIN(TestPlaybackScreen)
#include "tst_qvplaybackcourseviewcontroller.moc"
