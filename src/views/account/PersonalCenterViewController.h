/*
 * Declares the personal centre screen, which is at once the head's delegate and the list's data
 * source. It also holds the three service paths it requests and the state it keeps between
 * replies.
 */
#pragma once

#include "platform/ListView.h"
#include "platform/Record.h"
#include "platform/Screen.h"
#include "views/account/PersonalCenterHeadView.h"

// "个人中心": the user's credits (gold coins): rank, own total, the club's total and the credit records,
// with the ways to the ranking, the credits mall and the rules page.
class PersonalCenterViewController : public Screen, public PersonalCenterDelegate, public ListDataSource
{
    Q_OBJECT
public:
    // Paths are relative; SchoolRequest::url joins them to the school's base address.
    static inline const QString kInfoPath = QStringLiteral("app/integral/get_integral_by_id_and_type.action");
    static inline const QString kRecordsPath = QStringLiteral("app/integral/get_integral_by_type.action");
    static inline const QString kMallPath = QStringLiteral("app/order/get_duiba_url.action");

    explicit PersonalCenterViewController(QWidget *parent = nullptr);

    PersonalCenterHeadView *headView() const { return m_headView; }
    ListView *personalTableView() const { return m_personalTableView; }
    // Rows from the last records reply that held a list; row count and cell contents both come
    // from here.
    RecordList dataArray() const { return m_dataArray; }
    // The result record of the last info reply; it is handed whole to the ranking page.
    Record dataDic() const { return m_dataDic; }
    // The club flag as the server sent it, passed on to the rules page.
    QString hasPub() const { return m_hasPub; }

    void lookRankingHistory(bool isMyGold) override;
    void goLottery() override;
    void goExchange() override;
    void lookGlodRule() override;

    int numberOfRows(ListView *list) override;
    int heightOfRow(ListView *list, int row) override;
    QWidget *widgetForRow(ListView *list, int row, QWidget *reused) override;

private:
    void buildViews();
    void requestCredits();
    void showCreditInfo(const Record &reply);
    void openMall(const QString &businessType);

    PersonalCenterHeadView *m_headView = nullptr;
    ListView *m_personalTableView = nullptr;
    RecordList m_dataArray;
    Record m_dataDic;
    QString m_hasPub;
};
