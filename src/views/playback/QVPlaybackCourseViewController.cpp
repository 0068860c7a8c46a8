#include "views/playback/QVPlaybackCourseViewController.h"

#include "core/EnvelopeClient.h"
#include "platform/ActivityIndicator.h"
#include "platform/Clock.h"
#include "platform/ImageStore.h"
#include "platform/ServiceUrl.h"
#include "platform/TipsCenter.h"
#include "views/playback/PlaybackRules.h"
#include "views/playback/QVPlaybackCourseVideoViewController.h"
#include "views/playback/QVPlaybackCoursewareViewController.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QToolButton>

namespace {

const QColor kGrey(78, 78, 78);

int W() { return Screen::screenSize().width(); }
int H() { return Screen::screenSize().height(); }

QToolButton *pictureButton(const QString &image, const QString &accessibleName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(ImageStore::icon(image));
    button->setIconSize(QSize(30, 30));
    button->setAutoRaise(true);
    button->setAccessibleName(accessibleName);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    return button;
}

QString statusOf(const Record &reply)
{
    const QJsonValue status = reply.value(QStringLiteral("STATUS"));
    return status.isDouble() ? QString::number(status.toInteger()) : status.toString();
}

} // namespace

QVPlaybackCourseViewController::QVPlaybackCourseViewController(QWidget *parent) : Screen(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) {
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, kGrey);
        setPalette(palette);
        loadAddresses();
    });
    onEvent(WILL_DISAPPEAR, [this](const UiSignal &) {
        if (m_countTimer) {
            m_countTimer->stop();
            m_countTimer->deleteLater();
            m_countTimer = nullptr;
        }
    });
    onEvent(DID_DISAPPEAR, [this](const UiSignal &) { releasePlayers(); });
}

QVPlaybackCourseViewController::~QVPlaybackCourseViewController()
{
    releasePlayers();
}

void QVPlaybackCourseViewController::releasePlayers()
{
    for (StreamPlayer *player : {m_courseVideo.data(), m_courseware.data()}) {
        if (player) {
            player->viewWillDisappear();
            delete player;
        }
    }
}

bool QVPlaybackCourseViewController::spinning(StreamPlayer *player)
{
    return player && player->activityIndicatorView()->isAnimating();
}

void QVPlaybackCourseViewController::dismissSelf()
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    dismissModal(true);
}

void QVPlaybackCourseViewController::loadAddresses()
{
    TipsCenter::instance().presentLoadingTips(QStringLiteral("正在加载"));
    EnvelopeClient::postForReply(this, ServiceUrl::join(m_schoolServerAddress, kAddressPath),
        {{QStringLiteral("course_id"), m_courseId}},
        [this](const Record &reply) { onAddressReply(reply); },
        [this](const QString &) {
            TipsCenter::instance().dismissTips();
            TipsCenter::instance().presentFailureTips(QStringLiteral("获取回放视频路径失败，请检查手机网络！"));
            dismissSelf();
        });
}

