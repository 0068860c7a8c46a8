/*
 * Builds an alert as an overlay layer holding a PopupBox, whose button indexes are the answers: 0
 * for cancel, then the other titles in order. Construction makes the labels, the buttons and one
 * empty signal slot per button; open() lays the box out, presents it and announces it to
 * accessibility. A click, Enter or a direct answer() call all end in answer(), which dismisses the
 * layer before reporting the index through answered(), the answer function and the button's
 * signal. showMessage hands back a matching, untouched message alert over the same window instead
 * of stacking another.
 */
#include "platform/AlertPopup.h"

#include "platform/KeyPath.h"
#include "platform/PopupBox.h"
#include "platform/SignalButton.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {
constexpr int kBoxWidth = 270;
constexpr int kPadding = 16;
constexpr int kInputHeight = 30;

QLabel *makeLabel(const QString &text, int pixelSize, bool bold, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

AlertPopup::AlertPopup(const QString &title, const QString &message, const QString &cancelTitle,
                       const QStringList &otherTitles, QWidget *host)
    : OverlayLayer(OverlayLayer::windowFor(host), true), m_title(title), m_message(message),
      m_host(host), m_box(new PopupBox(this))
{
    // Kept hidden until open() lays it out and presents it.
    hide();
    setDimColor(QColor(0, 0, 0, 102));
    setAccessibleName(title.isEmpty() ? message : title);
    m_buttonTitles = QStringList{cancelTitle} + otherTitles;
    if (!title.isEmpty())
        m_titleLabel = makeLabel(title, 17, true, m_box);
    m_messageLabel = makeLabel(message, 14, false, m_box);
    m_messageLabel->setVisible(!message.isEmpty());
    for (int i = 0; i < m_buttonTitles.size(); ++i) {
        SignalButton *button = m_box->addButton(m_buttonTitles[i], i == 0);
        connect(button, &QAbstractButton::clicked, this, [this, i] { answer(i); });
        m_buttons.append(button);
    }
    KeyPath::markClosing(m_buttons.first());
    // One signal slot per button, so setButtonSignal's bounds check and answer's lookup use the
    // same range as the buttons.
    m_signals.resize(m_buttonTitles.size());
}

AlertPopup *AlertPopup::showMessage(const QString &message, const QString &cancelTitle, const QString &title,
                                    QWidget *host)
{
    if (AlertPopup *open = openMessage(title, message, cancelTitle, OverlayLayer::windowFor(host)))
        return open;
    auto *alert = new AlertPopup(title, message, cancelTitle, {}, host);
    // Set only here, so alerts made by the constructor or by ask() are never reused by
    // openMessage.
    alert->m_plainMessage = true;
    alert->open();
    return alert;
}

AlertPopup *AlertPopup::openMessage(const QString &title, const QString &message, const QString &cancelTitle,
                                    QWidget *window)
{
    if (!window)
        return nullptr;
    // Only alerts that are direct children of the window are checked.
    const auto alerts = window->findChildren<AlertPopup *>(QString(), Qt::FindDirectChildrenOnly);
    for (AlertPopup *alert : alerts) {
        // Only one that nobody has altered since: a caller may have given it an answer or a signal.
        if (alert->m_plainMessage && !alert->m_answered && !alert->isDismissed() && !alert->m_answer
            && alert->m_title == title && alert->m_message == message
            && alert->m_buttonTitles == QStringList{cancelTitle}
            && std::none_of(alert->m_signals.cbegin(), alert->m_signals.cend(),
                            [](const SignalTarget &target) { return target.isSet(); }))
            return alert;
    }
    return nullptr;
}

AlertPopup *AlertPopup::ask(const QString &title, const QString &message, const QString &cancelTitle,
                            const QStringList &otherTitles, QObject *context, Answer answer, QWidget *host)
{
    auto *alert = new AlertPopup(title, message, cancelTitle, otherTitles, host);
    alert->setAnswer(context, std::move(answer));
    alert->open();
    return alert;
}

void AlertPopup::setAnswer(QObject *context, Answer answer)
{
    m_context = context;
    // A null context means the answer always runs; a given context that is later destroyed nulls
    // the QPointer, and the answer is skipped.
    m_hasContext = context != nullptr;
    m_answer = std::move(answer);
}

void AlertPopup::setButtonSignal(int index, const QString &declaringClass, const QString &name,
                                 const QVariant &object)
{
    // An index outside the buttons is ignored.
    if (index >= 0 && index < m_signals.size())
        m_signals[index] = SignalTarget{declaringClass, name, object};
}

void AlertPopup::setDefaultIndex(int index)
{
    // An out-of-range index leaves the previous default and the fonts unchanged.
    if (index < 0 || index >= m_buttons.size())
        return;
    m_defaultIndex = index;
    for (int i = 0; i < m_buttons.size(); ++i) {
        QFont font = m_buttons[i]->font();
        font.setBold(i == index);
        m_buttons[i]->setFont(font);
    }
}

QLineEdit *AlertPopup::addTextInput(const QString &placeholder)
{
    // Only one input is made; later calls return it and ignore their placeholder.
    if (!m_input) {
        m_input = new QLineEdit(m_box);
        m_input->setPlaceholderText(placeholder);
        m_input->setAccessibleName(placeholder);
        m_input->setStyleSheet(QStringLiteral(
            "QLineEdit { border: 1px solid rgba(0,0,0,0.2); border-radius: 4px; padding: 0 6px; background: white; }"));
    }
    return m_input;
}

QString AlertPopup::inputText() const
{
    return m_input ? m_input->text() : QString();
}

void AlertPopup::open()
{
    layoutBox();
    // Focus goes to the input when there is one, otherwise to the default button.
    present(m_input ? static_cast<QWidget *>(m_input) : m_buttons.value(m_defaultIndex));
    QAccessibleEvent event(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

AlertPopup *AlertPopup::current()
{
    return topmost<AlertPopup>();
}

void AlertPopup::answer(int index)
{
    // The flag makes the first answer final, whether it came from a click, a key or a direct call.
    if (m_answered || index < 0 || index >= m_buttons.size())
        return;
    m_answered = true;
    // The alert is gone before anyone hears the answer, so an answer may open the next alert.
    dismiss();
    emit answered(index);
    // Skipped when no answer function is set or when a given context has been destroyed; the
    // signal below is sent either way.
    if (m_answer && (!m_hasContext || m_context))
        m_answer(index);
    m_signals[index].send(m_host, this);
}

void AlertPopup::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        answer(m_defaultIndex);
        return;
    default:
        OverlayLayer::keyPressEvent(event);
    }
}

void AlertPopup::resizeEvent(QResizeEvent *event)
{
    OverlayLayer::resizeEvent(event);
    layoutBox();
}

void AlertPopup::layoutBox()
{
    // With a 270-pixel box and 16 pixels of padding, the contents are 238 pixels wide and start 20
    // pixels down.
    const int inner = kBoxWidth - 2 * kPadding;
    int y = kPadding + 4;
    const auto place = [&](QWidget *widget, int height, int gapAfter) {
        widget->setGeometry(kPadding, y, inner, height);
        y += height + gapAfter;
    };
    if (m_titleLabel)
        place(m_titleLabel, m_titleLabel->heightForWidth(inner), 6);
    // The message label is hidden when empty, so it takes no space.
    if (!m_message.isEmpty())
        place(m_messageLabel, m_messageLabel->heightForWidth(inner), 0);
    if (m_input) {
        y += 12;
        place(m_input, kInputHeight, 0);
    }
    // Another 20 pixels separate the contents from the buttons.
    y += kPadding + 4;

    // Two answers sit side by side, cancel on the left; otherwise they stack with cancel last.
    const int count = int(m_buttons.size());
    const int height = PopupBox::kButtonHeight;
    if (count == 2) {
        m_buttons[0]->setGeometry(0, y, kBoxWidth / 2, height);
        // The right button takes the remainder, 270 - 135 = 135 pixels.
        m_buttons[1]->setGeometry(kBoxWidth / 2, y, kBoxWidth - kBoxWidth / 2, height);
        y += height;
    } else {
        // Starting at 1 and wrapping with i % count lays out buttons 1, 2, 0 for three, putting
        // cancel last; with one button it is just button 0.
        for (int i = 1; i <= count; ++i) {
            m_buttons[i % count]->setGeometry(0, y, kBoxWidth, height);
            y += height;
        }
    }
    // The box height is the final y, and the box is centred in the layer.
    m_box->setGeometry((width() - kBoxWidth) / 2, (this->height() - y) / 2, kBoxWidth, y);
}
