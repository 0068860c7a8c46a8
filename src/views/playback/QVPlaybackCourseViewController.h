#pragma once

#include "platform/Record.h"
#include "platform/Screen.h"
#include "views/playback/PlaybackIndexStrip.h"
#include "views/playback/StreamPlayer.h"

#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QToolButton>

class Timer;

// Plays a recorded lesson: asks for the two stream addresses, lays out one player or two by the menu
// type, drives them from one set of controls and shows the index pictures. Presented modally,
// portrait, without a navigation bar; it leaves through its own back buttons (or Escape).
//
// Full screen turns the picture a quarter: the chosen player draws its picture turned and the bars
// run down the long sides, their controls laid out and drawn turned. They stay ordinary widgets of
// this screen all along, so clicks, the keyboard and screen readers reach them as in portrait.
class QVPlaybackCourseViewController : public Screen
{
    Q_OBJECT
    Q_PROPERTY(QString course_id READ course_id WRITE setCourse_id)
    Q_PROPERTY(QString schoolServerAddress READ schoolServerAddress WRITE setSchoolServerAddress)
    Q_PROPERTY(QString veServerAddress READ veServerAddress WRITE setVeServerAddress)
    Q_PROPERTY(QString videoType READ videoType WRITE setVideoType)
public:
    static inline const QString kAddressPath = QStringLiteral("app/playback/get_playback_urls.action");
    static inline const QString kIndexPath = QStringLiteral("webservices/kvro.shtml");
    static inline const QString kBuffering = QStringLiteral("正在缓冲中。。。请您耐心等待！");

    explicit QVPlaybackCourseViewController(QWidget *parent = nullptr);
    ~QVPlaybackCourseViewController() override;

    void setCourse_id(const QString &id) { m_courseId = id; }
    void setSchoolServerAddress(const QString &address) { m_schoolServerAddress = address; }
    void setVeServerAddress(const QString &address) { m_veServerAddress = address; }
    void setVideoType(const QString &type) { m_videoType = type; }
    QString course_id() const { return m_courseId; }
    QString schoolServerAddress() const { return m_schoolServerAddress; }
    QString veServerAddress() const { return m_veServerAddress; }
    QString videoType() const { return m_videoType; }

    // What tests and the owner look at.
    StreamPlayer *courseVideoController() const { return m_courseVideo; }
    StreamPlayer *coursewareController() const { return m_courseware; }
    bool playingBoth() const { return m_playingBoth; }
    bool isFullScreen() const { return m_fullScreen; }
    bool barsHidden() const;
    QToolButton *playButton() const { return m_playButton; }
    QSlider *progressSlider() const { return m_progressSlider; }
    QLabel *progressLabel() const { return m_progressLabel; }
    QLabel *leftLabel() const { return m_leftLabel; }
    PlaybackIndexStrip *indexStrip() const { return m_scrollView; }
    QWidget *videoContainerView() const { return m_container; }
    QToolButton *fullScreenButton(bool courseVideo) const { return courseVideo ? m_fullScreenBtn : m_fullScreenBtnCourseware; }
    QToolButton *backButton() const { return m_backBtn; }
    QToolButton *backButtonCourseware() const { return m_backBtnCourseware; }

    void playButtonDidTouch();
    void progressDidChange();
    void updateTopHud(double position, double duration, const QString &type);
    void hideBottomBar();
    void scrollBtnDidClick(int index);
    void setCurrentFullScreen(bool courseVideoChosen);
    bool escape() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadAddresses();
    void onAddressReply(const Record &reply);
    void setupVideoContainerView();
    void addTopBar();
    QWidget *addBottomBar(QPointer<QToolButton> *back, QPointer<QToolButton> *fullScreen, bool courseVideo);
    void loadPlaybackPointsInfo();
    void onIndexReply(const Record &reply);
    void setupScrollImageView();
    void setScrollViewPosition(double seconds, bool isProgress);
    void timerCheckMethod();
    void touchBars();
    void setBarsHidden(bool hidden);
    bool isBarControl(const QWidget *widget) const;
    // A key while the bars are hidden brings them back, with the focus where the keyboard left it.
    bool showBarsForKeyboard();
    void enterFullScreen();
    void leaveFullScreen();
    void layoutPortrait();
    void turnBars(bool turned);
    void setPlayPicture(const QString &name);
    void dismissSelf();
    void playersWillDisappear();
    void releasePlayers();
    static bool spinning(StreamPlayer *player);

    QString m_courseId;
    QString m_schoolServerAddress;
    QString m_veServerAddress;
    QString m_videoType;
    QString m_resourceID;
    QString m_teacherUrl;
    QString m_coursewareUrl;

    QPointer<StreamPlayer> m_courseVideo;
    QPointer<StreamPlayer> m_courseware;
    QPointer<QWidget> m_container;
    QPointer<QWidget> m_topBar;
    QPointer<QToolButton> m_playButton;
    QPointer<QLabel> m_progressLabel;
    QPointer<QSlider> m_progressSlider;
    QPointer<QLabel> m_leftLabel;
    QPointer<QWidget> m_bottomBar;
    QPointer<QToolButton> m_backBtn;
    QPointer<QToolButton> m_fullScreenBtn;
    QPointer<QWidget> m_bottomBarSecond;
    QPointer<QToolButton> m_backBtnCourseware;
    QPointer<QToolButton> m_fullScreenBtnCourseware;
    PlaybackIndexStrip *m_scrollView = nullptr;
    // The bar control that had the keyboard when the bars went; it gets it back when they return.
    QPointer<QWidget> m_parkedFocus;
    // The bar control that entered full screen (the second picture's 全屏), given the keyboard back
    // when full screen is left.
    QPointer<QWidget> m_fullScreenOpener;

    bool m_playingBoth = false;
    bool m_courseVideoMainScreen = false;
    bool m_fullScreen = false;
    bool m_swapped = false;   // the courseware picture sits on top after leaving full screen from it
    bool m_barsHidden = false;   // the three bars always show or hide together
    QString m_playPicture = QStringLiteral("play-A");
    double m_duration = 0;
    QString m_leftTime;
    Timer *m_countTimer = nullptr;
    qint64 m_countTime = 0;
    bool m_dismissed = false;
    bool m_holdsIdleTimer = false;   // appeared, and has not given the idle timer back yet
};
