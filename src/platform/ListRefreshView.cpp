/*
 * Runs the strip that sits above or below a list's rows. setState starts or stops an 80 ms timer
 * while loading, and each timer tick moves the spinner one of twelve spokes on and repaints. Each
 * change of state or title also updates the accessible name to the current state's title.
 * paintEvent centres one block made of a 20 px indicator, a 10 px gap and the title, and draws
 * spokes while loading or an arrow otherwise. When the strip is not loading and has no arrow, it
 * draws nothing.
 */
#include "platform/ListRefreshView.h"

#include "platform/Clock.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kTitleColor(80, 80, 80);
const QColor kIndicatorColor(140, 140, 140);
constexpr int kSpokes = 12;
constexpr int kIndicatorSize = 20;
} // namespace

ListRefreshView::ListRefreshView(QWidget *parent)
    : QWidget(parent), m_spinner(new Timer(this))
{
    // Presses and drags fall through to the list underneath, so pulling on the strip still drives
    // the list.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinner->setInterval(80);
    connect(m_spinner, &Timer::timeout, this, [this] {
        // The step wraps within 0..11, so it always names one of the spokes.
        m_spinnerStep = (m_spinnerStep + 1) % kSpokes;
        update();
    });
}

void ListRefreshView::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (state == State::Loading)
        m_spinner->start();
    else
        m_spinner->stop();
    // Screen readers hear the change as the strip's name.
    setAccessibleName(currentTitle());
    update();
}

void ListRefreshView::setTitle(State state, const QString &title)
{
    // Titles are kept for every state, but only the current state's title renames the strip.
    m_titles[std::size_t(state)] = title;
    if (state == m_state)
        setAccessibleName(title);
    update();
}

void ListRefreshView::setShowsArrow(bool shows)
{
    m_showsArrow = shows;
    update();
}

void ListRefreshView::paintEvent(QPaintEvent *)
{
    if (m_state != State::Loading && !m_showsArrow)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    const QString title = currentTitle();
    const int textWidth = title.isEmpty() ? 0 : painter.fontMetrics().horizontalAdvance(title);
    const int gap = title.isEmpty() ? 0 : 10;
    // For example, a 200 px strip with a 50 px title makes a 20+10+50=80 px block. It starts at
    // 60, so the indicator spans 60..80 and the text begins at 90.
    const int blockLeft = (width() - (kIndicatorSize + gap + textWidth)) / 2;
    const QRectF indicator(blockLeft, (height() - kIndicatorSize) / 2.0, kIndicatorSize, kIndicatorSize);

    if (m_state == State::Loading) {
        const QPointF centre = indicator.center();
        for (int i = 0; i < kSpokes; ++i) {
            QColor spoke = kIndicatorColor;
            // The spoke at the current step is darkest; the others fade behind it as it turns.
            spoke.setAlphaF(0.25 + 0.75 * ((kSpokes + i - m_spinnerStep) % kSpokes) / (kSpokes - 1.0));
            painter.save();
            painter.translate(centre);
            painter.rotate(360.0 * i / kSpokes);
            painter.setPen(QPen(spoke, 2, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(0, -kIndicatorSize / 4.0), QPointF(0, -kIndicatorSize / 2.0 + 1));
            painter.restore();
        }
    } else {
        // Down while the pull is short, up once letting go would refresh.
        const qreal dir = m_state == State::Ready ? -1 : 1;
        const QPointF c = indicator.center();
        painter.setPen(QPen(kIndicatorColor, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(c + QPointF(0, -7 * dir), c + QPointF(0, 7 * dir));
        QPainterPath head;
        head.moveTo(c + QPointF(-5, 2 * dir));
        head.lineTo(c + QPointF(0, 7 * dir));
        head.lineTo(c + QPointF(5, 2 * dir));
        painter.drawPath(head);
    }
    if (!title.isEmpty()) {
        painter.setPen(kTitleColor);
        painter.drawText(QRectF(indicator.right() + gap, 0, textWidth + 1, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, title);
    }
}
