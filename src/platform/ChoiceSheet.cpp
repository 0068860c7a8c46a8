/*
 * Builds the action sheet from two PopupBox panels on an OverlayLayer over the host's window.
 * Choices become buttons in the upper box, and the cancel button sits alone in the lower one.
 * open() lays both boxes out and raises them with a ClockAnimation. Every way out (a choice, the
 * cancel button, a press on the dimmed background) goes through finish(), which acts only once: it
 * dismisses the layer, emits finished, then runs the chosen action and sends its signal.
 */
#include "platform/ChoiceSheet.h"

#include "platform/ClockAnimation.h"
#include "platform/KeyPath.h"
#include "platform/PopupBox.h"
#include "platform/SignalButton.h"

#include <QLabel>

namespace {
// Pixel sizes: the margin around and between the two boxes, a button row's height and the title's
// height.
constexpr int kMargin = 8;
constexpr int kRowHeight = 52;
constexpr int kTitleHeight = 44;
constexpr int kRiseMs = 250;
} // namespace

ChoiceSheet::ChoiceSheet(const QString &title, QWidget *host, const QString &cancelTitle)
    : OverlayLayer(OverlayLayer::windowFor(host), true), m_title(title), m_cancelTitle(cancelTitle),
      m_host(host), m_choicesBox(new PopupBox(this)), m_cancelBox(new PopupBox(this))
{
    // Stays hidden until open().
    hide();
    setDimColor(QColor(0, 0, 0, 102));
    setAccessibleName(title);
    if (!title.isEmpty()) {
        m_titleLabel = new QLabel(title, m_choicesBox);
        QFont font = m_titleLabel->font();
        font.setPixelSize(13);
        m_titleLabel->setFont(font);
        m_titleLabel->setAlignment(Qt::AlignCenter);
        m_titleLabel->setStyleSheet(QStringLiteral("color: rgb(143,143,143);"));
    }
    m_cancelButton = m_cancelBox->addButton(cancelTitle, true);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &ChoiceSheet::cancel);
    KeyPath::markClosing(m_cancelButton);
}

int ChoiceSheet::addChoice(const QString &title, const QString &declaringClass, const QString &name,
                           const QVariant &object)
{
    return add(title, Choice{nullptr, SignalTarget{declaringClass, name, object}, {}, {}});
}

int ChoiceSheet::addChoice(const QString &title, QObject *context, std::function<void()> action)
{
    // Without a context the sheet itself is the context, so the action always runs. With one, the
    // QPointer goes null when the context is destroyed and finish() skips the action.
    return add(title, Choice{nullptr, {}, context ? context : this, std::move(action)});
}

int ChoiceSheet::add(const QString &title, Choice choice)
{
    // The index is the choice's position before it is appended, and the click lambda keeps it.
    // Choices are never removed, so it stays valid.
    const int index = int(m_choices.size());
    choice.button = m_choicesBox->addButton(title, false);
    connect(choice.button, &QAbstractButton::clicked, this, [this, index] { choose(index); });
    m_choices.append(std::move(choice));
    // The cancel button stays last in the tab order.
    setTabOrder(m_choices.last().button, m_cancelButton);
    return index;
}

QStringList ChoiceSheet::choiceTitles() const
{
    QStringList titles;
    for (const Choice &choice : m_choices)
        titles.append(choice.button->text());
    return titles;
}

void ChoiceSheet::open()
{
    if (isDismissed())
        return;
    layoutSheet();
    present(m_choices.isEmpty() ? m_cancelButton : m_choices.first().button);
    // Both boxes rise together from below the window's bottom edge; the window takes no press on
    // them until they stand still.
    const int rise = height() - m_choicesBox->y();
    ClockAnimation::start(
        this, kRiseMs,
        [this, rise](qreal progress) {
            m_lowered = qRound(rise * (1 - progress));
            layoutSheet();
        },
        {}, QEasingCurve::OutCubic);
}

ChoiceSheet *ChoiceSheet::current()
{
    return topmost<ChoiceSheet>();
}

void ChoiceSheet::choose(int index)
{
    // An out-of-range index does nothing: no dismissal and no signal.
    if (index < 0 || index >= m_choices.size())
        return;
    finish(index);
}

void ChoiceSheet::cancel()
{
    finish(-1);
}

void ChoiceSheet::finish(int index)
{
    // Only the first call acts, so a second tap or a cancel arriving during dismissal is ignored.
    if (m_finished)
        return;
    m_finished = true;
    dismiss();
    // Listeners get the index before the action runs or the signal is sent.
    emit finished(index);
    if (index < 0)
        return;
    const Choice &choice = m_choices[index];
    if (choice.action && choice.context)
        choice.action();
    choice.signal.send(m_host, this);
}

void ChoiceSheet::resizeEvent(QResizeEvent *event)
{
    OverlayLayer::resizeEvent(event);
    layoutSheet();
}

void ChoiceSheet::backgroundPressed()
{
    cancel();
}

void ChoiceSheet::layoutSheet()
{
    const int boxWidth = width() - 2 * kMargin;
    int y = 0;
    if (m_titleLabel) {
        m_titleLabel->setGeometry(kMargin, 0, boxWidth - 2 * kMargin, kTitleHeight);
        y = kTitleHeight;
    }
    for (const Choice &choice : std::as_const(m_choices)) {
        choice.button->setGeometry(0, y, boxWidth, kRowHeight);
        y += kRowHeight;
    }
    // With neither a title nor choices the upper box has no height and is hidden.
    m_choicesBox->setVisible(y > 0);
    m_cancelButton->setGeometry(0, 0, boxWidth, kRowHeight);
    // m_lowered pushes both boxes down by the same amount while they rise.
    const int cancelTop = height() - kMargin - kRowHeight + m_lowered;
    m_cancelBox->setGeometry(kMargin, cancelTop, boxWidth, kRowHeight);
    m_choicesBox->setGeometry(kMargin, cancelTop - kMargin - y, boxWidth, y);
}
