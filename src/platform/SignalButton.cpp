/*
 * Implements a QAbstractButton whose looks and signals are kept in tables indexed by State or by
 * touch phase. QAbstractButton's pressed and clicked signals, plus an up-outside release detected
 * in the mouse handlers, each send the SignalTarget stored for that touch. Pictures, titles and
 * title colours are stored per State. stateFor, currentTitle and currentTitleColor walk
 * kSpecialStates and take a state only when the button is in it and has an entry for it, otherwise
 * falling back to Normal. paintEvent layers the fill colour, the stretchable background, the image
 * and title, the border and the focus frame. It dims or darkens the button when the disabled or
 * pressed state has no look of its own.
 */
#include "platform/SignalButton.h"

#include "platform/ImageStore.h"
#include "platform/KeyboardFocus.h"
#include "platform/StretchablePixmap.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {
const QColor kDefaultTitleColor(51, 51, 51);
} // namespace


SignalButton::SignalButton(QWidget *parent) : QAbstractButton(parent)
{
    // With StrongFocus the button takes the focus from both Tab and a click, so it can be
    // activated from the keyboard.
    setFocusPolicy(Qt::StrongFocus);
    // Enter presses it as the space bar does (a rule of every button, kept there).
    KeyboardFocus::install();
    // Down is sent on every press; UpInside follows only when clicked fires, which happens on a
    // release over the button, not on one outside it.
    connect(this, &QAbstractButton::pressed, this, [this] { send(Touch::Down); });
    connect(this, &QAbstractButton::clicked, this, [this] { send(Touch::UpInside); });
}

void SignalButton::setSignal(const QString &declaringClass, const QString &name, const QVariant &object,
                             Touch touch)
{
    // Each touch holds one target, so setting it again replaces the earlier one.
    m_signals[index(touch)] = SignalTarget{declaringClass, name, object};
}

void SignalButton::clearSignal(Touch touch)
{
    m_signals[index(touch)] = {};
}

void SignalButton::setSignalObject(const QVariant &object)
{
    // The object is set on the targets of every touch, including any that were cleared.
    for (SignalTarget &target : m_signals)
        target.object = object;
}

void SignalButton::send(Touch touch)
{
    m_signals[index(touch)].send(this, this);
}

void SignalButton::setImage(const QString &name, State state)
{
    setPicture(m_images, state, Picture{name, {}});
}

void SignalButton::setImage(const QPixmap &pixmap, State state)
{
    setPicture(m_images, state, Picture{{}, pixmap});
}

void SignalButton::setBackgroundImage(const QString &name, State state)
{
    setPicture(m_backgrounds, state, Picture{name, {}});
}

void SignalButton::setBackgroundImage(const QPixmap &pixmap, State state)
{
    setPicture(m_backgrounds, state, Picture{{}, pixmap});
}

void SignalButton::setPicture(Pictures &pictures, State state, const Picture &picture)
{
    // updateGeometry is needed because sizeHint depends on the Normal background and the current
    // image.
    pictures[index(state)] = picture;
    updateGeometry();
    update();
}

void SignalButton::setBackgroundCaps(int leftCap, int topCap)
{
    m_leftCap = leftCap;
    m_topCap = topCap;
    update();
}

void SignalButton::setTitle(const QString &title, State state)
{
    // The Normal title is QAbstractButton's own text(), which sizeHint measures; the other states'
    // titles are kept in m_titles.
    if (state == State::Normal)
        setText(title);
    else
        m_titles[index(state)] = title;
    updateGeometry();
    update();
}

QString SignalButton::title(State state) const
{
    return state == State::Normal ? text() : m_titles[index(state)];
}

void SignalButton::setTitleColor(const QColor &color, State state)
{
    m_titleColors[index(state)] = color;
    update();
}

QColor SignalButton::titleColor(State state) const
{
    return m_titleColors[index(state)];
}

