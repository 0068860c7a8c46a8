/*
 * Fills one ranking row from a record. It keeps each label's stylesheet from the interface file
 * and rebuilds the sheets on every load, adding a text colour only for ranks "1", "2" and "3".
 */
#include "views/account/RankingCell.h"

#include "ui_RankingCell.h"

RankingCell::RankingCell(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::RankingCell>())
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground, true);
    m_fileStyles = {m_ui->sortLabel->styleSheet(), m_ui->nameLabel->styleSheet(),
                    m_ui->intefralCountLabel->styleSheet()};
}

RankingCell::~RankingCell() = default;

QColor RankingCell::colorForSort(const QString &sortText)
{
    // The match is on exact text, so "01" or " 1" gets no colour.
    if (sortText == QLatin1String("1"))
        return QColor(255, 0, 48);
    if (sortText == QLatin1String("2"))
        return QColor(254, 127, 50);
    if (sortText == QLatin1String("3"))
        return QColor(27, 214, 35);
    return {};
}

void RankingCell::loadCellWithDic(const Record &row)
{
    m_ui->sortLabel->setText(row.text(QStringLiteral("sort")));
    m_ui->nameLabel->setText(row.text(QStringLiteral("name")));
    m_ui->intefralCountLabel->setText(row.text(QStringLiteral("integralCount")));
    // A reused row goes back to the interface file's look first, so a former first place does not
    // leave its red behind.
    const QColor color = colorForSort(m_ui->sortLabel->text());
    QLabel *labels[] = {m_ui->sortLabel, m_ui->nameLabel, m_ui->intefralCountLabel};
    for (int i = 0; i < 3; ++i) {
        QString sheet = m_fileStyles[i];
        if (color.isValid())
            sheet += QStringLiteral(" color: %1;").arg(color.name());
        labels[i]->setStyleSheet(sheet);
    }
}

QLabel *RankingCell::sortLabel() const { return m_ui->sortLabel; }
QLabel *RankingCell::nameLabel() const { return m_ui->nameLabel; }
QLabel *RankingCell::intefralCountLabel() const { return m_ui->intefralCountLabel; }