void QVPlaybackCourseViewController::onAddressReply(const Record &reply)
{
    const QString status = statusOf(reply);
    TipsCenter &tips = TipsCenter::instance();
    if (status == QLatin1String("0")) {
        tips.dismissTips();
        const Record result = reply.record(QStringLiteral("result"));
        m_resourceID = result.text(QStringLiteral("id"));
        m_teacherUrl = result.text(QStringLiteral("teacher_url"));
        m_coursewareUrl = result.text(QStringLiteral("courseware_url"));
        if (m_teacherUrl.isEmpty() && m_coursewareUrl.isEmpty())
            tips.presentFailureTips(QStringLiteral("两路回放视频地址皆不存在!"));
        const QStringList known{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
        if (!known.contains(m_videoType)) {
            // No layout for it, and nothing else to leave by.
            dismissSelf();
            return;
        }
        setupVideoContainerView();
        loadPlaybackPointsInfo();
        return;
    }
    // Without addresses the screen has nothing to show and no control to leave by: its notice goes
    // on over the window while it goes.
    tips.dismissTips();
    if (status == QLatin1String("1"))
        tips.presentFailureTips(reply.text(QStringLiteral("ERRMSG")));
    else if (status == QLatin1String("2"))
        tips.presentSuccessTips(QStringLiteral("暂无回放数据记录"));
    dismissSelf();
}

void QVPlaybackCourseViewController::setupVideoContainerView()
{
    const bool noTeacher = m_teacherUrl.isEmpty();
    if (m_videoType == QLatin1String("3"))
        m_teacherUrl = m_coursewareUrl;
    // The sound goes with the player that actually plays: after the swap of type "3" that is the
    // classroom player even without a classroom recording.
    const bool classroomHasSound = m_videoType == QLatin1String("3") ? !m_teacherUrl.isEmpty() : !noTeacher;

    m_container = new QWidget(this);
    m_container->setGeometry(0, 0, W(), H() - 44);
    m_courseVideo = QVPlaybackCourseVideoViewController::movieViewControllerWithContentPath(
        m_teacherUrl, {}, classroomHasSound, m_container);
    m_courseware = QVPlaybackCoursewareViewController::movieViewControllerWithContentPath(
        m_coursewareUrl, {}, !classroomHasSound, m_container);
    m_courseVideoMainScreen = true;
    for (StreamPlayer *player : {m_courseVideo.data(), m_courseware.data()}) {
        connect(player, &StreamPlayer::positionReported, this, &QVPlaybackCourseViewController::updateTopHud);
        connect(player, &StreamPlayer::hideBottomBar, this, &QVPlaybackCourseViewController::hideBottomBar);
    }
    const bool both = m_videoType == QLatin1String("4");
    m_courseware->setVisible(both);
    if (both)
        m_courseware->shareClockWith(m_courseVideo);
    m_bottomBar = addBottomBar(&m_backBtn, &m_fullScreenBtn, true);
    if (both)
        m_bottomBarSecond = addBottomBar(&m_backBtnCourseware, &m_fullScreenBtnCourseware, false);
    m_playingBoth = true;
    addTopBar();
    layoutPortrait();
    m_container->show();

    Clock::callLater(2000, this, [this] {
        if (m_courseVideo)
            m_courseVideo->play();
        if (m_videoType == QLatin1String("4") && m_courseware)
            m_courseware->play();
    });
}

void QVPlaybackCourseViewController::layoutPortrait()
{
    const int half = H() / 2 - 22;
    StreamPlayer *top = m_swapped ? m_courseware.data() : m_courseVideo.data();
    StreamPlayer *below = m_swapped ? m_courseVideo.data() : m_courseware.data();
    top->setGeometry(0, 0, W(), half);
    below->setGeometry(0, half, W(), half);
    m_topBar->setGeometry(0, 0, W(), 44);
    m_bottomBar->setGeometry(0, (H() - 44) / 2 - 44, W(), 44);
    if (m_bottomBarSecond)
        m_bottomBarSecond->setGeometry(0, H() - 88, W(), 44);
    m_topBar->raise();
    m_bottomBar->raise();
    if (m_bottomBarSecond)
        m_bottomBarSecond->raise();
}

void QVPlaybackCourseViewController::addTopBar()
{
    m_topBar = new QWidget(m_container);
    m_topBar->setAutoFillBackground(true);
    m_topBar->setPalette(palette());
    m_playButton = pictureButton(QStringLiteral("play-A"), QStringLiteral("播放暂停"), m_topBar);
    m_playButton->setGeometry(15, 10, 30, 30);
    connect(m_playButton, &QToolButton::clicked, this, &QVPlaybackCourseViewController::playButtonDidTouch);

    m_progressLabel = new QLabel(QStringLiteral("00:00"), m_topBar);
    m_progressLabel->setGeometry(46, 1, 50, 44);
    m_progressLabel->setAlignment(Qt::AlignCenter);
    m_progressLabel->setStyleSheet(QStringLiteral("color: white; font-size: 12px;"));

    m_progressSlider = new QSlider(Qt::Horizontal, m_topBar);
    m_progressSlider->setGeometry(96, 2, W() - 165, 44);
    m_progressSlider->setRange(0, 10000);
    m_progressSlider->setValue(0);
    m_progressSlider->setTracking(false);   // reports when the thumb is let go
    m_progressSlider->setAccessibleName(QStringLiteral("播放进度"));
    m_progressSlider->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { height: 4px; background: transparent; }"
        "QSlider::sub-page:horizontal { border-image: url(:/images/progress-A.svg) 0 0 0 0 stretch stretch; height: 4px; }"
        "QSlider::add-page:horizontal { border-image: url(:/images/progress-B.svg) 0 0 0 0 stretch stretch; height: 4px; }"
        "QSlider::handle:horizontal { image: url(:/images/slider_thumb.svg); width: 16px; height: 16px; margin: -6px 0; }"));
    connect(m_progressSlider, &QSlider::valueChanged, this, &QVPlaybackCourseViewController::progressDidChange);

    m_leftLabel = new QLabel(QStringLiteral("00:00"), m_topBar);
    m_leftLabel->setGeometry(W() - 60, 1, 60, 44);
    m_leftLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_leftLabel->setStyleSheet(QStringLiteral("color: #a0a0a0; font-size: 12px;"));
    m_topBar->show();
}

