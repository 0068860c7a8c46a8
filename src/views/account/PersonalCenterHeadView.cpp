/*
 * Wraps the generated interface of the personal centre's head. It exposes its widgets to the page
 * and can collapse the three columns into two. Each button slot forwards to the watched delegate
 * and does nothing when the delegate is null.
 */
#include "views/account/PersonalCenterHeadView.h"

#include "ui_PersonalCenterHeadView.h"

PersonalCenterHeadView::PersonalCenterHeadView(QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::PersonalCenterHeadView>())
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground, true);
}

PersonalCenterHeadView::~PersonalCenterHeadView() = default;

RemoteImageView *PersonalCenterHeadView::avatar() const { return m_ui->avatar; }
QLabel *PersonalCenterHeadView::name() const { return m_ui->name; }
QLabel *PersonalCenterHeadView::ranking() const { return m_ui->ranking; }
QLabel *PersonalCenterHeadView::myGold() const { return m_ui->myGold; }
QLabel *PersonalCenterHeadView::clubGold() const { return m_ui->clubGold; }
QLabel *PersonalCenterHeadView::leftLine() const { return m_ui->leftLine; }
QLabel *PersonalCenterHeadView::rightLine() const { return m_ui->rightLine; }
QLabel *PersonalCenterHeadView::nameMyGold() const { return m_ui->nameMyGold; }
QPushButton *PersonalCenterHeadView::btnClubGold() const { return m_ui->btnClubGold; }

void PersonalCenterHeadView::showWithoutClub(int screenWidth)
{
    m_ui->btnClubGold->hide();
    m_ui->clubGold->hide();
    m_ui->rightLine->hide();
    // On a 320-wide screen the separator moves to x 160; its height stays as in the interface
    // file.
    m_ui->leftLine->move(screenWidth / 2, m_ui->leftLine->y());
    // Hiding keeps geometry, so the hidden club button and club total still give the positions the
    // own-total name and value move into.
    m_ui->nameMyGold->move(m_ui->btnClubGold->x(), m_ui->nameMyGold->y());
    m_ui->myGold->move(m_ui->clubGold->x(), m_ui->myGold->y());
}

void PersonalCenterHeadView::btnRanking()
{
    // When get() yields null, the press is ignored rather than calling through a dangling pointer.
    if (PersonalCenterDelegate *target = m_delegate.get())
        target->lookRankingHistory(true);
}

void PersonalCenterHeadView::btnClubGlod()
{
    // false asks the page for the club ranking instead of the personal one.
    if (PersonalCenterDelegate *target = m_delegate.get())
        target->lookRankingHistory(false);
}

void PersonalCenterHeadView::btnLottery()
{
    if (PersonalCenterDelegate *target = m_delegate.get())
        target->goLottery();
}

void PersonalCenterHeadView::btnExchange()
{
    if (PersonalCenterDelegate *target = m_delegate.get())
        target->goExchange();
}

void PersonalCenterHeadView::btnGoldRule()
{
    if (PersonalCenterDelegate *target = m_delegate.get())
        target->lookGlodRule();
}
