#pragma once

#include "data/messages/MessageRecords.h"
#include "platform/ListView.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class MessageCell;
class QMenu;

// The conversation list of the messages tab: the signed-in user's conversations from the local store,
// newest first. It rereads the store whenever the poll has filed a reply. A row opens the chat, or for
// a friend request the requester's page; deleting a row forgets that partner on this device only.
//
// Deleting takes two steps each way: the row's context menu, or its 删除 control (brought out by a
// swipe or the Delete key), and then 删除.
class MessageView : public QWidget, public ListDataSource
{
    Q_OBJECT
public:
    static constexpr int kHomePageType = 2;
    static inline const QString kDeleteTitle = QStringLiteral("删除");

    explicit MessageView(QWidget *parent = nullptr);

    void loadContent();
    void loadMessage();
    // Forgets the row's partner in both stores and takes the row off the list.
    void deleteRow(int row);

    QList<ConversationRow> arrayMessage() const { return m_arrayMessage; }
    ListView *myTableView() const { return m_myTableView; }
    MessageCell *cellAt(int row) const;
    // The context menu of a row, open until it is answered or dismissed.
    QMenu *rowMenu() const;
    void openRowMenu(int row, const QPoint &globalPos);

    int numberOfRows(ListView *list) override;
    int heightOfRow(ListView *list, int row) override;
    QWidget *widgetForRow(ListView *list, int row, QWidget *reused) override;
    QString kindOfRow(ListView *list, int row) override;
    void didSelectRow(ListView *list, int row) override;
    QString keyOfRow(ListView *list, int row) override;
    QString deleteTitleOfRow(ListView *list, int row) override;
    void commitDeleteRow(ListView *list, int row) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int rowAt(const QPoint &viewportPos) const;
    void deleteRecord(const ConversationRow &record, int row);
    void setPressedRow(int row);

    QList<ConversationRow> m_arrayMessage;
    ListView *m_myTableView = nullptr;
    QPointer<QMenu> m_rowMenu;
    QPointer<MessageCell> m_pressed;
};
