/*
 * Spins a 270-degree arc by turning it 30 degrees every 80 ms while animating; stopping halts the
 * timer and hides the widget.
 */
#include "platform/ActivityIndicator.h"

#include "platform/Clock.h"

#include <QPainter>

ActivityIndicator::ActivityIndicator(QWidget *parent) : QWidget(parent), m_timer(new Timer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("正在加载"));
    resize(37, 37);
    hide();
    m_timer->setInterval(80);
    connect(m_timer, &Timer::timeout, this, [this] {
        // Twelve steps of 30 degrees make one turn, so a full revolution takes 960 ms.
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void ActivityIndicator::startAnimating()
{
    m_animating = true;
    show();
    raise();
    m_timer->start();
}

void ActivityIndicator::stopAnimating()
{
    m_animating = false;
    m_timer->stop();
    hide();
}

void ActivityIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
    // Angles are in sixteenths of a degree, and the negated start angle moves the arc clockwise as
    // m_angle grows.
    painter.drawArc(r, -m_angle * 16, 270 * 16);
}
