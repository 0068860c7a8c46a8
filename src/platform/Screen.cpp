#include "platform/Screen.h"

#include "platform/KeyPath.h"
#include "platform/ModalLayer.h"
#include "platform/NavBar.h"
#include "platform/ScreenRouter.h"
#include "platform/ScreenStack.h"
#include "platform/UserAction.h"

#include <QAbstractButton>
#include <QToolButton>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

namespace {
bool pressable(const QAbstractButton *button, const QWidget *within)
{
    return button->isEnabled() && button->isVisibleTo(within);
}
} // namespace

Screen::Screen(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, true);
}

Screen::~Screen() = default;

void Screen::onSignal(const QString &declaringClass, const QString &name, Handler handler)
{
    m_perEvent.insert(declaringClass + u'.' + name, std::move(handler));
}

void Screen::onSignals(const QString &declaringClass, Handler handler)
{
    m_allEvents.insert(declaringClass, std::move(handler));
}

bool Screen::receiveUiSignal(const UiSignal &signal)
{
    // Copy the handler: it may replace handlers, or close the screen, while it runs.
    if (auto it = m_perEvent.constFind(signal.declaringClass() + u'.' + signal.name()); it != m_perEvent.cend()) {
        const Handler handler = it.value();
        handler(signal);
    } else if (auto all = m_allEvents.constFind(signal.declaringClass()); all != m_allEvents.cend()) {
        const Handler handler = all.value();
        handler(signal);
    } else {
        handleUiSignal(signal);
    }
    return true;
}

void Screen::handleUiSignal(const UiSignal &) {}

void Screen::sendEvent(const QString &event)
{
    // A screen's life-cycle is the program's doing, also when a press sets it going (a back press makes
    // the screen below appear): what the screen asks for now is never a press's second request.
    const UserAction::Suspend ownWork;
    receiveUiSignal(UiSignal(kClass, event, this));
}

void Screen::sendAppearance(const QString &event)
{
    if (event == WILL_APPEAR || event == DID_APPEAR)
        m_appeared = event == DID_APPEAR || m_appeared;
    if (event == WILL_DISAPPEAR || event == DID_DISAPPEAR)
        m_appeared = false;
    QPointer<Screen> self(this);
    sendEvent(event);
    if (!self)
        return;
    // Forward to the routers built into this screen (not those of screens nested further down).
    const auto routers = findChildren<ScreenRouter *>();
    for (ScreenRouter *router : routers) {
        QWidget *owner = router->parentWidget();
        while (owner && !qobject_cast<Screen *>(owner))
            owner = owner->parentWidget();
        if (owner == this)
            router->forwardAppearance(event);
    }
}

void Screen::ensureViews()
{
    if (m_viewsCreated || m_creating)
        return;
    m_creating = true;
    // Screens lay themselves out for the whole phone screen when they build their views.
    resize(screenSize());
    sendEvent(CREATE_VIEWS);
    sendEvent(LOAD_DATAS);
    m_viewsCreated = true;
    m_creating = false;
    sendEvent(LAYOUT_VIEWS);
}

void Screen::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    if (m_viewsCreated)
        sendEvent(DELETE_VIEWS);
    sendEvent(FREE_DATAS);
    hide();
    deleteLater();
}

void Screen::keepFor(QObject *keeper)
{
    disconnect(m_keeperGone);
    m_keeper = keeper;
    if (!keeper)
        return;
    m_keeperGone = connect(keeper, &QObject::destroyed, this, [this] {
        m_keeper = nullptr;
        if (!stack())
            dispose();
    });
}

ScreenStack *Screen::stack() const
{
    for (QWidget *widget = parentWidget(); widget; widget = widget->parentWidget()) {
        auto *stack = qobject_cast<ScreenStack *>(widget);
        if (!stack)
            continue;
        // Popped and sliding away, or waiting to be deleted: a pop or push it asks for now (a reply
        // that arrives late) would act on the screens that stayed.
        if (widget == parentWidget() && !stack->holds(this))
            return nullptr;
        return stack;
    }
    return nullptr;
}

void Screen::setTitle(const QString &title)
{
    m_navItems.title = title;
    emit navItemsChanged();
}

void Screen::setLeftBarButton(const QString &image, const QString &accessibleName)
{
    m_navItems.leftImage = image;
    m_navItems.leftAccessibleName = accessibleName;
    emit navItemsChanged();
}

void Screen::setRightBarButton(const QString &image, const QString &accessibleName)
{
    m_navItems.rightImage = image;
    m_navItems.rightAccessibleName = accessibleName;
    emit navItemsChanged();
}

void Screen::setRightBarTitle(const QString &title, const QColor &color)
{
    m_navItems.rightTitleColor = color;
    m_navItems.rightImage.clear();
    m_navItems.rightAccessibleName = title;
    m_navItems.rightTitle = title;
    emit navItemsChanged();
}

void Screen::clearBarButtons()
{
    m_navItems.leftImage.clear();
    m_navItems.rightImage.clear();
    m_navItems.rightTitle.clear();
    emit navItemsChanged();
}

void Screen::presentModal(QWidget *content, bool animated)
{
    ModalLayer::present(this, content, animated);
}

void Screen::dismissModal(bool animated)
{
    ModalLayer::dismissFrom(this, animated);
}

void Screen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_viewsCreated && !m_creating)
        sendEvent(LAYOUT_VIEWS);
}

void Screen::paintEvent(QPaintEvent *)
{
    // Lets a style sheet or palette give each screen its background.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

bool Screen::escape()
{
    if (KeyPath::closeIn(this))
        return true;
    if (ScreenStack *own = stack(); own && own->navBar()->screen() == this && !own->isNavBarHidden()) {
        // The same button a tap presses, so the screen's own back handling and the stack's rules apply.
        QAbstractButton *left = own->navBar()->leftButton();
        if (pressable(left, own->navBar())) {
            left->click();
            return true;
        }
    }
    return false;
}