void SignalButton::setSelected(bool selected)
{
    // Setting the same value returns early, so no repaint is scheduled.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void SignalButton::setContentAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void SignalButton::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void SignalButton::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void SignalButton::setBorder(qreal width, const QColor &color)
{
    m_borderWidth = width;
    m_borderColor = color;
    update();
}

void SignalButton::setFocusFrameColor(const QColor &color)
{
    m_focusFrameColor = color;
    update();
}

SignalButton::State SignalButton::currentState() const
{
    // Disabled outranks pressed, which outranks selected, whatever entries exist; stateFor, by
    // contrast, also needs an entry.
    if (!isEnabled())
        return State::Disabled;
    if (isDown())
        return State::Highlighted;
    return m_selected ? State::Selected : State::Normal;
}

// The state whose entry shows now: disabled, pressed and selected each win only when the button is in
// that state and has an entry for it. A pressed selected button without a pressed entry looks selected.
SignalButton::State SignalButton::stateFor(const Pictures &pictures) const
{
    for (State state : kSpecialStates) {
        if (isIn(state) && pictures[index(state)].isSet())
            return state;
    }
    return State::Normal;
}

bool SignalButton::isIn(State state) const
{
    switch (state) {
    case State::Disabled:
        return !isEnabled();
    case State::Highlighted:
        return isDown();
    case State::Selected:
        return m_selected;
    case State::Normal:
        break;
    }
    // Normal always counts as in effect, so it can be the final fallback.
    return true;
}

QString SignalButton::currentTitle() const
{
    for (State state : kSpecialStates) {
        // An empty title counts as no entry, so that state falls through to the next one and
        // finally to text().
        if (isIn(state) && !m_titles[index(state)].isEmpty())
            return m_titles[index(state)];
    }
    return text();
}

QColor SignalButton::currentTitleColor() const
{
    for (State state : kSpecialStates) {
        if (isIn(state) && m_titleColors[index(state)].isValid())
            return m_titleColors[index(state)];
    }
    const QColor normal = m_titleColors[index(State::Normal)];
    // Without a valid Normal colour, the title is drawn in kDefaultTitleColor.
    return normal.isValid() ? normal : kDefaultTitleColor;
}

QPixmap SignalButton::render(const Picture &picture, const QSize &size) const
{
    // A pixmap given directly wins over a name. A name is looked up in ImageStore at the requested
    // size, and an empty QSize is passed where the size is left to the store.
    if (!picture.pixmap.isNull())
        return picture.pixmap;
    return picture.name.isEmpty() ? QPixmap() : ImageStore::pixmap(picture.name, size);
}

QPixmap SignalButton::currentImage() const
{
    return render(m_images[index(stateFor(m_images))], {});
}

QPixmap SignalButton::currentBackgroundImage() const
{
    const Picture &picture = m_backgrounds[index(stateFor(m_backgrounds))];
    // A drawing without caps is rendered at the button's size rather than scaled up.
    const bool wholeStretch = m_leftCap <= 0 && m_topCap <= 0;
    return render(picture, wholeStretch ? size() : QSize());
}

bool SignalButton::pressedWithoutOwnLook() const
{
    // A press with neither a Highlighted image nor a Highlighted background has no look of its
    // own, so paintEvent darkens the button instead.
    return isDown() && !m_images[index(State::Highlighted)].isSet()
        && !m_backgrounds[index(State::Highlighted)].isSet();
}

QSize SignalButton::sizeHint() const
{
    // The background is measured from its Normal entry, so pressing the button does not change its
    // hint through the background; the image, however, is the current one.
    const QPixmap background = render(m_backgrounds[index(State::Normal)], {});
    const QPixmap image = currentImage();
    QSize content = image.isNull() ? QSize(0, 0) : image.deviceIndependentSize().toSize();
    if (!text().isEmpty()) {
        const QSize titleSize = fontMetrics().size(Qt::TextSingleLine, text());
        // A title adds 16 px of width and 8 px of height padding. For example, a 20×20 image with
        // a 50×16 title gives 86×24, which is then widened to at least the background's size.
        content = QSize(content.width() + titleSize.width() + 16, std::max(content.height(), titleSize.height() + 8));
    }
    if (!background.isNull())
        content = content.expandedTo(background.deviceIndependentSize().toSize());
    return content;
}

void SignalButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();
    // A disabled button with no Disabled background or image is drawn at half opacity; only the
    // focus frame goes back to full opacity.
    const bool disabledWithoutOwnLook = !isEnabled() && stateFor(m_backgrounds) != State::Disabled
        && stateFor(m_images) != State::Disabled;
    if (disabledWithoutOwnLook)
        painter.setOpacity(0.5);

    QPainterPath shape;
    shape.addRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
    // The clip applies only when the corners are rounded, so square buttons draw unclipped.
    if (m_cornerRadius > 0)
        painter.setClipPath(shape);
    if (m_backgroundColor.isValid())
        painter.fillRect(bounds, m_backgroundColor);

    const bool darken = pressedWithoutOwnLook();
    QPixmap background = currentBackgroundImage();
    // Both the background and the image are darkened, so a pressed button without its own look
    // shows that it is pressed.
    if (darken)
        background = StretchablePixmap::darkened(background);
    StretchablePixmap::draw(painter, bounds, background, m_leftCap, m_topCap);

    // Picture and title side by side, as one block placed by the content alignment.
    QPixmap image = currentImage();
    if (darken)
        image = StretchablePixmap::darkened(image);
    QSizeF imageSize = image.isNull() ? QSizeF(0, 0) : image.deviceIndependentSize();
    // An image larger than the button is scaled down, keeping its aspect ratio, but a smaller one
    // is never scaled up.
    if (imageSize.width() > bounds.width() || imageSize.height() > bounds.height())
        imageSize.scale(bounds.size(), Qt::KeepAspectRatio);
    const QString title = currentTitle();
    // The title gets whatever width the image leaves and is elided to fit it.
    const qreal titleRoom = std::max<qreal>(0, bounds.width() - imageSize.width());
    const QString shown = fontMetrics().elidedText(title, Qt::ElideRight, int(titleRoom));
    const qreal titleWidth = shown.isEmpty() ? 0 : fontMetrics().horizontalAdvance(shown);
    const qreal blockWidth = imageSize.width() + titleWidth;
    // The image and title are centred as one block unless left or right alignment is set. For
    // example, a bounds width of 100 and a block of 60 give left = 20.
    qreal left = bounds.left() + (bounds.width() - blockWidth) / 2;
    if (m_alignment & Qt::AlignLeft)
        left = bounds.left();
    else if (m_alignment & Qt::AlignRight)
        left = bounds.right() - blockWidth;
    // Vertical placement is worked out per item height, so an image and a shorter title line are
    // each placed on their own under the same alignment.
    const auto top = [&](qreal height) {
        if (m_alignment & Qt::AlignTop)
            return bounds.top();
        if (m_alignment & Qt::AlignBottom)
            return bounds.bottom() - height;
        return bounds.top() + (bounds.height() - height) / 2;
    };
    if (!image.isNull())
        painter.drawPixmap(QRectF(QPointF(left, top(imageSize.height())), imageSize), image, QRectF(image.rect()));
    if (!shown.isEmpty()) {
        QColor color = currentTitleColor();
        // Without a Highlighted title colour, a pressed button with no look of its own halves the
        // title's alpha to match the darkened pictures.
        if (darken && !m_titleColors[index(State::Highlighted)].isValid())
            color.setAlphaF(color.alphaF() * 0.5);
        painter.setPen(color);
        const qreal lineHeight = fontMetrics().height();
        painter.drawText(QRectF(left + imageSize.width(), top(lineHeight), titleWidth + 1, lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, shown);
    }

    // Clipping is turned off so the border and focus frame are not cut by the clip; the border is
    // inset by half its width so the stroke stays inside the bounds.
    painter.setClipping(false);
    if (m_borderWidth > 0 && m_borderColor.isValid()) {
        const qreal inset = m_borderWidth / 2;
        painter.setPen(QPen(m_borderColor, m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), m_cornerRadius, m_cornerRadius);
    }
    if (KeyboardFocus::showsFrame(this)) {
        painter.setOpacity(1);
        painter.setPen(QPen(m_focusFrameColor.isValid() ? m_focusFrameColor
                                                        : QColor::fromRgb(KeyboardFocus::kFrameRgb), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), m_cornerRadius, m_cornerRadius);
        // A white line inside the frame: on a button filled in the frame's own green (完成, 发表) the
        // frame alone would not show.
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRoundedRect(bounds.adjusted(2.5, 2.5, -2.5, -2.5), m_cornerRadius, m_cornerRadius);
    }
}

void SignalButton::mousePressEvent(QMouseEvent *event)
{
    QAbstractButton::mousePressEvent(event);
    // Tracking starts only when a left press actually put the button down, so a release of another
    // button or a press that was refused never counts as up-outside.
    m_tracking = event->button() == Qt::LeftButton && isDown();
}

void SignalButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The release is checked before the base handler runs, because that handler clears the down
    // state; hitButton tests where the pointer was let go.
    const bool upOutside = m_tracking && event->button() == Qt::LeftButton
        && !hitButton(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_tracking = false;
    // Handlers connected to the base release may delete the button, so the QPointer checks that it
    // still exists before UpOutside is sent.
    QPointer<SignalButton> self(this);
    QAbstractButton::mouseReleaseEvent(event);
    if (upOutside && self)
        send(Touch::UpOutside);
}

