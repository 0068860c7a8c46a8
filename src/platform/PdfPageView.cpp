#include "platform/PdfPageView.h"

#include <QPainter>
#include <QPdfDocument>

#include <cmath>

std::unique_ptr<QPdfDocument> PdfPageView::openDocument(const QString &path)
{
    auto document = std::make_unique<QPdfDocument>();
    if (document->load(path) != QPdfDocument::Error::None || document->pageCount() < 1)
        return nullptr;
    return document;
}

PdfPageView::PdfPageView(std::unique_ptr<QPdfDocument> document, QWidget *parent)
    : QWidget(parent), m_document(std::move(document)), m_background(Qt::white)
{
    // A student watches the page; touches go to nothing here.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PdfPageView::~PdfPageView() = default;

int PdfPageView::pageCount() const
{
    return m_document ? m_document->pageCount() : 0;
}

bool PdfPageView::showPage(int page)
{
    if (page < 1 || page > pageCount())
        return false;
    if (page == m_page)
        return true;
    m_page = page;
    update();
    return true;
}

void PdfPageView::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

QRect PdfPageView::pageRect() const
{
    if (m_page < 1 || width() <= 0 || height() <= 0)
        return {};
    const QSizeF points = m_document->pagePointSize(m_page - 1);
    if (points.isEmpty())
        return {};
    const QSizeF fitted = points.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const int w = std::max(1, int(std::floor(fitted.width())));
    const int h = std::max(1, int(std::floor(fitted.height())));
    return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

QSize PdfPageView::pixelSize(const QRect &target) const
{
    const qreal ratio = devicePixelRatioF();
    return {int(std::ceil(target.width() * ratio)), int(std::ceil(target.height() * ratio))};
}

namespace {
// The edge of the paper: a white page reads as a page on any light background.
const QColor kPaperEdge(0xB4, 0xB4, 0xB4);
} // namespace

void PdfPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    const QRect target = pageRect();
    if (target.isEmpty())
        return;
    // The page lies on white paper: what the document leaves unpainted is paper, never the
    // background, and a thin edge parts the page from whatever grey lies around it.
    painter.fillRect(target, Qt::white);
    // Rendered when painted, so that a page change and a resize in one turn of the loop render once,
    // and a move to a screen of another pixel ratio renders sharp again.
    const QSize pixels = pixelSize(target);
    if (m_image.isNull() || m_imagePage != m_page || m_image.size() != pixels) {
        m_image = m_document->render(m_page - 1, pixels);
        m_image.setDevicePixelRatio(devicePixelRatioF());
        m_imagePage = m_page;
        ++m_renders;
    }
    painter.drawImage(target, m_image);
    painter.setPen(QPen(kPaperEdge, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(target).adjusted(0.5, 0.5, -0.5, -0.5));
}
