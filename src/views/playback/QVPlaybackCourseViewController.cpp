#include "views/playback/QVPlaybackCourseViewController.h"

#include "core/EnvelopeClient.h"
#include "platform/ActivityIndicator.h"
#include "platform/Clock.h"
#include "platform/IdleTimer.h"
#include "platform/ImageStore.h"
#include "platform/InputHold.h"
#include "platform/ServiceUrl.h"
#include "platform/TipsCenter.h"
#include "platform/VideoFrameView.h"
#include "views/playback/PlaybackRules.h"
#include "views/playback/QVPlaybackCourseVideoViewController.h"
#include "views/playback/QVPlaybackCoursewareViewController.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QSlider>
#include <QToolButton>

namespace {

const QColor kGrey(78, 78, 78);

int W() { return Screen::screenSize().width(); }
int H() { return Screen::screenSize().height(); }

// A bar picture, drawn a quarter turn clockwise when its bar runs down the turned picture.
QIcon barIcon(const QString &image, bool turned)
{
    if (!turned)
        return ImageStore::icon(image);
    return QIcon(ImageStore::pixmap(image, QSize(60, 60)).transformed(QTransform().rotate(90)));
}

QToolButton *pictureButton(const QString &image, const QString &accessibleName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(barIcon(image, false));
    button->setIconSize(QSize(30, 30));
    button->setAutoRaise(true);
    button->setAccessibleName(accessibleName);
    // Only the keyboard reaches a bar button (a click does not take the focus), so the frame that
    // shows the focus is the keyboard's.
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"
                                         "QToolButton:focus { border: 2px solid white; border-radius: 4px; }"));
    return button;
}

// A bar's text, which reads down the bar when the picture is turned.
class BarLabel : public QLabel
{
public:
    BarLabel(const QString &text, const QColor &color, QWidget *parent) : QLabel(text, parent)
    {
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, color);
        setPalette(palette);
        QFont font = this->font();
        font.setPixelSize(12);
        setFont(font);
    }
    void setTurned(bool turned)
    {
        m_turned = turned;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (!m_turned) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.translate(width(), 0);
        painter.rotate(90);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(0, 0, height(), width()), int(alignment()), text());
    }

private:
    bool m_turned = false;
};

// A click on the slider's track moves the thumb to the click, as a finger on the bar does, rather
// than a page towards it.
class TrackClickStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        if (hint == SH_Slider_PageSetButtons)
            return Qt::NoButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// A rectangle of the turned picture (sides H x W, bars along its top and bottom) as it shows on the
// screen, the picture being turned a quarter clockwise: its top runs down the right edge.
QRect turned(const QRect &r, int screenWidth)
{
    return QRect(screenWidth - r.y() - r.height(), r.x(), r.height(), r.width());
}

bool isPlainKey(const QKeyEvent *event)
{
    return !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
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
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        m_holdsIdleTimer = true;
        IdleTimer::setDisabled(true);
    });
    onEvent(WILL_DISAPPEAR, [this](const UiSignal &) {
        if (m_countTimer) {
            m_countTimer->stop();
            m_countTimer->deleteLater();
            m_countTimer = nullptr;
        }
        // The players go first, each giving back the idle-timer state it found; the screen then
        // enables the idle timer, so nothing holds the screen saver off once the lesson is gone.
        playersWillDisappear();
    });
    onEvent(DID_DISAPPEAR, [this](const UiSignal &) { releasePlayers(); });
}

QVPlaybackCourseViewController::~QVPlaybackCourseViewController()
{
    // Gone without leaving (the window closed): the idle timer is given back all the same.
    playersWillDisappear();
    for (StreamPlayer *player : {m_courseVideo.data(), m_courseware.data()})
        delete player;
}

void QVPlaybackCourseViewController::playersWillDisappear()
{
    if (!m_holdsIdleTimer)
        return;
    m_holdsIdleTimer = false;
    for (StreamPlayer *player : {m_courseVideo.data(), m_courseware.data()}) {
        if (player)
            player->viewWillDisappear();
    }
    IdleTimer::setDisabled(false);
}

