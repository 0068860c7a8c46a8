#include "platform/GrowingTextView.h"

#include <QResizeEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

#include <limits>

GrowingTextView::GrowingTextView(QWidget *parent) : SignalTextView(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QPlainTextEdit::textChanged, this, &GrowingTextView::fitHeight);
}

void GrowingTextView::setLineRange(int minLines, int maxLines)
{
    m_minLines = std::max(1, minLines);
    m_maxLines = std::max(m_minLines, maxLines);
    fitHeight();
}

void GrowingTextView::setSideInsets(int left, int right)
{
    setViewportMargins(left, 0, right, 0);
    fitHeight();
}

int GrowingTextView::lineCount() const
{
    // Counted here rather than read from the input's own layout, which lays out only what it shows.
    // From the input's own width: a hidden input's viewport takes its size only when it is shown.
    const QMargins inner = viewportMargins();
    const qreal margin = document()->documentMargin();
    const qreal width = std::max<qreal>(1, contentsRect().width() - inner.left() - inner.right() - 2 * margin);
    QTextOption option = document()->defaultTextOption();
    option.setWrapMode(wordWrapMode());
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        QTextLayout layout(block.text(), font());
        layout.setTextOption(option);
        layout.beginLayout();
        int blockLines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            ++blockLines;
        }
        layout.endLayout();
        lines += std::max(1, blockLines);
    }
    return std::max(1, lines);
}

int GrowingTextView::heightForLines(int lines) const
{
    // A line as the input lays it out, which can be taller than the font's rounded line spacing (22
    // points against 21 for the app's CJK font at 15): from the rounded figure a grown input was short
    // of its last line and scrolled its first line away.
    QTextLayout probe(QStringLiteral(" "), font());
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLineWidth(std::numeric_limits<int>::max());
    const qreal laidOut = line.height();
    probe.endLayout();
    const qreal lineHeight = std::max<qreal>(laidOut, fontMetrics().lineSpacing());
    const QMargins frame = contentsMargins();
    const QMargins viewportFrame = viewportMargins();
    const int text = qCeil(lines * lineHeight + 2 * document()->documentMargin());
    return text + frame.top() + frame.bottom() + viewportFrame.top() + viewportFrame.bottom();
}

int GrowingTextView::fittingHeight() const
{
    return heightForLines(std::clamp(lineCount(), m_minLines, m_maxLines));
}

void GrowingTextView::fitHeight()
{
    if (m_fitting)
        return;
    const int height = fittingHeight();
    if (height == this->height())
        return;
    m_fitting = true;
    emit heightWillChange(height);
    resize(width(), height);
    m_fitting = false;
    ensureCursorVisible();
}

void GrowingTextView::resizeEvent(QResizeEvent *event)
{
    SignalTextView::resizeEvent(event);
    // A new width wraps the text anew.
    if (event->size().width() != event->oldSize().width())
        fitHeight();
}

void GrowingTextView::changeEvent(QEvent *event)
{
    SignalTextView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitHeight();
}
