/*
 * A plain-text editor that limits only what the user types, commits through an input method or
 * pastes, and turns focus, Enter and taps into UI signals. room() counts what is left once the
 * selection is replaced, and fitted() cuts incoming text to that. The key, input-method and paste
 * hooks each pass text through fitted() before the base class sees it. Text set from code goes
 * straight to the base class and is never cut.
 */
#include "platform/SignalTextView.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextCursor>

namespace {
// A tap that moves further than this is a selection drag, not a tap.
constexpr int kTapSlop = 8;
} // namespace

SignalTextView::SignalTextView(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    // textChanged also fires for text set from code, so TEXT_CHANGED goes out for both.
    connect(this, &QPlainTextEdit::textChanged, this, [this] { send(TEXT_CHANGED); });
}

void SignalTextView::setTapSignal(const QString &declaringClass, const QString &name, const QVariant &object)
{
    m_tapSignal = SignalTarget{declaringClass, name, object};
}

void SignalTextView::send(const QString &name)
{
    UiSignal(kClass, name, this).sendFrom(this);
}

int SignalTextView::room() const
{
    if (m_maxLength <= 0)
        return -1;
    const QTextCursor cursor = textCursor();
    // kept is what survives the replaced selection: with 10 characters, 3 of them selected, and a
    // limit of 12, room is 12 - 7 = 5.
    const int kept = int(toPlainText().size()) - (cursor.selectionEnd() - cursor.selectionStart());
    // Text set from code may already be longer than the limit, so room stops at 0 instead of going
    // negative.
    return std::max(0, m_maxLength - kept);
}

QString SignalTextView::fitted(const QString &text) const
{
    const int space = room();
    if (space < 0 || text.size() <= space)
        return text;
    // Keeps the first space units: inserting "abcdef" with room 4 keeps "abcd".
    int length = space;
    // Never keep half of a surrogate pair.
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

void SignalTextView::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Shift+Enter still breaks the line under Done and Send; a plain Enter there only sends
    // RETURN.
    if (enter && m_returnKey != ReturnKey::LineBreak && !(event->modifiers() & Qt::ShiftModifier)) {
        event->accept();
        send(RETURN);
        return;
    }
    const QString typed = enter ? QStringLiteral("\n") : event->text();
    // Only printable text and Enter add characters; Backspace, arrows and shortcuts pass through
    // even at the limit.
    const bool inserts = !typed.isEmpty() && (enter || typed.at(0).isPrint());
    // When the typed text does not fit whole, only the part that fits is inserted and the event
    // ends here; at room 0 the key is swallowed.
    if (inserts && room() >= 0 && fitted(typed) != typed) {
        const QString part = fitted(typed);
        if (!part.isEmpty())
            insertPlainText(part);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void SignalTextView::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty() || room() < 0 || fitted(commit) == commit) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // Only the commit is cut; the preedit and its attributes stay, so text being composed still
    // shows.
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(fitted(commit), event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
}

void SignalTextView::insertFromMimeData(const QMimeData *source)
{
    // Without a limit, or for data without text, the base class handles the paste or drop as
    // usual.
    if (room() < 0 || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString part = fitted(source->text());
    if (!part.isEmpty())
        insertPlainText(part);
}

void SignalTextView::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    send(WILL_ACTIVE);
}

void SignalTextView::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    send(WILL_DEACTIVE);
}

void SignalTextView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    m_pressPos = event->position().toPoint();
    QPlainTextEdit::mousePressEvent(event);
}

void SignalTextView::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap ends within 8 points (Manhattan distance) of its press: moving 5 right and 4 down
    // makes 9 and counts as a drag.
    const bool tap = m_pressed && event->button() == Qt::LeftButton
        && (event->position().toPoint() - m_pressPos).manhattanLength() <= kTapSlop;
    m_pressed = false;
    QPlainTextEdit::mouseReleaseEvent(event);
    // The tap signal goes after the base class has placed the cursor; an unset tap signal sends
    // nothing.
    if (tap)
        m_tapSignal.send(this, this);
}