QWidget *QVPlaybackCourseViewController::addBottomBar(QPointer<QToolButton> *back, QPointer<QToolButton> *fullScreen,
                                                     bool courseVideo)
{
    auto *bar = new QWidget(m_container);
    bar->setAutoFillBackground(true);
    bar->setPalette(palette());
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 0, 20, 0);
    *back = pictureButton(QStringLiteral("return-"), QStringLiteral("返回"), bar);
    *fullScreen = pictureButton(QStringLiteral("fullScreen"), QStringLiteral("全屏"), bar);
    row->addWidget(*back);
    row->addStretch(1);
    row->addWidget(*fullScreen);
    connect(*back, &QToolButton::clicked, this, &QVPlaybackCourseViewController::dismissSelf);
    connect(*fullScreen, &QToolButton::clicked, this, [this, courseVideo] { setCurrentFullScreen(courseVideo); });
    bar->show();
    return bar;
}

void QVPlaybackCourseViewController::playButtonDidTouch()
{
    const bool both = m_videoType == QLatin1String("4");
    if (m_playingBoth) {
        m_playButton->setIcon(ImageStore::icon(QStringLiteral("pause")));
        if (!m_teacherUrl.isEmpty())
            m_courseVideo->pause();
        if (both && !m_coursewareUrl.isEmpty())
            m_courseware->pause();
        m_playingBoth = false;
        return;
    }
    m_playButton->setIcon(ImageStore::icon(QStringLiteral("play-A")));
    if (m_teacherUrl.isEmpty())
        m_courseVideo->activityIndicatorView()->stopAnimating();
    else
        m_courseVideo->play();
    if (both) {
        if (m_coursewareUrl.isEmpty())
            m_courseware->activityIndicatorView()->stopAnimating();
        else
            m_courseware->play();
    }
    m_playingBoth = true;
}

void QVPlaybackCourseViewController::updateTopHud(double position, double duration, const QString &type)
{
    const QString counted = m_teacherUrl.isEmpty() ? QStringLiteral("courseware") : QStringLiteral("coursevideo");
    if (type == counted) {
        setScrollViewPosition(position, false);
        m_leftTime = PlaybackRules::timeText(duration - position);
        if (PlaybackRules::isAtEnd(m_leftTime)) {
            // Paused first, then rewound: the rewound pictures stay still and the button says so.
            m_playingBoth = false;
            m_playButton->setIcon(ImageStore::icon(QStringLiteral("pause")));
            StreamPlayer *countedPlayer = m_teacherUrl.isEmpty() ? m_courseware.data() : m_courseVideo.data();
            countedPlayer->pause();
            countedPlayer->setMoviePosition(0);
            if (!m_teacherUrl.isEmpty() && m_videoType == QLatin1String("4") && !m_coursewareUrl.isEmpty()) {
                m_courseware->pause();
                m_courseware->setMoviePosition(0);
            }
        }
        m_duration = duration;
        const double fraction = duration > 0 && std::isfinite(duration) ? std::clamp(position / duration, 0.0, 1.0) : 0.0;
        const QSignalBlocker blocker(m_progressSlider);
        if (!m_progressSlider->isSliderDown())
            m_progressSlider->setValue(int(fraction * m_progressSlider->maximum()));
        m_progressLabel->setText(PlaybackRules::timeText(position));
        m_leftLabel->setText(PlaybackRules::timeText(duration));
    }
    if (!m_countTimer) {
        m_countTimer = new Timer(this);
        m_countTimer->setInterval(1000);
        connect(m_countTimer, &Timer::timeout, this, &QVPlaybackCourseViewController::timerCheckMethod);
        m_countTimer->start();
        m_countTime = 0;
    }
}

