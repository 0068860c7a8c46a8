/*
 * Draws a navigation bar with a centred title and two corner buttons for whichever screen it is
 * shown. The title colour and background picture live in file-wide globals, and the setters push
 * them to every live bar through g_bars. showScreen moves the navItemsChanged connection to the
 * new screen and calls refresh, which rebuilds the title and buttons from the screen's NavItems.
 * Contents are laid out in the bottom 44 pixels, leaving the status strip above them clear, and
 * button clicks become UiSignals sent from the screen.
 */
#include "platform/NavBar.h"

#include "platform/ImageStore.h"
#include "platform/KeyboardFocus.h"
#include "platform/Screen.h"
#include "platform/StretchablePixmap.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace {
QColor g_titleColor = Qt::black;
QString g_backgroundImage;
int g_leftCap = 0;
int g_topCap = 0;
// A destroyed bar leaves a null QPointer in this list, which the loops below skip.
QList<QPointer<NavBar>> g_bars;

// A bar button that shows the keyboard user where the focus is, in the title's colour so that it
// stands out on the bar's picture.
class BarButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QToolButton::paintEvent(event);
        // The frame is drawn only when KeyboardFocus says the focus should be shown on this
        // button.
        if (!KeyboardFocus::showsFrame(this))
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(g_titleColor, 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), 4, 4);
    }
};
} // namespace

NavBar::NavBar(QWidget *parent) : QWidget(parent), m_title(new QLabel(this)),
    m_left(new BarButton(this)), m_right(new BarButton(this))
{
    g_bars.append(this);
    m_title->setAlignment(Qt::AlignCenter);
    QFont font = m_title->font();
    font.setPixelSize(18);
    font.setBold(true);
    m_title->setFont(font);
    for (QToolButton *button : {m_left, m_right}) {
        button->setAutoRaise(true);
        // The buttons take focus from Tab but not from a click.
        button->setFocusPolicy(Qt::TabFocus);
        button->setIconSize(QSize(kBarHeight, kBarHeight));
        button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
        button->hide();
    }
    connect(m_left, &QToolButton::clicked, this, [this] { send(LEFT_TOUCHED); });
    connect(m_right, &QToolButton::clicked, this, [this] { send(RIGHT_TOUCHED); });
    refresh();
}

void NavBar::setTitleColor(const QColor &color)
{
    g_titleColor = color;
    // refresh re-applies the title colour to each bar's title palette.
    for (const QPointer<NavBar> &bar : std::as_const(g_bars)) {
        if (bar)
            bar->refresh();
    }
}

QColor NavBar::titleColor()
{
    return g_titleColor;
}

void NavBar::setBackgroundImage(const QString &imageName, int leftCap, int topCap)
{
    g_backgroundImage = imageName;
    g_leftCap = leftCap;
    g_topCap = topCap;
    // Only a repaint is needed here, because paintEvent reads the picture and its caps each time
    // it runs.
    for (const QPointer<NavBar> &bar : std::as_const(g_bars)) {
        if (bar)
            bar->update();
    }
}

void NavBar::showScreen(Screen *screen)
{
    // Dropping the old connection keeps the previous screen's item changes from refreshing this
    // bar.
    disconnect(m_itemsConnection);
    m_screen = screen;
    if (screen)
        m_itemsConnection = connect(screen, &Screen::navItemsChanged, this, &NavBar::refresh);
    refresh();
}

QString NavBar::titleText() const
{
    return m_title->text();
}

void NavBar::refresh()
{
    // With no screen, a default NavItems fills the bar.
    const NavItems items = m_screen ? m_screen->navItems() : NavItems();
    m_title->setText(items.title);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, g_titleColor);
    m_title->setPalette(palette);
    const auto setUp = [](QToolButton *button, const QString &image, const QString &name) {
        button->setVisible(!image.isEmpty());
        if (image.isEmpty())
            return;
        button->setIcon(ImageStore::icon(image));
        button->setAccessibleName(name);
        button->setToolTip(name);
    };
    setUp(m_left, items.leftImage, items.leftAccessibleName);
    setUp(m_right, items.rightImage, items.rightAccessibleName);
    m_right->setText(items.rightImage.isEmpty() ? items.rightTitle : QString());
    // A right button with no picture but a title is shown as text, for example "Done" at 16
    // pixels. It uses its own colour when valid, else the title colour, and is shown again after
    // setUp hid it.
    if (items.rightImage.isEmpty() && !items.rightTitle.isEmpty()) {
        m_right->setIcon(QIcon());
        m_right->setAccessibleName(items.rightTitle);
        m_right->setToolTip(QString());
        QPalette wording = m_right->palette();
        wording.setColor(QPalette::ButtonText, items.rightTitleColor.isValid() ? items.rightTitleColor : g_titleColor);
        m_right->setPalette(wording);
        QFont font = m_right->font();
        font.setPixelSize(16);
        m_right->setFont(font);
        m_right->show();
    }
    layoutContents();
}

void NavBar::send(const QString &name)
{
    // Without a screen, a button press sends nothing.
    if (m_screen)
        UiSignal(kClass, name, this).sendFrom(m_screen);
}

void NavBar::layoutContents()
{
    // With the full 64-pixel height, top is 20, so the status strip stays clear. On a
    // 320-pixel-wide bar, the title spans 216 pixels starting at x 52.
    const int top = height() - kBarHeight;
    m_left->setGeometry(0, top, kBarHeight, kBarHeight);
    m_right->setGeometry(width() - kBarHeight, top, kBarHeight, kBarHeight);
    m_title->setGeometry(kBarHeight + 8, top, width() - 2 * (kBarHeight + 8), kBarHeight);
}

void NavBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContents();
}

void NavBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPixmap background = g_backgroundImage.isEmpty() ? QPixmap() : ImageStore::pixmap(g_backgroundImage);
    // With no picture set, or one that did not load, the bar is filled flat.
    if (background.isNull()) {
        painter.fillRect(rect(), QColor(248, 248, 248));
        return;
    }
    StretchablePixmap::draw(painter, rect(), background, g_leftCap, g_topCap);
}
