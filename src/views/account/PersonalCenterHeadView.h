#pragma once

#include "core/WatchedPointer.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class RemoteImageView;
namespace Ui {
class PersonalCenterHeadView;
}

// What the personal centre's head asks of its page.
class PersonalCenterDelegate
{
public:
    virtual ~PersonalCenterDelegate() = default;
    // true: the personal ranking (the rank column); false: the club ranking (the club column).
    virtual void lookRankingHistory(bool isMyGold) = 0;
    virtual void goLottery() = 0;
    virtual void goExchange() = 0;
    virtual void lookGlodRule() = 0;
};

// The head of the personal centre, laid out in its interface file: avatar and name, then the rank,
// the user's own total and the club's total in three columns, then the lottery, exchange and rules
// buttons. Its buttons are forwarded to the delegate.
class PersonalCenterHeadView : public QWidget
{
    Q_OBJECT
public:
    explicit PersonalCenterHeadView(QWidget *parent = nullptr);
    ~PersonalCenterHeadView() override;

    // Watched, not kept: the page owns the head, not the other way round.
    void setDelegate(PersonalCenterDelegate *delegate) { m_delegate = delegate; }

    RemoteImageView *avatar() const;
    QLabel *name() const;
    QLabel *ranking() const;
    QLabel *myGold() const;
    QLabel *clubGold() const;
    QLabel *leftLine() const;
    QLabel *rightLine() const;
    QLabel *nameMyGold() const;
    QPushButton *btnClubGold() const;

    // The user without a club sees two columns: the club column goes, the own total takes its
    // place and the separator moves to the middle.
    void showWithoutClub(int screenWidth);

public slots:
    void btnRanking();
    void btnClubGlod();
    void btnLottery();
    void btnExchange();
    void btnGoldRule();

private:
    std::unique_ptr<Ui::PersonalCenterHeadView> m_ui;
    WatchedPointer<PersonalCenterDelegate> m_delegate;
};