void QVPlaybackCourseViewController::progressDidChange()
{
    const double target = double(m_progressSlider->value()) / m_progressSlider->maximum() * m_duration;
    if (!m_teacherUrl.isEmpty()) {
        if (spinning(m_courseVideo))
            TipsCenter::instance().presentFailureTips(kBuffering);
        else
            m_courseVideo->setMoviePosition(target);
    }
    if (m_videoType == QLatin1String("4") && !m_coursewareUrl.isEmpty()) {
        if (spinning(m_courseVideo) || spinning(m_courseware)) {
            TipsCenter::instance().presentFailureTips(kBuffering);
        } else {
            setScrollViewPosition(target, true);
            m_courseware->setMoviePosition(target);
        }
    }
}

bool QVPlaybackCourseViewController::barsHidden() const
{
    return m_topBar && m_topBar->isHidden();
}

void QVPlaybackCourseViewController::hideBottomBar()
{
    for (QWidget *bar : {m_topBar.data(), m_bottomBar.data(), m_bottomBarSecond.data()}) {
        if (bar)
            bar->setVisible(bar->isHidden());
    }
}

void QVPlaybackCourseViewController::timerCheckMethod()
{
    if (++m_countTime >= 5) {
        for (QWidget *bar : {m_topBar.data(), m_bottomBar.data(), m_bottomBarSecond.data()}) {
            if (bar)
                bar->hide();
        }
        m_countTimer->stop();
    }
}

void QVPlaybackCourseViewController::touchBars()
{
    hideBottomBar();
    m_countTime = 0;
    if (m_countTimer) {
        m_countTimer->start();
        m_countTimer->fire();
    }
}

void QVPlaybackCourseViewController::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (m_topBar)
        touchBars();
}

void QVPlaybackCourseViewController::loadPlaybackPointsInfo()
{
    EnvelopeClient::postForReply(this, ServiceUrl::join(m_veServerAddress, kIndexPath),
        {{QStringLiteral("method"), QStringLiteral("getPicInfo")}, {QStringLiteral("id"), m_resourceID}},
        [this](const Record &reply) { onIndexReply(reply); },
        [](const QString &) {
            TipsCenter::instance().dismissTips();
            TipsCenter::instance().presentFailureTips(QStringLiteral("获取视频索引信息失败，请检查手机网络！"));
        });
}

void QVPlaybackCourseViewController::onIndexReply(const Record &reply)
{
    const QString status = statusOf(reply);
    TipsCenter &tips = TipsCenter::instance();
    if (status == QLatin1String("0")) {
        tips.dismissTips();
        QList<QVPlaybackPointVO> points;
        const RecordList entries = reply.list(QStringLiteral("result"));
        for (const Record &entry : entries) {
            const QJsonValue time = entry.value(QStringLiteral("time"));
            QVPlaybackPointVO point;
            point.time = time.isDouble() ? qint64(std::clamp(time.toDouble(), -9e15, 9e15))
                                         : time.toString().trimmed().toLongLong();
            point.pic = entry.text(QStringLiteral("pic"));
            points.append(point);
        }
        m_scrollView = new PlaybackIndexStrip(this);
        m_scrollView->setPoints(points, width() > 0 ? width() : W());
        setupScrollImageView();
    } else if (status == QLatin1String("1")) {
        tips.dismissTips();
        tips.presentFailureTips(reply.text(QStringLiteral("ERRMSG")));
    } else if (status == QLatin1String("2")) {
        tips.dismissTips();
        tips.presentSuccessTips(QStringLiteral("暂无视频索引信息"));
    }
}

void QVPlaybackCourseViewController::setupScrollImageView()
{
    m_scrollView->setGeometry(0, m_container->geometry().bottom() + 1, W(), 44);
    connect(m_scrollView, &PlaybackIndexStrip::pointTouched, this, &QVPlaybackCourseViewController::scrollBtnDidClick);
    m_scrollView->setVisible(!m_fullScreen);
}