void QVPlaybackCourseViewController::releasePlayers()
{
    // Released after the event that closed the screen has run its course (a click, a key on a
    // bar): nothing is deleted under an event still being delivered.
    playersWillDisappear();
    for (StreamPlayer *player : {m_courseVideo.data(), m_courseware.data()}) {
        if (player) {
            player->viewWillDisappear();
            player->disconnect(this);
            player->hide();
            player->deleteLater();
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

    // Tab goes along the bars as they read, top bar first; every bar control is one stop.
    QList<QWidget *> order{m_playButton, m_progressSlider, m_backBtn, m_fullScreenBtn};
    if (both)
        order << m_backBtnCourseware << m_fullScreenBtnCourseware;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    for (QWidget *control : std::as_const(order))
        control->installEventFilter(this);
    // Keys come through this screen from now on, even before the first Tab, so the first one can
    // bring hidden bars back.
    const QWidget *focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus))
        setFocus(Qt::OtherFocusReason);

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
    turnBars(false);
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
    connect(m_playButton, &QToolButton::clicked, this, &QVPlaybackCourseViewController::playButtonDidTouch);

    m_progressLabel = new BarLabel(QStringLiteral("00:00"), Qt::white, m_topBar);
    m_progressLabel->setAlignment(Qt::AlignCenter);

    m_progressSlider = new QSlider(Qt::Horizontal, m_topBar);
    m_progressSlider->setRange(0, 10000);
    // An arrow key moves a hundredth of the lesson, Page Up and Down a tenth.
    m_progressSlider->setSingleStep(100);
    m_progressSlider->setPageStep(1000);
    m_progressSlider->setValue(0);
    m_progressSlider->setTracking(false);   // reports when the thumb is let go
    m_progressSlider->setAccessibleName(QStringLiteral("播放进度"));
    m_progressSlider->setFocusPolicy(Qt::TabFocus);
    auto *style = new TrackClickStyle;
    style->setParent(m_progressSlider);
    m_progressSlider->setStyle(style);
    // Turned, the slider runs down the bar with its start at the top (inverted appearance): the part
    // already played is then the upper one.
    m_progressSlider->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { height: 4px; background: transparent; }"
        "QSlider::sub-page:horizontal { border-image: url(:/images/progress-A.svg) 0 0 0 0 stretch stretch; height: 4px; }"
        "QSlider::add-page:horizontal { border-image: url(:/images/progress-B.svg) 0 0 0 0 stretch stretch; height: 4px; }"
        "QSlider::handle:horizontal { image: url(:/images/slider_thumb.svg); width: 16px; height: 16px; margin: -6px 0; }"
        "QSlider::groove:vertical { width: 4px; background: transparent; }"
        "QSlider::sub-page:vertical { border-image: url(:/images/progress-A.svg) 0 0 0 0 stretch stretch; width: 4px; }"
        "QSlider::add-page:vertical { border-image: url(:/images/progress-B.svg) 0 0 0 0 stretch stretch; width: 4px; }"
        "QSlider::handle:vertical { image: url(:/images/slider_thumb.svg); width: 16px; height: 16px; margin: 0 -6px; }"
        "QSlider:focus { border: 2px solid white; border-radius: 4px; }"));
    connect(m_progressSlider, &QSlider::valueChanged, this, &QVPlaybackCourseViewController::progressDidChange);

    m_leftLabel = new BarLabel(QStringLiteral("00:00"), QColor(0xa0, 0xa0, 0xa0), m_topBar);
    m_leftLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_topBar->show();
}

QWidget *QVPlaybackCourseViewController::addBottomBar(QPointer<QToolButton> *back, QPointer<QToolButton> *fullScreen,
                                                     bool courseVideo)
{
    auto *bar = new QWidget(m_container);
    bar->setAutoFillBackground(true);
    bar->setPalette(palette());
    auto *row = new QBoxLayout(QBoxLayout::LeftToRight, bar);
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
        setPlayPicture(QStringLiteral("pause"));
        if (!m_teacherUrl.isEmpty())
            m_courseVideo->pause();
        if (both && !m_coursewareUrl.isEmpty())
            m_courseware->pause();
        m_playingBoth = false;
        return;
    }
    setPlayPicture(QStringLiteral("play-A"));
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
            setPlayPicture(QStringLiteral("pause"));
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
    return m_topBar && m_barsHidden;
}

void QVPlaybackCourseViewController::setPlayPicture(const QString &name)
{
    m_playPicture = name;
    m_playButton->setIcon(barIcon(name, m_fullScreen));
}

