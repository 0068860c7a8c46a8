/*
 * Draws one row of kLetterHeight per title, with the block centred vertically in the strip.
 * Presses, left-button drags and the Up and Down keys map to a section index, which the strip
 * highlights and emits through sectionTouched. Replacing the titles resets the current index to
 * -1, and the strip hides itself while it has no titles.
 */
#include "widgets/SectionIndexStrip.h"

#include "platform/KeyboardFocus.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

SectionIndexStrip::SectionIndexStrip(QWidget *parent) : QWidget(parent)
{
    // Clicks do not take focus, so the arrows reach the strip only after tabbing onto it.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("索引"));
    setAttribute(Qt::WA_TranslucentBackground);
}

void SectionIndexStrip::setTitles(const QStringList &titles)
{
    m_titles = titles;
    m_current = -1;
    // Screen readers get every title, joined by spaces.
    setAccessibleDescription(titles.join(QLatin1Char(' ')));
    setVisible(!titles.isEmpty());
    update();
}

int SectionIndexStrip::lettersTop() const
{
    // With height 300 and 10 titles, top is (300 - 150) / 2 = 75. With more titles than fit, top
    // goes negative and the block overflows both edges evenly.
    return (height() - kLetterHeight * int(m_titles.size())) / 2;
}

int SectionIndexStrip::sectionAt(int y) const
{
    if (m_titles.isEmpty())
        return -1;
    // A drag above or below the letters stays on the first or last one.
    return std::clamp((y - lettersTop()) / kLetterHeight, 0, int(m_titles.size()) - 1);
}

void SectionIndexStrip::touch(int section)
{
    // The -1 that sectionAt gives for an empty strip is dropped, so nothing is emitted.
    if (section < 0)
        return;
    m_current = section;
    update();
    // This emits even when section already equals m_current. A press on the lit letter, or Up on
    // the first one, sends it again; only drags skip repeats.
    emit sectionTouched(section);
}

void SectionIndexStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QFont font = this->font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int top = lettersTop();
    for (int i = 0; i < m_titles.size(); ++i) {
        const QRect cell(0, top + i * kLetterHeight, width(), kLetterHeight);
        // The highlight shows only while the keyboard focus frame does, so taps alone never leave
        // a letter lit.
        if (i == m_current && KeyboardFocus::showsFrame(this))
            painter.fillRect(cell, QColor(0, 0, 0, 40));
        painter.drawText(cell, Qt::AlignCenter, m_titles[i]);
    }
    // Tabbed onto before any letter is chosen, the strip would take the arrows with nothing drawn.
    if (KeyboardFocus::showsFrame(this) && !m_titles.isEmpty()) {
        painter.setPen(QPen(QColor::fromRgb(KeyboardFocus::kFrameRgb), 2));
        // The frame spans only the letters, inset by one point so the 2-point pen stays inside
        // them.
        painter.drawRect(QRectF(0, top, width(), kLetterHeight * m_titles.size()).adjusted(1, 1, -1, -1));
    }
}

void SectionIndexStrip::mousePressEvent(QMouseEvent *event)
{
    touch(sectionAt(int(event->position().y())));
}

void SectionIndexStrip::mouseMoveEvent(QMouseEvent *event)
{
    // Moves without the left button held are ignored.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const int section = sectionAt(int(event->position().y()));
    if (section != m_current)
        touch(section);
}

void SectionIndexStrip::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) && !m_titles.isEmpty()) {
        const int step = event->key() == Qt::Key_Down ? 1 : -1;
        // From -1, Down gives 0 and Up is clamped to 0, so the first arrow always lands on the
        // first letter.
        touch(std::clamp(m_current + step, 0, int(m_titles.size()) - 1));
        return;
    }
    QWidget::keyPressEvent(event);
}
