/*
 * Fills the interface file's two labels of one credit row from a record, using its name and
 * integralScore fields.
 */
#include "views/account/PersonalCenterCell.h"

#include "ui_PersonalCenterCell.h"

PersonalCenterCell::PersonalCenterCell(QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::PersonalCenterCell>())
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground, true);
}

PersonalCenterCell::~PersonalCenterCell() = default;

void PersonalCenterCell::loadCellWithDic(const Record &record)
{
    m_ui->name->setText(record.text(QStringLiteral("name")));
    // An integralScore of "5" shows as "+5金币".
    m_ui->gold->setText(QStringLiteral("+%1金币").arg(record.text(QStringLiteral("integralScore"))));
}

QLabel *PersonalCenterCell::name() const { return m_ui->name; }
QLabel *PersonalCenterCell::gold() const { return m_ui->gold; }
