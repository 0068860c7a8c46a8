/*
 * Builds a widget tree from a ViewTemplate. The constructor looks the template up, sizes itself
 * and calls build, which recurses over the elements, makes a RemoteImageView, SignalButton, QLabel
 * or plain QWidget for each, and places it at its frame inside its parent. Every placed widget is
 * recorded with its template frame in m_placed, parents before their children, and ids index into
 * that list; element lookups, templateFrame and relayout all work from those records. Widgets are
 * held through QPointer, so one deleted elsewhere reads as null.
 */
#include "platform/TemplateView.h"

#include "platform/Logging.h"
#include "platform/RemoteImageView.h"
#include "platform/SignalButton.h"

#include <QLabel>

namespace {

// An empty or unparseable colour leaves the widget as it is; otherwise auto-fill is switched on so
// that even a plain QWidget paints the Window colour, e.g. "#F2F2F2".
void applyBackground(QWidget *widget, const QString &colorText)
{
    const QColor color(colorText);
    if (colorText.isEmpty() || !color.isValid())
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// font-size is a pixel size rounded to an integer ("15.5" gives 16); zero, a negative or an
// unparsable value keeps the base size. bold can only set bold, never clear it.
QFont fontOf(const TemplateElement &element, const QFont &base)
{
    QFont font = base;
    bool ok = false;
    const double size = element.attribute(QStringLiteral("font-size")).toDouble(&ok);
    if (ok && size > 0)
        font.setPixelSize(qRound(size));   // one point is one logical pixel
    if (element.attribute(QStringLiteral("bold")) == QLatin1String("true"))
        font.setBold(true);
    return font;
}

// Anything other than "center" or "right", including an absent value, aligns left; every result is
// centred vertically.
Qt::Alignment alignmentOf(const QString &text)
{
    if (text == QLatin1String("center"))
        return Qt::AlignCenter;
    if (text == QLatin1String("right"))
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// "fill", an absent value and any unknown text all scale to fill.
RemoteImageView::ContentMode modeOf(const QString &text)
{
    if (text == QLatin1String("fit"))
        return RemoteImageView::ContentMode::AspectFit;
    if (text == QLatin1String("aspect-fill"))
        return RemoteImageView::ContentMode::AspectFill;
    return RemoteImageView::ContentMode::ScaleToFill;
}

// A state whose picture attribute is present but empty shows no picture at all (a tab button that
// leaves its selected look to an image element); a state without the attribute looks normal.
QPixmap nothing()
{
    // A 1×1 transparent pixmap, so setting it replaces any picture the state would otherwise show.
    QPixmap pixmap(1, 1);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The setter is handed either a QString name or a QPixmap, which is why the callers pass generic
// lambdas. For "image", the keys "image", "image-highlighted", "image-selected" and
// "image-disabled" are tried: image="a" image-selected="" sets "a" for Normal and a transparent
// pixmap for Selected, and leaves Highlighted and Disabled alone.
template <typename Setter>
void applyPictures(const TemplateElement &element, const QString &attribute, Setter set)
{
    static const QList<QPair<QString, SignalButton::State>> suffixes = {
        {QString(), SignalButton::State::Normal},
        {QStringLiteral("-highlighted"), SignalButton::State::Highlighted},
        {QStringLiteral("-selected"), SignalButton::State::Selected},
        {QStringLiteral("-disabled"), SignalButton::State::Disabled},
    };
    for (const auto &[suffix, state] : suffixes) {
        const QString name = attribute + suffix;
        if (!element.has(name))
            continue;
        const QString value = element.attribute(name);
        // An empty plain attribute sets nothing, since Normal has no other look to fall back to.
        if (!value.isEmpty())
            set(value, state);
        else if (state != SignalButton::State::Normal)
            set(nothing(), state);
    }
}

} // namespace

TemplateView::TemplateView(const QString &templateName, QWidget *parent)
    : QWidget(parent), m_templateName(templateName)
{
    const std::shared_ptr<const ViewTemplate> found = TemplateLibrary::find(templateName);
    // m_loaded stays false and the size stays invalid, so sizeHint returns an invalid size too.
    if (!found)
        return;   // the library has said why
    m_loaded = true;
    m_templateSize = found->size;
    resize(found->size);
    applyBackground(this, found->background);
    build(found->elements, this);
}

// Frames are relative to parent, which for nested elements is the widget of the enclosing view.
void TemplateView::build(const QList<TemplateElement> &elements, QWidget *parent)
{
    for (const TemplateElement &element : elements) {
        QWidget *widget = make(element, parent);
        widget->setGeometry(element.frame);
        widget->setHidden(element.hidden);
        applyBackground(widget, element.attribute(QStringLiteral("background")));
        if (element.has(QStringLiteral("accessible-name")))
            widget->setAccessibleName(element.attribute(QStringLiteral("accessible-name")));
        if (!element.id.isEmpty()) {
            widget->setObjectName(element.id);
            // The index is taken before the append, so it equals the position the widget is about
            // to occupy.
            m_byId.insert(element.id, int(m_placed.size()));
        }
        m_placed.append({widget, element.frame});
        // Children are built after the parent has been appended, which keeps parents ahead of
        // their children in m_placed.
        if (element.kind == TemplateElement::Kind::View)
            build(element.children, widget);
    }
}

QWidget *TemplateView::make(const TemplateElement &element, QWidget *parent)
{
    // A View element ends at the plain QWidget after the switch.
    switch (element.kind) {
    case TemplateElement::Kind::Image: {
        auto *image = new RemoteImageView(parent);
        image->setImage(element.attribute(QStringLiteral("image")));
        image->setContentMode(modeOf(element.attribute(QStringLiteral("mode"))));
        // Pictures let mouse events through to whatever lies under them.
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        return image;
    }
    case TemplateElement::Kind::Button:
        return makeButton(element, parent);
    case TemplateElement::Kind::Label:
        return makeLabel(element, parent);
    case TemplateElement::Kind::View:
        break;
    }
    return new QWidget(parent);
}

QWidget *TemplateView::makeButton(const TemplateElement &element, QWidget *parent)
{
    auto *button = new SignalButton(parent);
    applyPictures(element, QStringLiteral("image"),
                  [button](const auto &picture, SignalButton::State state) { button->setImage(picture, state); });
    applyPictures(element, QStringLiteral("background-image"), [button](const auto &picture, SignalButton::State state) {
        button->setBackgroundImage(picture, state);
    });
    // The title is always set, possibly to an empty string; the selected title only when the
    // attribute exists.
    button->setTitle(element.attribute(QStringLiteral("title")));
    if (element.has(QStringLiteral("title-selected")))
        button->setTitle(element.attribute(QStringLiteral("title-selected")), SignalButton::State::Selected);
    const QColor color(element.attribute(QStringLiteral("title-color")));
    // An absent or invalid colour keeps the button's default title colour.
    if (color.isValid())
        button->setTitleColor(color);
    const QColor selectedColor(element.attribute(QStringLiteral("title-color-selected")));
    if (selectedColor.isValid())
        button->setTitleColor(selectedColor, SignalButton::State::Selected);
    button->setTitleFont(fontOf(element, button->font()));
    // A button without an id is never given a signal.
    if (!element.id.isEmpty())
        button->setSignal(m_templateName, element.id);
    return button;
}

QWidget *TemplateView::makeLabel(const TemplateElement &element, QWidget *parent)
{
    auto *label = new QLabel(element.attribute(QStringLiteral("text")), parent);
    label->setFont(fontOf(element, label->font()));
    label->setAlignment(alignmentOf(element.attribute(QStringLiteral("align"))));
    // Only lines="0" turns on word wrap; an absent value or any other number gives a single
    // unwrapped line.
    label->setWordWrap(element.attribute(QStringLiteral("lines"), QStringLiteral("1")) == QLatin1String("0"));
    const QColor color(element.attribute(QStringLiteral("color")));
    if (color.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// An unknown id logs at debug level and gives null; a known id whose widget has been deleted also
// gives null through the QPointer.
QWidget *TemplateView::element(const QString &id) const
{
    const auto it = m_byId.constFind(id);
    if (it == m_byId.constEnd()) {
        qCDebug(lcApp) << "no element" << id << "in" << m_templateName;
        return nullptr;
    }
    return m_placed.at(it.value()).widget;
}

// The cast gives null both for an unknown id and for an element of another kind.
RemoteImageView *TemplateView::imageElement(const QString &id) const
{
    return qobject_cast<RemoteImageView *>(element(id));
}

SignalButton *TemplateView::buttonElement(const QString &id) const
{
    return qobject_cast<SignalButton *>(element(id));
}

QLabel *TemplateView::labelElement(const QString &id) const
{
    return qobject_cast<QLabel *>(element(id));
}

// The frame as written in the template, relative to the enclosing element rather than the widget's
// current geometry; an empty rectangle for an unknown id, with no log.
QRect TemplateView::templateFrame(const QString &id) const
{
    const auto it = m_byId.constFind(id);
    return it == m_byId.constEnd() ? QRect() : m_placed.at(it.value()).frame;
}

// Deleted widgets are skipped, and so are hidden ones.
void TemplateView::relayout()
{
    for (const Placed &placed : std::as_const(m_placed)) {
        if (placed.widget && !placed.widget->isHidden())
            placed.widget->setGeometry(placed.frame);
    }
}
