/*
 * Runs the public-accounts tab. The constructor ties the screen's lifecycle events and the segment
 * bar's signals to this board, and createViews builds the bar and the page stack, then selects the
 * timeline. Each segment signal lands in showInfo, showSchoolPublic or showCreate. These build
 * their page into m_pages on first use and bring it to the front, and leaving the application form
 * puts its keyboard away. The timeline learns from mainView where its face picker goes, and its
 * picture taps come back here to open the photo browser.
 */
#include "views/social/PublicBoard.h"

#include "core/PublicNotifications.h"
#include "platform/NotificationCenter.h"
#include "platform/PageStack.h"
#include "platform/RemoteImageView.h"
#include "platform/ScreenStack.h"
#include "platform/SegmentBar.h"
#include "views/social/CreateAccountView.h"
#include "views/social/PublicInfoView.h"
#include "views/social/SchoolPublicView.h"
#include "widgets/FullImageHost.h"
#include "widgets/UiConstants.h"


namespace {

using UiConstants::kSegmentHeight;
using UiConstants::kSegmentTop;
using UiConstants::kSegmentWidth;
using UiConstants::kTabbarAndSegment;

} // namespace

PublicBoard::PublicBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        if (ScreenStack *own = stack())
            own->setNavBarHidden(false, false);
        // Runs on every appearance; until the campus list is first built, the cast inside finds
        // nothing and this does nothing.
        refreshSchoolPublicView();
        // Back from a post's comments: its count may have changed.
        if (m_viewPublicInfo)
            m_viewPublicInfo->reload();
    });
    onEvent(WILL_DISAPPEAR, [this](const UiSignal &) { removePopupView(); });
    // Segment taps arrive as signals of kClass; a name matching none of the three is ignored.
    onSignals(kClass, [this](const UiSignal &signal) {
        const QString &name = signal.name();
        if (name == INFO)
            showInfo();
        else if (name == PUBLIC)
            showSchoolPublic();
        else if (name == CREATE)
            showCreate();
    });
}

QRect PublicBoard::pageFrame() const
{
    const QSize screen = screenSize();
    // Full width, from kPageTop down; for a screen 568 high, the height is 504 less
    // kTabbarAndSegment.
    return {0, kPageTop, screen.width(), screen.height() - kTabbarAndSegment - kBarsHeight};
}

void PublicBoard::createViews()
{
    showNaviBar();
    setTitle(QStringLiteral("公众号"));

    m_segment = new SegmentBar(this);
    m_segment->addSegment(kInfoTitle, kClass, INFO);
    m_segment->addSegment(kPublicTitle, kClass, PUBLIC);
    m_segment->addSegment(kCreateTitle, kClass, CREATE);
    m_segment->setTintColor(QColor::fromRgbF(0.459, 0.835, 0.286));
    m_segment->setGeometry((screenSize().width() - kSegmentWidth) / 2, kSegmentTop, kSegmentWidth, kSegmentHeight);
    m_pages = new PageStack(this);
    m_pages->setGeometry(pageFrame());

    showMenuBtn();
    NotificationCenter::instance().addObserver(this, PublicNotifications::newPublicInfo, [this](const Notification &) {
        // Choosing the segment reloads the timeline already; a second reload would only overtake it.
        m_segment->setSelectedIndex(0);
        UiSignal::send(this, kClass, INFO);
    });
    // The timeline is chosen and built at once, so the tab opens on a page rather than an empty
    // stack.
    m_segment->setSelectedIndex(0);
    UiSignal::send(this, kClass, INFO);
}

QWidget *PublicBoard::mainView()
{
    // The main screen when this tab lies in it; on its own (as in a test) the tab itself.
    ScreenStack *root = ScreenStack::named(QStringLiteral("root"));
    Screen *main = root ? root->first() : nullptr;
    // Only a first screen that contains this tab and is not the tab itself counts; a missing root
    // stack or an unrelated first screen falls back to the tab.
    if (main && main != static_cast<QWidget *>(this) && main->isAncestorOf(this))
        return main;
    return this;
}

void PublicBoard::showInfo()
{
    // The first choice builds and loads the timeline; later choices ask its pager for the first
    // page again.
    if (!m_viewPublicInfo) {
        m_viewPublicInfo = new PublicInfoView(m_pages);
        m_pages->addPage(m_viewPublicInfo);
        // Set before any row can be tapped, since the comment bar reads it when it is first made.
        m_viewPublicInfo->setFacesParent(mainView());
        connect(m_viewPublicInfo, &PublicInfoView::fullImageRequested, this, &PublicBoard::showFullImage);
        // Asks for the first page.
        m_viewPublicInfo->loadContent();
    } else {
        m_viewPublicInfo->refresh();
    }
    m_pages->bringToFront(m_viewPublicInfo);
    // A form not yet built makes this a no-op.
    hideCreateKeyboard();
}

void PublicBoard::showSchoolPublic()
{
    if (!m_viewSchoolPublic)
        m_viewSchoolPublic = makeSchoolPublicView();
    refreshSchoolPublicView();
    m_pages->bringToFront(m_viewSchoolPublic);
    hideCreateKeyboard();
}

void PublicBoard::showCreate()
{
    if (!m_viewCreate)
        m_viewCreate = makeCreateAccountView();
    // Choosing the form refreshes nothing, so whatever was typed into it stays.
    m_pages->bringToFront(m_viewCreate);
}

void PublicBoard::showFullImage(const RecordList &pics, RemoteImageView *view, int index)
{
    FullImageHost::openPhotoBrowser(this, pics, view, index);
}

// The campus list and the application form --------------------------------------------------------------

QWidget *PublicBoard::makeSchoolPublicView()
{
    auto *list = new SchoolPublicView(m_pages);
    m_pages->addPage(list);
    list->loadContent();
    list->setPublicBoard(this);
    return list;
}

void PublicBoard::refreshSchoolPublicView()
{
    if (auto *list = qobject_cast<SchoolPublicView *>(m_viewSchoolPublic))
        list->refresh();
}

QWidget *PublicBoard::makeCreateAccountView()
{
    auto *form = new CreateAccountView(m_pages->rect(), m_pages);
    m_pages->addPage(form);
    form->loadContent();
    form->setPublicBoard(this);
    return form;
}

void PublicBoard::hideCreateKeyboard()
{
    if (auto *form = qobject_cast<CreateAccountView *>(m_viewCreate))
        form->hideKeyboard();
}
