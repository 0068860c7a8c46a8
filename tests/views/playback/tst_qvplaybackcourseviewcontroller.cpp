#include "platform/ActivityIndicator.h"
#include "platform/ApplicationState.h"
#include "platform/AudioOutput.h"
#include "platform/Clock.h"
#include "platform/IdleTimer.h"
#include "platform/ModalLayer.h"
#include "platform/OverlayLayer.h"
#include "platform/TipsCenter.h"
#include "support/FakeHttpServer.h"
#include "support/FakeScreenSaver.h"
#include "support/TestHome.h"
#include "support/UserPause.h"
#include "views/playback/QVPlaybackCourseViewController.h"
#include "views/playback/StreamPlayer.h"

#include "PlayerClock.h"
#include "TestClips.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>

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
    void fullScreenByMouseAndKeysThenBackLeavesNothingBehind();
    void tabReachesEveryBarControl_data();
    void tabReachesEveryBarControl();
    void barsHidingKeepTheKeyboardsPlace();
    void clicksWorkWhateverHadTheFocus_data();
    void clicksWorkWhateverHadTheFocus();
    void sliderTrackClickSeeksThere_data();
    void sliderTrackClickSeeksThere();
    void escapeLeavesFullScreenThenTheLesson();
    void leavingFullScreenGivesTheKeyboardBackToItsOpener_data();
    void leavingFullScreenGivesTheKeyboardBackToItsOpener();
    void idleTimerFollowsScreenPlayersAndActivity_data();
    void idleTimerFollowsScreenPlayersAndActivity();

private:
    QVPlaybackCourseViewController *present(const QString &type);
    void answerAddresses(const QString &teacher, const QString &courseware);
    // Plays a type "4" lesson until both players run.
    QVPlaybackCourseViewController *presentPlaying();
    // Where a control shows in the window, the turned full-screen picture included.
    QPoint windowPoint(QWidget *control, QPoint at = QPoint(-1, -1)) const;
    // A person's click and key, through the window as the windowing system delivers them.
    void click(QWidget *control, QPoint at = QPoint(-1, -1));
    void tapPicture(QVPlaybackCourseViewController *screen);
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The controls of the bars on the picture, in the order they read.
    static QList<QWidget *> barControls(QVPlaybackCourseViewController *screen);
    // Whether a control shows on the window: visible, with an area, inside the window.
    bool showsOnWindow(QWidget *control) const;

    TestHome m_home;
    FakeHttpServer m_server;
    std::unique_ptr<QWidget> m_window;
    QPointer<Screen> m_presenter;
    QString m_clip;
    FakeScreenSaver m_screenSaver;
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
    IdleTimer::setBus(&m_screenSaver);
    m_window = std::make_unique<QWidget>();
    m_window->resize(320, 568);
    m_presenter = new Screen(m_window.get());
    m_presenter->setGeometry(0, 0, 320, 568);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    OverlayLayer::setApplicationWindow(m_window.get());
    TipsCenter::instance().setWindow(m_window.get());
}

