#include "views/social/NotePictureStrip.h"

#include "platform/SignalButton.h"

#include <QPainter>

namespace {

// A picture scaled to cover its square, the overflow cut off evenly on both sides.
class FilledPicture : public QWidget
{
public:
    FilledPicture(const QImage &image, QWidget *parent) : QWidget(parent), m_image(image)
    {
        setAccessibleName(QStringLiteral("笔记图片"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_image.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF covered = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target((width() - covered.width()) / 2, (height() - covered.height()) / 2, covered.width(),
                            covered.height());
        painter.setClipRect(rect());
        painter.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

constexpr int kLeft = 5;
constexpr int kTop = 10;
constexpr int kButtonSide = 30;
constexpr int kTrailing = 10;

} // namespace

NotePictureStrip::NotePictureStrip(const QString &declaringClass, const QString &deleteSignal, QWidget *parent)
    : QScrollArea(parent), m_class(declaringClass), m_signal(deleteSignal)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    // Tab goes to the pictures' delete buttons, which the strip scrolls into view; the strip itself
    // would be a stop that shows nothing.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("笔记图片"));
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    setWidget(content);
    viewport()->setAutoFillBackground(false);
    setImages({});
}

void NotePictureStrip::setImages(const QList<QImage> &images)
{
    // The button that asked for the rebuild is still in its click: it goes once that is over.
    QList<QWidget *> leaving(m_tiles.cbegin(), m_tiles.cend());
    leaving.append(QList<QWidget *>(m_buttons.cbegin(), m_buttons.cend()));
    for (QWidget *old : leaving) {
        old->hide();
        old->deleteLater();
    }
    m_tiles.clear();
    m_buttons.clear();
    QWidget *content = widget();
    for (qsizetype i = 0; i < images.size(); ++i) {
        auto *tile = new FilledPicture(images.at(i), content);
        tile->setGeometry(kLeft + kStep * int(i), kTop, kSide, kSide);
        tile->show();
        m_tiles.append(tile);
    }
    // Added after every picture, so each sits above its neighbour's picture too.
    for (qsizetype i = 0; i < images.size(); ++i) {
        const QRect picture = m_tiles.at(i)->geometry();
        auto *remove = new SignalButton(content);
        remove->setImage(QStringLiteral("post_close_btn"));
        remove->setAccessibleName(QStringLiteral("删除第%1张图片").arg(i + 1));
        remove->setTag(kFirstTag + int(i));
        remove->setGeometry(picture.x() + picture.width() - kButtonSide / 2, picture.y() - kButtonSide / 2,
                            kButtonSide, kButtonSide);
        remove->setSignal(m_class, m_signal);
        remove->show();
        m_buttons.append(remove);
    }
    content->resize(contentWidth(), kTop + kSide + kTrailing);
}

int NotePictureStrip::contentWidth() const
{
    if (m_tiles.isEmpty())
        return 0;
    const QRect last = m_tiles.constLast()->geometry();
    return last.x() + last.width() + kTrailing;
}