void QVPlaybackCourseViewController::setScrollViewPosition(double seconds, bool isProgress)
{
    if (!m_scrollView)
        return;
    if (const auto index = PlaybackRules::highlightFor(m_scrollView->times(), seconds, isProgress))
        m_scrollView->highlight(*index);
}

void QVPlaybackCourseViewController::scrollBtnDidClick(int index)
{
    if (!m_scrollView || index < 0 || index >= m_scrollView->points().size())
        return;
    m_scrollView->highlight(index, false);
    for (QWidget *bar : {m_topBar.data(), m_bottomBar.data(), m_bottomBarSecond.data()}) {
        if (bar)
            bar->show();
    }
    touchBars();
    if (!m_playingBoth)
        return;
    const double time = double(m_scrollView->points().at(index).time);
    QList<StreamPlayer *> players{m_courseVideo.data()};
    if (m_videoType == QLatin1String("4"))
        players.append(m_courseware.data());
    for (StreamPlayer *player : players) {
        if (spinning(player)) {
            TipsCenter::instance().presentFailureTips(kBuffering);
            return;
        }
    }
    for (StreamPlayer *player : players)
        player->setMoviePosition(time);
    Clock::callLater(2000, this, [this] {
        if (m_courseVideo)
            m_courseVideo->play();
        if (m_videoType == QLatin1String("4") && m_courseware)
            m_courseware->play();
    });
}

void QVPlaybackCourseViewController::setCurrentFullScreen(bool courseVideoChosen)
{
    if (!m_container)
        return;
    m_courseVideoMainScreen = courseVideoChosen;
    if (m_fullScreen)
        leaveFullScreen();
    else
        enterFullScreen();
}

void QVPlaybackCourseViewController::enterFullScreen()
{
    // The picture turns a quarter: the container is shown through a rotated proxy over the screen.
    if (!m_turnedView) {
        m_turnedView = new QGraphicsView(this);
        m_turnedView->setScene(new QGraphicsScene(m_turnedView));
        m_turnedView->setFrameShape(QFrame::NoFrame);
        m_turnedView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_turnedView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_turnedView->setBackgroundBrush(Qt::black);
    }
    m_container->setParent(nullptr);
    m_container->resize(H(), W());
    m_proxy = m_turnedView->scene()->addWidget(m_container);
    m_proxy->setRotation(90);
    m_proxy->setPos(W(), 0);
    m_turnedView->scene()->setSceneRect(0, 0, W(), H());
    m_turnedView->setGeometry(0, 0, W(), H());
    m_turnedView->show();

    m_topBar->setGeometry(0, 0, H(), 44);
    m_bottomBar->setGeometry(0, W() - 44, H(), 44);
    StreamPlayer *chosen = m_courseVideoMainScreen ? m_courseVideo.data() : m_courseware.data();
    StreamPlayer *other = m_courseVideoMainScreen ? m_courseware.data() : m_courseVideo.data();
    other->hide();
    chosen->show();
    chosen->setGeometry(0, 0, H(), W());
    m_topBar->raise();
    m_bottomBar->raise();
    m_fullScreen = true;
    if (m_scrollView)
        m_scrollView->hide();
}

void QVPlaybackCourseViewController::leaveFullScreen()
{
    m_proxy->setWidget(nullptr);
    m_turnedView->scene()->removeItem(m_proxy);
    delete m_proxy;
    m_proxy = nullptr;
    m_turnedView->hide();
    m_container->setParent(this);
    m_container->setGeometry(0, 0, W(), H() - 44);
    m_container->show();
    const bool both = m_videoType == QLatin1String("4");
    m_courseVideo->setVisible(true);
    m_courseware->setVisible(both || !m_courseVideoMainScreen);
    // Leaving from the courseware picture puts it on top.
    m_swapped = !m_courseVideoMainScreen;
    layoutPortrait();
    if (m_courseVideoMainScreen) {
        if (both)
            m_courseware->play();
    } else {
        m_courseVideo->play();
    }
    m_fullScreen = false;
    if (m_scrollView)
        m_scrollView->show();
}
