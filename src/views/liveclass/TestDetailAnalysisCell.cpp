/*
 * Shows one test's summary row: a bold name, the question total on the right, the counts in a
 * sentence and a three-part bar. The constructor places every child at fixed points and sets the
 * bars in thirds. loadContent fills the texts and the accessible name from a Record, then calls
 * layoutBars. layoutBars resets the thirds and, when all four counts are present, splits the bar's
 * width in proportion to the correct, not-done and wrong counts.
 */
#include "views/liveclass/TestDetailAnalysisCell.h"

#include "core/FaceText.h"
#include "platform/Screen.h"
#include "platform/TextLabel.h"
#include "widgets/BaseLabel.h"
#include "widgets/UiConstants.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

// Makes an empty label through BaseLabel and sets its frame in the same call; the text comes later
// from loadContent.
TextLabel *placedLabel(const QRect &frame, const QFont &font, const QColor &color, QWidget *parent,
                 Qt::Alignment alignment = Qt::AlignLeft)
{
    TextLabel *made = BaseLabel::initLabel(QString(), font, color, alignment, parent);
    made->setGeometry(frame);
    return made;
}

QWidget *bar(const QColor &color, QWidget *parent)
{
    // A palette would lose to the row's style sheet, which its children inherit.
    auto *made = new QWidget(parent);
    made->setAttribute(Qt::WA_StyledBackground, true);
    made->setStyleSheet(QStringLiteral("background: %1;").arg(color.name()));
    return made;
}

// Any JSON value other than null or undefined passes, a string included.
bool isCount(const QJsonValue &value)
{
    return !value.isNull() && !value.isUndefined();
}

} // namespace

TestDetailAnalysisCell::TestDetailAnalysisCell(QWidget *parent) : QWidget(parent)
{
    // WA_StyledBackground lets the style sheet's white fill and bottom border paint on this
    // QWidget subclass.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral(
        "TestDetailAnalysisCell { background: white; border-bottom: 1px solid rgb(228, 228, 228); }"));
    QFont bold = FaceText::systemFont(16);
    bold.setBold(true);
    m_name = placedLabel(QRect(20, 8, 190, 24), bold, Qt::black, this);
    m_total = placedLabel(QRect(210, 8, 90, 24), FaceText::systemFont(13), UiConstants::kTextGrey, this, Qt::AlignRight);
    m_des = placedLabel(QRect(20, 32, 280, 20), FaceText::systemFont(12), UiConstants::kTextGrey, this);
    m_green = bar(QColor(0x4B, 0xAC, 0x40), this);
    m_yellow = bar(QColor(0xF5, 0xB4, 0x22), this);
    m_red = bar(QColor(0xE8, 0x48, 0x3B), this);
    // An empty Record fails the count check, so the bars start in thirds.
    layoutBars(Record());
}

void TestDetailAnalysisCell::loadContent(const Record &result)
{
    m_name->setText(result.text(QStringLiteral("examName")));
    m_total->setText(QStringLiteral("共%1道试题").arg(result.text(QStringLiteral("totalNum"))));
    m_des->setText(QStringLiteral("正确%1道，未做%2道，错误%3道")
                       .arg(result.text(QStringLiteral("correctNum")), result.text(QStringLiteral("spaceNum")),
                            result.text(QStringLiteral("errorNum"))));
    setAccessibleName(m_name->text());
    setAccessibleDescription(m_total->text() + QLatin1Char(' ') + m_des->text());
    layoutBars(result);
}

void TestDetailAnalysisCell::layoutBars(const Record &result)
{
    // Laid out in thirds. A reused row shows these again for a record that cannot size its bars,
    // not the last record's.
    m_green->setGeometry(kBarLeft, kBarTop, 93, kBarHeight);
    m_yellow->setGeometry(kBarLeft + 93, kBarTop, 93, kBarHeight);
    m_red->setGeometry(kBarLeft + 186, kBarTop, 94, kBarHeight);
    for (const char *key : {"totalNum", "correctNum", "spaceNum", "errorNum"}) {
        if (!isCount(result.value(QString::fromLatin1(key))))
            return;
    }
    const int total = result.integer(QStringLiteral("totalNum"));
    const int left = m_green->x();
    // On a 320-wide screen the bar spans 320 - 20 - 20 = 280 points from x 20.
    const double whole = Screen::screenSize().width() - left - kRightMargin;
    // A test of no questions has nothing to split: the parts shrink to nothing rather than divide by
    // it.
    const auto part = [&](const QString &key) {
        return total == 0 ? 0.0 : whole * result.integer(key) / total;
    };
    // The parts' edges are rounded, not their widths, so the three always touch.
    const double greenRight = left + part(QStringLiteral("correctNum"));
    const double yellowRight = greenRight + part(QStringLiteral("spaceNum"));
    const double redRight = yellowRight + part(QStringLiteral("errorNum"));
    const int top = m_green->y();
    const int height = m_green->height();
    const auto place = [&](QWidget *view, double from, double to) {
        // For a total of 3 with one of each, the edges 113.33, 206.67 and 300 round to 113, 207
        // and 300: widths 93, 94 and 93.
        const int x = int(std::lround(from));
        // A right edge that rounds to the left of its start gives a width held at zero.
        view->setGeometry(x, top, std::max(0, int(std::lround(to)) - x), height);
    };
    place(m_green, left, greenRight);
    place(m_yellow, greenRight, yellowRight);
    place(m_red, yellowRight, redRight);
}
