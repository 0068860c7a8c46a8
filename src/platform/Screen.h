#pragma once

#include "platform/UiSignal.h"

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class ScreenStack;

// What a screen shows in its stack's navigation bar: a title and up to two picture buttons.
struct NavItems
{
    QString title;
    QString leftImage;   // image names; empty: no button
    QString leftAccessibleName;
    QString rightImage;
    QString rightAccessibleName;
    QString rightTitle;  // a worded right button ("完成") when there is no picture
    QColor rightTitleColor; // invalid: the bar's title colour
};

// A screen controller. It receives its life-cycle events as UI signals of the class "Screen"
// (create-views, delete-views, layout-views, load-datas, free-datas, will-appear, did-appear,
// will-disappear, did-disappear) and takes every UI signal that travels up to it.
//
// A signal goes to the first handler the screen has, in this order: the per-event handler of the
// signal's declaring class and name, the all-events handler of that class, the general handler
// (handleUiSignal). Only that one runs. Handlers are registered in constructors, so a subclass's
// handler replaces its base's for the same key, as an override would.
class Screen : public QWidget, public UiSignalReceiver
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("Screen");
    static inline const QString CREATE_VIEWS = QStringLiteral("CREATE_VIEWS");
    static inline const QString DELETE_VIEWS = QStringLiteral("DELETE_VIEWS");
    static inline const QString LAYOUT_VIEWS = QStringLiteral("LAYOUT_VIEWS");
    static inline const QString LOAD_DATAS = QStringLiteral("LOAD_DATAS");
    static inline const QString FREE_DATAS = QStringLiteral("FREE_DATAS");
    static inline const QString WILL_APPEAR = QStringLiteral("WILL_APPEAR");
    static inline const QString DID_APPEAR = QStringLiteral("DID_APPEAR");
    static inline const QString WILL_DISAPPEAR = QStringLiteral("WILL_DISAPPEAR");
    static inline const QString DID_DISAPPEAR = QStringLiteral("DID_DISAPPEAR");

    using Handler = std::function<void(const UiSignal &)>;

    explicit Screen(QWidget *parent = nullptr);
    ~Screen() override;

    // The screen's size when it builds its views: the whole phone screen, as the layouts expect.
    static QSize screenSize() { return {320, 568}; }

    void onSignal(const QString &declaringClass, const QString &name, Handler handler);
    void onSignals(const QString &declaringClass, Handler handler);
    // Life-cycle events are signals of the class "Screen".
    void onEvent(const QString &event, Handler handler) { onSignal(kClass, event, std::move(handler)); }
    void onEvents(Handler handler) { onSignals(kClass, std::move(handler)); }

    bool receiveUiSignal(const UiSignal &signal) override;
    // Sends one life-cycle event to this screen alone.
    void sendEvent(const QString &event);
    // Appearance events also reach the screens embedded in this one (the tab roots of a router).
    void sendAppearance(const QString &event);

    // Builds the views on first need: create-views, load-datas, then layout-views.
    void ensureViews();
    bool viewsCreated() const { return m_viewsCreated; }
    // Sends delete-views and free-datas and deletes the screen later; for screens leaving for good.
    void dispose();
    // A screen that its keeper holds for reuse survives being popped: the stack only takes it off and
    // it keeps its views for the next push. It is disposed with its keeper unless a stack holds it
    // then, in which case it goes like any other screen when popped. nullptr lets it go again.
    void keepFor(QObject *keeper);
    bool isKept() const { return !m_keeper.isNull(); }

    // The stack the screen is on, or that holds the screen it lies in; nullptr once it is popped.
    ScreenStack *stack() const;
    bool isAppeared() const { return m_appeared; }

    const NavItems &navItems() const { return m_navItems; }
    void setTitle(const QString &title);
    QString title() const { return m_navItems.title; }
    void setLeftBarButton(const QString &image, const QString &accessibleName);
    void setRightBarButton(const QString &image, const QString &accessibleName);
    // An empty title takes the worded button off the bar.
    void setRightBarTitle(const QString &title, const QColor &color = QColor());
    void clearBarButtons();

    // Escape on a screen, as a desktop user expects it (KeyPath asks the screen in front): it closes
    // what is open over the screen's content (a picker), else it does what the screen's back control
    // does. Both are the controls marked with KeyPath::markClosing(), the first that shows; else the
    // stack bar's left button while the bar shows this screen. Where the screen shows none of them (a
    // tab screen, a screen the user may not leave) Escape does nothing. A screen whose levels are not
    // controls (full-screen playback) answers itself. Returns whether something closed.
    virtual bool escape();

    // Modal presentation over the whole window.
    void presentModal(QWidget *content, bool animated);
    void dismissModal(bool animated);

signals:
    void navItemsChanged();

protected:
    // The general handler, reached when no registered handler fits; does nothing by default.
    virtual void handleUiSignal(const UiSignal &signal);
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QHash<QString, Handler> m_perEvent;   // key: "Class.NAME"
    QHash<QString, Handler> m_allEvents;  // key: "Class"
    NavItems m_navItems;
    QPointer<QObject> m_keeper;
    QMetaObject::Connection m_keeperGone;
    bool m_viewsCreated = false;
    bool m_creating = false;
    bool m_appeared = false;
    bool m_disposed = false;
};
