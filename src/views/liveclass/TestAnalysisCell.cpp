/*
 * Builds a statistics cell in two passes. layoutPrototype places plates and labels at fixed
 * coordinates. fitToScreen then puts the time line and its point in their final places and
 * stretches the white plate to 20 points short of the screen's right edge, moving the rate badge
 * and its label with it. loadContent only sets texts and accessible strings, so a reused cell
 * needs no new layout.
 */
#include "views/liveclass/TestAnalysisCell.h"

#include "core/FaceText.h"
#include "platform/Screen.h"
#include "platform/TextLabel.h"
#include "widgets/BaseLabel.h"
#include "widgets/UiConstants.h"

namespace {

// The colour of the time line and of the point's fill.
const QColor kLineGrey(0xCC, 0xCC, 0xCC);
// The colour of the wrong count.
const QColor kRed(0xE8, 0x48, 0x3B);

// Makes a label with no text at frame; loadContent fills it later, except for the two fixed
// captions.
TextLabel *label(const QRect &frame, const QFont &font, const QColor &color, QWidget *parent,
                 Qt::Alignment alignment = Qt::AlignLeft)
{
    TextLabel *made = BaseLabel::initLabel(QString(), font, color, alignment, parent);
    made->setGeometry(frame);
    return made;
}

// A bare QWidget paints its style-sheet background only with WA_StyledBackground set, so every
// plate sets it.
QWidget *plate(const QRect &frame, const QString &style, QWidget *parent)
{
    auto *made = new QWidget(parent);
    made->setAttribute(Qt::WA_StyledBackground, true);
    made->setStyleSheet(style);
    made->setGeometry(frame);
    return made;
}

} // namespace

TestAnalysisCell::TestAnalysisCell(QWidget *parent) : QWidget(parent)
{
    // The cell paints its own grey. The point's border uses the same grey, so the point stands
    // apart from the line.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("TestAnalysisCell { background: %1; }").arg(background().name()));
    // The order is needed because fitToScreen reads the plate's x and the badge's width that
    // layoutPrototype set.
    layoutPrototype();
    fitToScreen();
}

void TestAnalysisCell::layoutPrototype()
{
    // The line spans the full kHeight so that the pieces of consecutive rows meet.
    m_line = plate(QRect(0, 0, 4, kHeight), QStringLiteral("background: %1;").arg(kLineGrey.name()), this);
    m_imgBg = plate(QRect(28, 10, 270, 100), QStringLiteral("background: white; border-radius: 6px;"), this);
    m_rateBg = plate(QRect(190, 20, 90, 28),
                     QStringLiteral("background: rgb(236, 247, 234); border-radius: 14px;"), this);
    // The point gets its colours and its round shape only in fitToScreen.
    m_point = plate(QRect(0, 0, 12, 12), QString(), this);

    QFont bold = FaceText::systemFont(16);
    bold.setBold(true);
    m_name = label(QRect(40, 20, 140, 24), bold, Qt::black, this);
    m_lbDate = label(QRect(40, 46, 150, 18), FaceText::systemFont(12), UiConstants::kTextGrey, this);
    // Right-aligned over the badge: the label is 80 wide inside the 90-wide badge.
    m_lbRate = label(QRect(190, 20, 80, 28), FaceText::systemFont(12), UiConstants::kTestGreen, this, Qt::AlignRight);
    m_lbCount = label(QRect(40, 70, 240, 18), FaceText::systemFont(13), Qt::black, this);
    // The captions never change, so they are not kept as members.
    label(QRect(40, 88, 32, 18), FaceText::systemFont(13), UiConstants::kTextGrey, this)->setText(QStringLiteral("正确"));
    m_lbRight = label(QRect(72, 88, 60, 18), FaceText::systemFont(13), UiConstants::kTestGreen, this);
    label(QRect(140, 88, 32, 18), FaceText::systemFont(13), UiConstants::kTextGrey, this)->setText(QStringLiteral("错误"));
    m_lbWrong = label(QRect(172, 88, 60, 18), FaceText::systemFont(13), kRed, this);
}

// What the prototype does once loaded: the time line and its point at fixed places, the plates
// reaching to the screen's right edge.
void TestAnalysisCell::fitToScreen()
{
    const int screenWidth = Screen::screenSize().width();
    // The line covers x 10 to 13. The point at x 6, 12 wide, shares the same centre at x 12.
    m_line->setGeometry(10, 0, 4, kHeight);
    m_point->setGeometry(6, 20, 12, 12);
    // A radius of 6 on a 12 square makes a circle; the border in the cell's grey gives it a ring.
    m_point->setStyleSheet(QStringLiteral("background: %1; border: 2px solid %2; border-radius: 6px;")
                               .arg(kLineGrey.name(), background().name()));
    // Raised above the line and the plates, which would otherwise cover it.
    m_point->raise();
    // On a 375-wide screen the plate gets width 375 - 20 - 28 = 327, so its right edge is at 355.
    // The badge then moves to x 355 - 30 - 90 = 235, and the label to x 325 - 15 - 80 = 230.
    m_imgBg->setGeometry(m_imgBg->x(), m_imgBg->y(), screenWidth - 20 - m_imgBg->x(), m_imgBg->height());
    const int plateRight = m_imgBg->x() + m_imgBg->width();
    m_rateBg->move(plateRight - 30 - m_rateBg->width(), m_rateBg->y());
    const int rateRight = m_rateBg->x() + m_rateBg->width();
    m_lbRate->move(rateRight - 15 - m_lbRate->width(), m_lbRate->y());
    // Kept above the badge after both have moved.
    m_lbRate->raise();
}

void TestAnalysisCell::loadContent(const Record &stats)
{
    m_name->setText(stats.text(QStringLiteral("courseName")));
    // Record values are shown as text and not converted; the % sign is added here, so rightRatio
    // 85 reads 正确率:85%.
    m_lbRate->setText(QStringLiteral("正确率:%1%").arg(stats.text(QStringLiteral("rightRatio"))));
    m_lbDate->setText(stats.text(QStringLiteral("beginDate")) + QLatin1Char('-')
                      + stats.text(QStringLiteral("endDate")));
    m_lbCount->setText(QStringLiteral("完成测验:%1套").arg(stats.text(QStringLiteral("examNum"))));
    m_lbRight->setText(stats.text(QStringLiteral("rightNum")) + QStringLiteral("题"));
    m_lbWrong->setText(stats.text(QStringLiteral("errorNum")) + QStringLiteral("题"));
    // The caption labels are separate widgets, so the description joins each count with its
    // caption for a screen reader.
    setAccessibleName(m_name->text());
    const QStringList spoken{m_lbRate->text(), m_lbCount->text(), QStringLiteral("正确") + m_lbRight->text(),
                             QStringLiteral("错误") + m_lbWrong->text()};
    setAccessibleDescription(spoken.join(QLatin1Char(' ')));
}
