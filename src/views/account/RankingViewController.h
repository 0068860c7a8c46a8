#pragma once

#include "platform/ListView.h"
#include "platform/Record.h"
#include "platform/Screen.h"
#include "views/account/RankingHeadView.h"

// "排行榜": users by personal or club credits, under a head with the user's own figures.
class RankingViewController : public Screen, public RankingHeadDelegate, public ListDataSource
{
    Q_OBJECT
public:
    static inline const QString kListPath = QStringLiteral("app/integral/get_integral_list.action");

    explicit RankingViewController(QWidget *parent = nullptr);

    // The personal centre's credit information (totalScore, nowSort, hisSort, hasPub).
    void setIntegralInfo(const Record &info) { m_integralInfo = info; }
    Record integralInfo() const { return m_integralInfo; }
    // true: the personal ranking; false: the club ranking.
    void setIsMyGold(bool isMyGold) { m_isMyGold = isMyGold; }
    bool isMyGold() const { return m_isMyGold; }

    RankingHeadView *headView() const { return m_headView; }
    ListView *rankingTableView() const { return m_rankingTableView; }
    RecordList dataArray() const { return m_dataArray; }

    // The tie rule: when the user shares a credit count with users ranked above, the user takes the
    // rank and place of the first of them in list order and that one takes the user's. The rows
    // trade only when each sits at the place its rank names; otherwise the list stays as it came.
    static void applyTieRule(RecordList &rows, const QString &myId);

    void howAcquireMoreGlod() override;

    int numberOfRows(ListView *list) override;
    int heightOfRow(ListView *list, int row) override;
    QWidget *widgetForRow(ListView *list, int row, QWidget *reused) override;

private:
    void buildViews();
    void requestList();

    Record m_integralInfo;
    bool m_isMyGold = true;
    RankingHeadView *m_headView = nullptr;
    ListView *m_rankingTableView = nullptr;
    RecordList m_dataArray;
};
