#pragma once

#include "core/WatchedPointer.h"

#include <QWidget>

#include <memory>

class QLabel;
namespace Ui {
class RankingHeadView;
}

class RankingHeadDelegate
{
public:
    virtual ~RankingHeadDelegate() = default;
    virtual void howAcquireMoreGlod() = 0;
};

// The ranking's head, laid out in its interface file: the user's credit figure with its caption, the
// current and the best rank, and the way to the rules page.
class RankingHeadView : public QWidget
{
    Q_OBJECT
public:
    explicit RankingHeadView(QWidget *parent = nullptr);
    ~RankingHeadView() override;

    // Watched, not kept: the page owns the head.
    void setDelegate(RankingHeadDelegate *delegate) { m_delegate = delegate; }

    QLabel *goldLabel() const;
    QLabel *nowSortLabel() const;
    QLabel *hisSortLabel() const;
    QLabel *nameGoldLabel() const;

public slots:
    void btnMoreGlod();

private:
    std::unique_ptr<Ui::RankingHeadView> m_ui;
    WatchedPointer<RankingHeadDelegate> m_delegate;
};