void TestPlaybackScreen::cleanup()
{
    TipsCenter::instance().dismissTips();
    m_window.reset();
    OverlayLayer::setApplicationWindow(nullptr);
    Clock::useRealClock();
    IdleTimer::setBus(nullptr);
    m_screenSaver = FakeScreenSaver();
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

QVPlaybackCourseViewController *TestPlaybackScreen::presentPlaying()
{
    const QString clip = m_server.url(QStringLiteral("clip.mp4"));
    answerAddresses(clip, clip + QStringLiteral("?courseware"));
    QVPlaybackCourseViewController *screen = present(QStringLiteral("4"));
    if (!QTest::qWaitFor([&] { return screen->courseVideoController() && screen->indexStrip(); }))
        return nullptr;
    StreamPlayer *classroom = screen->courseVideoController();
    StreamPlayer *courseware = screen->coursewareController();
    const QList<StreamPlayer *> players{classroom, courseware};
    if (!QTest::qWaitFor([&] { return classroom->hasDecoder() && courseware->hasDecoder(); }, 10000))
        return nullptr;
    if (!PlayerClock::playUntil(players, [&] { return classroom->isPlaying() && courseware->isPlaying(); }, 2500))
        return nullptr;
    return screen;
}

QPoint TestPlaybackScreen::windowPoint(QWidget *control, QPoint at) const
{
    return control->mapTo(m_window.get(), at.x() < 0 ? control->rect().center() : at);
}

void TestPlaybackScreen::click(QWidget *control, QPoint at)
{
    const QPoint point = windowPoint(control, at);
    // A person clicks again once what the last click turned has settled, and aims anew.
    pauseWhileHolding(m_window.get());
    aimAnew();
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
}

void TestPlaybackScreen::tapPicture(QVPlaybackCourseViewController *screen)
{
    // The middle of the shown picture, clear of the bars.
    StreamPlayer *player = screen->courseVideoController()->isVisible() ? screen->courseVideoController()
                                                                        : screen->coursewareController();
    click(player, QPoint(player->width() / 2, player->height() / 2));
}

void TestPlaybackScreen::key(int key, Qt::KeyboardModifiers modifiers)
{
    // A person presses again once what the last press turned has settled, and aims anew.
    pauseWhileHolding(m_window.get());
    aimAnew();
    QTest::keyClick(m_window->windowHandle(), Qt::Key(key), modifiers);
}

// The closing seen in use: full screen entered and left by clicks with touches on the picture
// between, a few Tabs, full screen again, the bars hidden and shown, and Space on the bar's back
// button. The screen goes, and nothing it held is used or deleted twice on the way.
void TestPlaybackScreen::fullScreenByMouseAndKeysThenBackLeavesNothingBehind()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QObject|QWidget|QGraphics")));
    QPointer<QVPlaybackCourseViewController> screen = presentPlaying();
    QVERIFY(screen);
    for (int round = 0; round < 3; ++round) {
        click(screen->fullScreenButton(true));
        QTRY_VERIFY(screen->isFullScreen());
        tapPicture(screen);
        QTRY_VERIFY(screen->barsHidden());
        tapPicture(screen);
        QTRY_VERIFY(!screen->barsHidden());
        click(screen->fullScreenButton(true));
        QTRY_VERIFY(!screen->isFullScreen());
        tapPicture(screen);
        tapPicture(screen);
        QTRY_VERIFY(!screen->barsHidden());
    }
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Tab);
    click(screen->fullScreenButton(true));
    QTRY_VERIFY(screen->isFullScreen());
    tapPicture(screen);
    QTRY_VERIFY(screen->barsHidden());
    tapPicture(screen);
    QTRY_VERIFY(!screen->barsHidden());
    for (int i = 0; i < 8 && QApplication::focusWidget() != screen->backButton(); ++i)
        key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), screen->backButton());
    key(Qt::Key_Space);
    // It slides away before it goes.
    pauseWhileHolding(m_window.get());
    QTRY_VERIFY(!screen);
    QTRY_VERIFY(!ModalLayer::topOf(m_window.get()));
    // The window lives on and takes input.
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(160, 300));
}

QList<QWidget *> TestPlaybackScreen::barControls(QVPlaybackCourseViewController *screen)
{
    QList<QWidget *> controls{screen->playButton(), screen->progressSlider(), screen->backButton(),
                              screen->fullScreenButton(true)};
    if (!screen->isFullScreen() && screen->fullScreenButton(false))
        controls << screen->backButtonCourseware() << screen->fullScreenButton(false);
    return controls;
}

bool TestPlaybackScreen::showsOnWindow(QWidget *control) const
{
    const QRect onWindow(control->mapTo(m_window.get(), QPoint()), control->size());
    return control->isVisible() && !onWindow.isEmpty() && m_window->rect().contains(onWindow.center());
}

// Every control of the bars is a Tab stop in both layouts, in the order the bars read, each on the
// picture where the user sees it; Shift+Tab goes the other way. With the bars hidden the first Tab
// brings them back.
void TestPlaybackScreen::tabReachesEveryBarControl_data()
{
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<bool>("barsHidden");
    QTest::newRow("portrait") << false << false;
    QTest::newRow("portrait, bars hidden") << false << true;
    QTest::newRow("full screen") << true << false;
    QTest::newRow("full screen, bars hidden") << true << true;
}

void TestPlaybackScreen::tabReachesEveryBarControl()
{
    QFETCH(bool, fullScreen);
    QFETCH(bool, barsHidden);
    QVPlaybackCourseViewController *screen = presentPlaying();
    QVERIFY(screen);
    if (fullScreen) {
        click(screen->fullScreenButton(true));
        QVERIFY(screen->isFullScreen());
    }
    if (barsHidden) {
        tapPicture(screen);
        QVERIFY(screen->barsHidden());
    }
    QList<QWidget *> expected = barControls(screen);
    if (!fullScreen) {
        for (int i = 0; i < screen->indexStrip()->points().size(); ++i)
            expected << screen->indexStrip()->button(i);
    }
    QList<QWidget *> forward;
    for (qsizetype i = 0; i <= expected.size(); ++i) {
        key(Qt::Key_Tab);
        QVERIFY(!screen->barsHidden());
        forward << QApplication::focusWidget();
        QVERIFY2(showsOnWindow(forward.last()), qPrintable(forward.last()->accessibleName()));
    }
    QCOMPARE(forward.mid(0, expected.size()), expected);
    QCOMPARE(forward.last(), expected.first());   // round again
    QList<QWidget *> backward;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        backward.prepend(QApplication::focusWidget());
    }
    QCOMPARE(backward, expected);
}