bool QVPlaybackCourseViewController::isBarControl(const QWidget *widget) const
{
    for (const QWidget *bar : {m_topBar.data(), m_bottomBar.data(), m_bottomBarSecond.data()}) {
        if (bar && bar->isAncestorOf(widget))
            return true;
    }
    return false;
}

void QVPlaybackCourseViewController::setBarsHidden(bool hidden)
{
    m_barsHidden = hidden;
    // The keyboard's place in the bars is kept on the screen while they are away; left to Qt, the
    // focus would jump to whatever control comes next, outside the bars.
    QWidget *focus = QApplication::focusWidget();
    if (hidden && focus && isBarControl(focus)) {
        m_parkedFocus = focus;
        setFocus(Qt::OtherFocusReason);
    }
    m_topBar->setVisible(!hidden);
    m_bottomBar->setVisible(!hidden);
    // The second bar lies off the turned picture.
    if (m_bottomBarSecond)
        m_bottomBarSecond->setVisible(!hidden && !m_fullScreen);
}

void QVPlaybackCourseViewController::hideBottomBar()
{
    if (m_topBar)
        setBarsHidden(!m_barsHidden);
}

void QVPlaybackCourseViewController::timerCheckMethod()
{
    if (++m_countTime >= 5) {
        setBarsHidden(true);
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

bool QVPlaybackCourseViewController::showBarsForKeyboard()
{
    m_countTime = 0;
    if (m_barsHidden) {
        setBarsHidden(false);
        if (m_countTimer)
            m_countTimer->start();
    }
    QWidget *parked = m_parkedFocus;
    m_parkedFocus = nullptr;
    if (!parked || !parked->isVisibleTo(this) || QApplication::focusWidget() != this)
        return false;
    parked->setFocus(Qt::TabFocusReason);
    return true;
}

void QVPlaybackCourseViewController::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (m_topBar)
        touchBars();
}

bool QVPlaybackCourseViewController::escape()
{
    if (!m_topBar)
        return Screen::escape();
    // Escape leaves what the user is in, one level at a time: full screen first, then the lesson.
    if (m_fullScreen)
        setCurrentFullScreen(true);
    else
        dismissSelf();
    return true;
}

void QVPlaybackCourseViewController::keyPressEvent(QKeyEvent *event)
{
    if (!m_topBar || !isPlainKey(event)) {
        Screen::keyPressEvent(event);
        return;
    }
    event->accept();
    // Keys that reach the screen while the focus is parked on it bring the bars and the focus back,
    // and act on nothing the user could not see.
    if (showBarsForKeyboard() || QApplication::focusWidget() == this)
        return;
    event->ignore();
    Screen::keyPressEvent(event);
}

bool QVPlaybackCourseViewController::focusNextPrevChild(bool next)
{
    if (m_topBar && showBarsForKeyboard())
        return true;
    return Screen::focusNextPrevChild(next);
}

bool QVPlaybackCourseViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Keys on the bars count as touches for the bars' stay: they do not go while a keyboard user
    // works in them.
    if (event->type() == QEvent::KeyPress)
        m_countTime = 0;
    return Screen::eventFilter(watched, event);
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
    // Under the portrait container, also when the index arrives during full screen.
    m_scrollView->setGeometry(0, H() - 44, W(), 44);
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
    if (m_topBar)
        setBarsHidden(false);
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
    // The picture turns at once where a phone turns it over a moment: the next press waits that moment.
    if (InputHold::atPress())
        InputHold::forMs(window(), InputHold::kFadeMs);
    if (m_fullScreen)
        leaveFullScreen();
    else
        enterFullScreen();
}

