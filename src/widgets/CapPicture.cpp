/*
 * Paints the named picture over the whole widget on each paint, stretched below the top cap; mouse
 * events pass through to whatever lies beneath it.
 */
#include "widgets/CapPicture.h"

#include "platform/ImageStore.h"
#include "platform/StretchablePixmap.h"

#include <QPainter>

CapPicture::CapPicture(const QString &image, int topCap, QWidget *parent)
    : QWidget(parent), m_image(image), m_topCap(topCap)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CapPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    StretchablePixmap::draw(painter, rect(), ImageStore::pixmap(m_image), 0, m_topCap);
}