// The bars go after five quiet seconds also while the keyboard is in them; the focus waits on the
// screen, and the next key brings the bars back with the focus where it was.
void TestPlaybackScreen::barsHidingKeepTheKeyboardsPlace()
{
    QVPlaybackCourseViewController *screen = presentPlaying();
    QVERIFY(screen);
    const QList<StreamPlayer *> players{screen->courseVideoController(), screen->coursewareController()};
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), screen->backButton());
    QVERIFY(PlayerClock::playUntil(players, [&] { return screen->barsHidden(); }, 6000));
    QCOMPARE(QApplication::focusWidget(), screen);
    key(Qt::Key_Tab);
    QVERIFY(!screen->barsHidden());
    QCOMPARE(QApplication::focusWidget(), screen->backButton());
    // A Space while the bars are away only brings them back: it presses nothing unseen.
    QVERIFY(PlayerClock::playUntil(players, [&] { return screen->barsHidden(); }, 6000));
    key(Qt::Key_Space);
    QVERIFY(!screen->barsHidden());
    QVERIFY(screen->isVisible());
    QCOMPARE(QApplication::focusWidget(), screen->backButton());
    // Keys in the bars keep them: five seconds of Tab presses, one a second.
    for (int i = 0; i < 6; ++i) {
        QVERIFY(PlayerClock::playFor(players, 1000));
        key(i % 2 ? Qt::Key_Tab : Qt::Key_Backtab, i % 2 ? Qt::NoModifier : Qt::ShiftModifier);
        QVERIFY(!screen->barsHidden());
    }
}

// The two layouts of the bars, as rows of a "fullScreen" column.
static void addLayoutRows()
{
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("portrait") << false;
    QTest::newRow("full screen") << true;
}

// The play and full-screen buttons answer a click after the keyboard has been in the bars, in both
// layouts.
void TestPlaybackScreen::clicksWorkWhateverHadTheFocus_data()
{
    addLayoutRows();
}

void TestPlaybackScreen::clicksWorkWhateverHadTheFocus()
{
    QFETCH(bool, fullScreen);
    QVPlaybackCourseViewController *screen = presentPlaying();
    QVERIFY(screen);
    if (fullScreen)
        click(screen->fullScreenButton(true));
    QCOMPARE(screen->isFullScreen(), fullScreen);
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), screen->progressSlider());
    click(screen->playButton());
    QVERIFY(!screen->playingBoth());
    QVERIFY(!screen->courseVideoController()->isPlaying());
    click(screen->playButton());
    QVERIFY(screen->playingBoth());
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), screen->backButton());
    click(screen->fullScreenButton(true));
    QCOMPARE(screen->isFullScreen(), !fullScreen);
    click(screen->fullScreenButton(true));
    QCOMPARE(screen->isFullScreen(), fullScreen);
    // Space and Enter press the focused button as a click does.
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), screen->fullScreenButton(true));
    key(Qt::Key_Space);
    QCOMPARE(screen->isFullScreen(), !fullScreen);
    key(Qt::Key_Return);
    QCOMPARE(screen->isFullScreen(), fullScreen);
}

// A click on the slider's track seeks to the place clicked, not a page towards it; along the turned
// bar too, where the lesson's start is at the top.
void TestPlaybackScreen::sliderTrackClickSeeksThere_data()
{
    addLayoutRows();
}

void TestPlaybackScreen::sliderTrackClickSeeksThere()
{
    QFETCH(bool, fullScreen);
    QVPlaybackCourseViewController *screen = presentPlaying();
    QVERIFY(screen);
    StreamPlayer *classroom = screen->courseVideoController();
    const QList<StreamPlayer *> players{classroom, screen->coursewareController()};
    const auto running = [&] {
        return !classroom->activityIndicatorView()->isAnimating()
               && !screen->coursewareController()->activityIndicatorView()->isAnimating();
    };
    QVERIFY(PlayerClock::playUntil(players, running, 5000));
    // The slider counts in the duration the reports give.
    QVERIFY(PlayerClock::playUntil(players, [&] { return screen->leftLabel()->text() != QStringLiteral("00:00"); },
                                   1000));
    if (fullScreen)
        click(screen->fullScreenButton(true));
    QSlider *slider = screen->progressSlider();
    const QPoint threeQuarters = fullScreen ? QPoint(slider->width() / 2, slider->height() * 3 / 4)
                                            : QPoint(slider->width() * 3 / 4, slider->height() / 2);
    click(slider, threeQuarters);
    // The thumb's centre goes to the click; its ends stop half a thumb short of the track's, so the
    // value is near three quarters, far from a page step (a tenth) away from where it was.
    const double fraction = double(slider->value()) / slider->maximum();
    QVERIFY2(qAbs(fraction - 0.75) < 0.05, qPrintable(QString::number(fraction)));
    const double target = fraction * classroom->duration();
    QVERIFY(PlayerClock::playFor(players, 400));
    QVERIFY2(qAbs(classroom->moviePosition() - target) < 0.5,
             qPrintable(QStringLiteral("%1 after a click at %2").arg(classroom->moviePosition()).arg(target)));
}

