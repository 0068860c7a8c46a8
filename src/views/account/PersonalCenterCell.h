#pragma once

#include "platform/Record.h"

#include <QWidget>

#include <memory>

class QLabel;
namespace Ui {
class PersonalCenterCell;
}

// One credit record of the personal centre: what the coins were for and how many.
class PersonalCenterCell : public QWidget
{
    Q_OBJECT
public:
    explicit PersonalCenterCell(QWidget *parent = nullptr);
    ~PersonalCenterCell() override;

    void loadCellWithDic(const Record &record);

    QLabel *name() const;
    QLabel *gold() const;

private:
    std::unique_ptr<Ui::PersonalCenterCell> m_ui;
};
