/*
 * Builds the "me" tab: a navigation bar with its title and menu button, a three-part segment bar,
 * and a content area under it for the scenes. The courses scene is embedded as soon as the views
 * are built. The other two scenes are embedded on their first choice and then kept. Segment taps
 * come back as signals under kClass and go to choose, which hides every other scene and raises the
 * chosen one. The scene pointers are QPointers, so a scene destroyed elsewhere reads as null.
 */
#include "app/MeBoard.h"

#include "core/SceneNames.h"
#include "platform/SceneFactory.h"
#include "platform/ScreenStack.h"
#include "platform/SegmentBar.h"

namespace {
constexpr int kSegmentWidth = 260;
constexpr int kSegmentHeight = 30;
constexpr int kGap = 10;
// The content height is the board's height less the bars above, the segment bar with a gap on each
// side, and the tab bar below: for a height of 700, 700 - 64 - 30 - 20 - 50 = 536.
constexpr int kBarsHeight = 64;
constexpr int kTabbarHeight = 50;
} // namespace

MeBoard::MeBoard(QWidget *parent) : BaseBoard(parent)
{
    // The layout is worked out from the board's size at this moment and is not redone on a later
    // resize in this code.
    onEvent(CREATE_VIEWS, [this](const UiSignal &) {
        showNaviBar();
        setTitle(QStringLiteral("我的"));
        buildContent();
        showMenuBtn();
    });
    // Each time the board is about to appear, its stack's navigation bar is shown again; with no
    // stack, nothing happens.
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        if (ScreenStack *own = stack())
            own->setNavBarHidden(false, false);
    });
    onEvent(WILL_DISAPPEAR, [this](const UiSignal &) { removePopupView(); });
    // The signal's name is the segment's own name (SEG_ONE, SEG_TWO or SEG_THREE), as given to
    // addSegment.
    onSignals(kClass, [this](const UiSignal &signal) { choose(signal.name()); });
}

void MeBoard::buildContent()
{
    m_segment = new SegmentBar(this);
    m_segment->addSegment(QStringLiteral("我的课程"), kClass, SEG_ONE);
    m_segment->addSegment(QStringLiteral("我的错题"), kClass, SEG_TWO);
    m_segment->addSegment(QStringLiteral("测验统计"), kClass, SEG_THREE);
    m_segment->setTintColor(QColor(117, 213, 73));
    // Centred horizontally: for a width of 320 the bar starts at x = 30.
    m_segment->setGeometry((width() - kSegmentWidth) / 2, kGap, kSegmentWidth, kSegmentHeight);
    // The first segment is selected to match the courses scene, which is embedded directly below
    // rather than through choose.
    m_segment->setSelectedIndex(0);

    m_contentView = new QWidget(this);
    // geometry().bottom() is the bar's last row, so + 1 is the row under it: top = 10 + 30 + 10 =
    // 50.
    const int top = m_segment->geometry().bottom() + 1 + kGap;
    m_contentView->setGeometry(0, top, width(),
                               height() - kBarsHeight - kSegmentHeight - 2 * kGap - kTabbarHeight);

    // The content view must exist before embed, which parents the scene to it.
    m_classCtrl = embed(SceneNames::MyClassBoard);
    if (m_classCtrl) {
        m_classCtrl->setGeometry(m_contentView->rect());
        // The embedded screen gets its view building and WILL_APPEAR here by hand; scenes made
        // later in choose get no WILL_APPEAR.
        if (auto *screen = qobject_cast<Screen *>(m_classCtrl.data())) {
            screen->ensureViews();
            screen->setGeometry(m_contentView->rect());
            screen->sendEvent(WILL_APPEAR);
        }
    }
}

QWidget *MeBoard::embed(const QString &identifier)
{
    // Returns null when the factory has no such scene, leaving the caller's slot empty.
    QWidget *scene = SceneFactory::make(SceneFactory::kMain, identifier);
    if (!scene)
        return nullptr;
    scene->setParent(m_contentView);
    scene->setGeometry(m_contentView->rect());
    scene->show();
    return scene;
}

void MeBoard::choose(const QString &signal)
{
    QPointer<QWidget> *slot = nullptr;
    QString identifier;
    if (signal == SEG_ONE) {
        slot = &m_classCtrl;
    } else if (signal == SEG_TWO) {
        slot = &m_wrongCtrl;
        identifier = SceneNames::WrongListBoard;
    } else if (signal == SEG_THREE) {
        slot = &m_testCtrl;
        identifier = SceneNames::TestAnalysisBoard;
    } else {
        return;
    }
    // A scene is made only while its slot is empty. SEG_ONE has no identifier, so a destroyed
    // courses scene is not made again here.
    if (!*slot && !identifier.isEmpty()) {
        *slot = embed(identifier);
        if (*slot) {
            // An embedded screen builds its views, and asks for its list, when first chosen.
            if (auto *screen = qobject_cast<Screen *>(slot->data())) {
                screen->ensureViews();
                screen->setGeometry(m_contentView->rect());
            }
            // A scene that exposes a widget under the "myTable" property has that widget sized to
            // the content area too.
            if (auto *table = (*slot)->property("myTable").value<QWidget *>())
                table->setGeometry(m_contentView->rect());
        }
    }
    QWidget *chosen = *slot;
    // If no scene could be made, the earlier one stays shown.
    if (!chosen)
        return;
    // The embedded scenes have clear backgrounds, so one left visible behind the chosen one would
    // show through it; hidden, they also leave the keyboard's and the screen reader's way.
    for (QWidget *view : {m_classCtrl.data(), m_wrongCtrl.data(), m_testCtrl.data()}) {
        if (view && view != chosen)
            view->hide();
    }
    chosen->show();
    // raise puts it above its siblings in the content view.
    chosen->raise();
}