void QVPlaybackCourseViewController::turnBars(bool turn)
{
    m_progressSlider->setOrientation(turn ? Qt::Vertical : Qt::Horizontal);
    m_progressSlider->setInvertedAppearance(turn);
    const int length = turn ? H() : W();
    const auto place = [turn](QWidget *control, const QRect &along) {
        control->setGeometry(turn ? turned(along, 44) : along);
    };
    place(m_playButton, QRect(15, 10, 30, 30));
    place(m_progressLabel, QRect(46, 1, 50, 44));
    place(m_progressSlider, QRect(96, 2, length - 165, 44));
    place(m_leftLabel, QRect(length - 60, 1, 60, 44));
    for (QLabel *label : {m_progressLabel.data(), m_leftLabel.data()})
        static_cast<BarLabel *>(label)->setTurned(turn);
    m_playButton->setIcon(barIcon(m_playPicture, turn));
    for (QWidget *bar : {m_bottomBar.data(), m_bottomBarSecond.data()}) {
        if (!bar)
            continue;
        auto *row = static_cast<QBoxLayout *>(bar->layout());
        row->setDirection(turn ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        row->setContentsMargins(turn ? QMargins(0, 20, 0, 20) : QMargins(20, 0, 20, 0));
    }
    for (QToolButton *button : {m_backBtn.data(), m_backBtnCourseware.data()}) {
        if (button)
            button->setIcon(barIcon(QStringLiteral("return-"), turn));
    }
    for (QToolButton *button : {m_fullScreenBtn.data(), m_fullScreenBtnCourseware.data()}) {
        if (button)
            button->setIcon(barIcon(QStringLiteral("fullScreen"), turn));
    }
}

void QVPlaybackCourseViewController::enterFullScreen()
{
    // The picture turns a quarter: the container covers the screen, the chosen player draws its
    // picture turned, and the bars run down the long sides of it.
    m_fullScreen = true;
    const QRect picture(0, 0, H(), W());   // the turned picture's own sides
    m_container->setGeometry(0, 0, W(), H());
    turnBars(true);
    m_topBar->setGeometry(turned(QRect(0, 0, H(), 44), W()));
    m_bottomBar->setGeometry(turned(QRect(0, W() - 44, H(), 44), W()));
    StreamPlayer *chosen = m_courseVideoMainScreen ? m_courseVideo.data() : m_courseware.data();
    StreamPlayer *other = m_courseVideoMainScreen ? m_courseware.data() : m_courseVideo.data();
    // The 全屏 pressed, when the keyboard was on it (a click leaves the keyboard where it was).
    QWidget *pressed = fullScreenButton(m_courseVideoMainScreen);
    const bool keyed = QApplication::focusWidget() == pressed || (m_parkedFocus && m_parkedFocus == pressed);
    m_fullScreenOpener = keyed ? pressed : nullptr;
    // The focus leaves the second bar, which lies off the turned picture, for the switch that leaves.
    const bool focusInSecondBar = m_bottomBarSecond && m_bottomBarSecond->isAncestorOf(QApplication::focusWidget());
    if (focusInSecondBar)
        m_fullScreenBtn->setFocus(Qt::TabFocusReason);
    if (m_parkedFocus && m_bottomBarSecond && m_bottomBarSecond->isAncestorOf(m_parkedFocus))
        m_parkedFocus = m_fullScreenBtn.data();
    other->hide();
    other->frameView()->setTurned(true);
    chosen->show();
    chosen->setGeometry(turned(picture, W()));
    chosen->frameView()->setTurned(true);
    setBarsHidden(m_barsHidden);
    m_topBar->raise();
    m_bottomBar->raise();
    if (m_scrollView)
        m_scrollView->hide();
}

void QVPlaybackCourseViewController::leaveFullScreen()
{
    m_fullScreen = false;
    m_container->setGeometry(0, 0, W(), H() - 44);
    const bool both = m_videoType == QLatin1String("4");
    for (StreamPlayer *player : {m_courseVideo.data(), m_courseware.data()})
        player->frameView()->setTurned(false);
    m_courseVideo->setVisible(true);
    m_courseware->setVisible(both || !m_courseVideoMainScreen);
    // Leaving from the courseware picture puts it on top.
    m_swapped = !m_courseVideoMainScreen;
    layoutPortrait();
    setBarsHidden(m_barsHidden);
    // The keyboard goes back to the 全屏 it entered by, parked there while the bars are away.
    if (QWidget *opener = std::exchange(m_fullScreenOpener, nullptr); opener && opener->isEnabled()) {
        if (m_barsHidden && m_parkedFocus)
            m_parkedFocus = opener;
        else if (isBarControl(QApplication::focusWidget()) && opener->isVisibleTo(this))
            opener->setFocus(Qt::OtherFocusReason);
    }
    if (m_courseVideoMainScreen) {
        if (both)
            m_courseware->play();
    } else {
        m_courseVideo->play();
    }
    if (m_scrollView)
        m_scrollView->show();
}
