#include "views/classroom/StarView.h"

#include "platform/ImageStore.h"

#include <QLabel>
#include <QRegularExpression>

namespace {

constexpr int kStarWidth = 12;

// The number a score text starts with, as a number read from text is taken: "4.5" and "4.5分" are
// 4.5, "abc" and "" are 0.
double leadingNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

} // namespace

StarView::StarView(QWidget *parent) : QWidget(parent)
{
    resize(kWidth, kHeight);
    for (int i = 0; i < 5; ++i) {
        auto *star = new QLabel(this);
        star->setGeometry(kStarWidth * i, 0, kStarWidth, kHeight);
        m_star.append(star);
        m_images.append(QString());
    }
}

QString StarView::imageFor(double v, int i)
{
    if (v >= i + 1)
        return QStringLiteral("star_y");
    if (v > i)
        return QStringLiteral("star_half");
    return QStringLiteral("star");
}

void StarView::loadContent(const QString &score)
{
    const double v = leadingNumber(score);
    setVisible(v != 0);
    for (int i = 0; i < 5; ++i) {
        m_images[i] = imageFor(v, i);
        m_star[i]->setPixmap(ImageStore::pixmap(m_images[i], QSize(kStarWidth, kHeight)));
    }
    // The stars are pictures: a screen reader hears the score.
    setAccessibleName(v != 0 ? QStringLiteral("评分%1").arg(v) : QString());
}
