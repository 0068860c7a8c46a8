/*
 * Wraps the generated ranking header. It exposes its labels and forwards the more-credits button
 * to the watched delegate.
 */
#include "views/account/RankingHeadView.h"

#include "ui_RankingHeadView.h"

RankingHeadView::RankingHeadView(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::RankingHeadView>())
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground, true);
}

RankingHeadView::~RankingHeadView() = default;

QLabel *RankingHeadView::goldLabel() const { return m_ui->goldLabel; }
QLabel *RankingHeadView::nowSortLabel() const { return m_ui->nowSortLabel; }
QLabel *RankingHeadView::hisSortLabel() const { return m_ui->hisSortLabel; }
QLabel *RankingHeadView::nameGoldLabel() const { return m_ui->nameGoldLabel; }

void RankingHeadView::btnMoreGlod()
{
    // When the delegate is gone, get() yields null and the press does nothing.
    if (RankingHeadDelegate *target = m_delegate.get())
        target->howAcquireMoreGlod();
}