void TestPlaybackScreen::escapeLeavesFullScreenThenTheLesson()
{
    QPointer<QVPlaybackCourseViewController> screen = presentPlaying();
    QVERIFY(screen);
    click(screen->fullScreenButton(true));
    tapPicture(screen);
    QVERIFY(screen->barsHidden());
    // Pressed twice at once, Escape leaves one level, as everywhere.
    key(Qt::Key_Escape);
    QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape, {}, 1);
    QVERIFY(!screen->isFullScreen());
    QVERIFY(screen->isVisible());
    key(Qt::Key_Escape);
    // It slides away before it goes.
    pauseWhileHolding(m_window.get());
    QTRY_VERIFY(!screen);
    QVERIFY(!ModalLayer::topOf(m_window.get()));
}

// Full screen entered by the keyboard from the second picture's 全屏 (whose bar is off the turned
// picture) and left again, by Escape or by the 全屏 shown: the keyboard is back on the 全屏 it came
// from, not on the first picture's.
void TestPlaybackScreen::leavingFullScreenGivesTheKeyboardBackToItsOpener_data()
{
    QTest::addColumn<int>("leaveBy");
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("the 全屏 shown") << int(Qt::Key_Return);
}

void TestPlaybackScreen::leavingFullScreenGivesTheKeyboardBackToItsOpener()
{
    QFETCH(int, leaveBy);
    QVPlaybackCourseViewController *screen = presentPlaying();
    QVERIFY(screen);
    QWidget *opener = screen->fullScreenButton(false);
    for (int tabs = 0; tabs < 10 && QApplication::focusWidget() != opener; ++tabs)
        key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), opener);
    key(Qt::Key_Return);
    QVERIFY(screen->isFullScreen());
    QCOMPARE(QApplication::focusWidget(), screen->fullScreenButton(true));
    key(leaveBy);
    QVERIFY(!screen->isFullScreen());
    QCOMPARE(QApplication::focusWidget(), opener);
    QVERIFY(showsOnWindow(opener));
}

// The idle timer's counterpart on the desktop, the screen saver, on a fake session bus: the screen
// disables the idle timer as it appears, each player remembers the state it finds and shows its HUD
// (enabling it), an application that comes back disables it, and on leaving the players give back
// what they found before the screen enables it: no inhibition outlives the lesson.
void TestPlaybackScreen::idleTimerFollowsScreenPlayersAndActivity_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("one player") << "2";
    QTest::newRow("two players") << "4";
}

void TestPlaybackScreen::idleTimerFollowsScreenPlayersAndActivity()
{
    QFETCH(QString, type);
    const QString clip = m_server.url(QStringLiteral("clip.mp4"));
    answerAddresses(clip, clip + QStringLiteral("?courseware"));
    QPointer<QVPlaybackCourseViewController> screen = present(type);
    QCOMPARE(m_screenSaver.calls, QStringList{"Inhibit"});
    QVERIFY(IdleTimer::isDisabled());
    QTRY_VERIFY(screen->courseVideoController());
    QTRY_COMPARE(m_screenSaver.calls, (QStringList{"Inhibit", "UnInhibit 1"}));
    QVERIFY(!IdleTimer::isDisabled());

    ApplicationState::instance().setActive(false);
    QVERIFY(!IdleTimer::isDisabled());
    ApplicationState::instance().setActive(true);
    QVERIFY(IdleTimer::isDisabled());
    QTRY_COMPARE(m_screenSaver.calls, (QStringList{"Inhibit", "UnInhibit 1", "Inhibit"}));

    click(screen->backButton());
    // It slides away before it goes.
    pauseWhileHolding(m_window.get());
    QTRY_VERIFY(!screen);
    QVERIFY(!IdleTimer::isDisabled());
    QTRY_COMPARE(m_screenSaver.calls, (QStringList{"Inhibit", "UnInhibit 1", "Inhibit", "UnInhibit 2"}));
}

QTEST_MAIN(TestPlaybackScreen)
#include "tst_qvplaybackcourseviewcontroller.moc"
