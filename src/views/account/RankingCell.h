#pragma once

#include "platform/Record.h"

#include <QWidget>

#include <array>
#include <memory>

class QLabel;
namespace Ui {
class RankingCell;
}

// One row of the ranking: rank, name and credit count; the first three ranks in their own colours.
class RankingCell : public QWidget
{
    Q_OBJECT
public:
    explicit RankingCell(QWidget *parent = nullptr);
    ~RankingCell() override;

    void loadCellWithDic(const Record &row);

    QLabel *sortLabel() const;
    QLabel *nameLabel() const;
    QLabel *intefralCountLabel() const;

    // The colour of the first three ranks; invalid for any other rank text.
    static QColor colorForSort(const QString &sortText);

private:
    std::unique_ptr<Ui::RankingCell> m_ui;
    std::array<QString, 3> m_fileStyles;   // the labels' own looks, colours included
};
