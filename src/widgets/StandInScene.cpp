/*
 * Fills the scene with a frameless, transparent list holding one centred, unselectable row of
 * placeholder text. The list is resized to the whole scene on every resize and is exposed as the
 * myTable property.
 */
#include "widgets/StandInScene.h"

#include <QListWidget>

StandInScene::StandInScene(const QString &what, QWidget *parent) : QWidget(parent), m_table(new QListWidget(this))
{
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setStyleSheet(QStringLiteral("QListWidget { background: transparent; color: rgb(150, 150, 150); }"));
    auto *item = new QListWidgetItem(QStringLiteral("%1即将开放").arg(what), m_table);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(Qt::NoItemFlags);
    item->setSizeHint(QSize(0, 120));
}

QWidget *StandInScene::myTable() const
{
    return m_table;
}

void StandInScene::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_table->setGeometry(rect());
}
