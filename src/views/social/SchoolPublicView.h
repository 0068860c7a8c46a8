#pragma once

#include "platform/HttpRequest.h"
#include "platform/ListView.h"
#include "platform/UiSignal.h"
#include "views/social/PublicAccountRecord.h"
#include "views/social/SchoolPublicCell.h"

#include <QPointer>
#include <QWidget>

// The school's public accounts, one row each, as a page of the public-accounts tab. Built once by its
// tab (loadContent), asked again with refresh() whenever the tab shows it. A row opens the account's
// profile; its button publishes to one's own account or follows and stops following another, changing
// that row alone and without a tip.
class SchoolPublicView : public QWidget, public RequestResponder, public ListDataSource, public UiSignalReceiver
{
    Q_OBJECT
public:
    // The rows' buttons send these.
    static inline const QString kClass = SchoolPublicCell::kListClass;
    static inline const QString ATTENTION = SchoolPublicCell::ATTENTION;
    static inline const QString CANCEL = SchoolPublicCell::CANCEL;
    static inline const QString PUBLISH = SchoolPublicCell::PUBLISH;

    static constexpr int kListTag = 9527;
    static constexpr int kFollowTag = 9528;
    static constexpr int kUnfollowTag = 9529;
    static inline const QString kListPath = QStringLiteral("app/publicorg/get_public_org_list.action");
    // Spelt as the service spells it.
    static inline const QString kFansPath = QStringLiteral("app/publicorg/publc_org_fans.action");

    explicit SchoolPublicView(QWidget *parent = nullptr);

    // Builds the list and asks for it; once, after the view is placed.
    void loadContent();
    // Asks for the whole list again; its reply replaces every row.
    void refresh();
    // The tab that holds the view; kept for the tab's sake, the list does not use it.
    void setPublicBoard(QWidget *board) { m_publicBoard = board; }
    QWidget *publicBoard() const { return m_publicBoard; }

    void follow(const PublicAccountRecord &account);
    void unfollow(const PublicAccountRecord &account);
    void publish(const PublicAccountRecord &account);

    RecordList arrayPublic() const { return m_arrayPublic; }
    PublicAccountRecord dictPublic() const { return m_dictPublic; }
    ListView *myTableView() const { return m_myTableView; }
    // The row's cell while it is in view, else nullptr.
    SchoolPublicCell *cellAt(int row) const;

    void handleRequest(HttpRequest &request) override;
    bool receiveUiSignal(const UiSignal &signal) override;
    int numberOfRows(ListView *list) override;
    int heightOfRow(ListView *list, int row) override;
    QWidget *widgetForRow(ListView *list, int row, QWidget *reused) override;
    void didSelectRow(ListView *list, int row) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void sendFans(const PublicAccountRecord &account, int tag);
    void fansChanged(const HttpRequest &request);
    int indexOf(const QString &accountId) const;

    ListView *m_myTableView = nullptr;
    RecordList m_arrayPublic;
    PublicAccountRecord m_dictPublic;
    QPointer<QWidget> m_publicBoard;
    QPointer<HttpRequest> m_listRequest;   // the latest list request; an older reply is stale
};
