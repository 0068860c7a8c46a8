/*
 * Lists the stored conversations in a ListView, with this widget as its data source, and refills
 * them from the message store when the badge notification is posted. It watches the list's
 * viewport so the pressed row gets its selected look. The Menu key or a context-menu event opens a
 * one-item menu that deletes the row. loadContent must run once to create the list; calling
 * loadMessage before that only fills the array.
 */
#include "views/messages/MessageView.h"

#include "core/SceneNames.h"
#include "data/messages/ChatDB.h"
#include "data/messages/MessageDB.h"
#include "data/messages/MessageRequest.h"
#include "platform/NotificationCenter.h"
#include "platform/SceneFactory.h"
#include "views/messages/MessageCell.h"
#include "widgets/UiConstants.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

// Kinds 2 and -2 both count as friend requests; every other kind is a chat.
bool isFriendRequest(int kind)
{
    return kind == 2 || kind == -2;
}

} // namespace

MessageView::MessageView(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void MessageView::loadContent()
{
    // The observer refills the rows each time the badge notification is posted.
    NotificationCenter::instance().addObserver(this, MessageRequest::kBadgeNotification,
                                               [this](const Notification &) { loadMessage(); });
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, UiConstants::kScreenGrey);
    setPalette(palette);

    m_myTableView = new ListView(this);
    m_myTableView->setGeometry(rect());
    m_myTableView->setAccessibleName(QStringLiteral("我的消息"));
    // Clear, so the view's grey shows below the last row.
    m_myTableView->viewport()->setAutoFillBackground(false);
    m_myTableView->installEventFilter(this);
    m_myTableView->viewport()->installEventFilter(this);
    m_myTableView->setDataSource(this);
    m_myTableView->show();
    loadMessage();
}

void MessageView::loadMessage()
{
    m_arrayMessage = MessageDB::sharedInstance()->queryFriendMessage();
    // Before loadContent there is no list, so only the array is filled.
    if (m_myTableView)
        m_myTableView->reloadData();
}

int MessageView::numberOfRows(ListView *)
{
    return int(m_arrayMessage.size());
}

int MessageView::heightOfRow(ListView *, int)
{
    return MessageCell::kHeight;
}

QString MessageView::kindOfRow(ListView *, int row)
{
    // One cell per row position, as the rows were always drawn.
    return QStringLiteral("cell%1").arg(row);
}

QWidget *MessageView::widgetForRow(ListView *, int row, QWidget *reused)
{
    // A reused widget of another class is not used. The selected look is cleared so that a
    // recycled cell never shows the previously pressed row.
    auto *cell = qobject_cast<MessageCell *>(reused);
    if (!cell)
        cell = new MessageCell;
    cell->setSelected(false);
    cell->setDictMessage(m_arrayMessage.at(row));
    cell->load();
    return cell;
}

MessageCell *MessageView::cellAt(int row) const
{
    return m_myTableView ? qobject_cast<MessageCell *>(m_myTableView->rowWidget(row)) : nullptr;
}

void MessageView::didSelectRow(ListView *, int row)
{
    // A choice ends the press, so the pressed look is dropped before the bounds check or the
    // change of screen.
    setPressedRow(-1);
    if (row < 0 || row >= m_arrayMessage.size())
        return;
    const ConversationRow message = m_arrayMessage.at(row);
    if (isFriendRequest(message.msgType())) {
        SceneFactory::pushOnRoot(SceneNames::StudentHomePageBoard,
                                 {{"type", kHomePageType}, {"dictMessage", QVariant::fromValue<Record>(message)}});
        return;
    }
    // A chat opens with a partner record built only from the conversation's id and nickName.
    Record partner;
    partner.set(QStringLiteral("id"), message.friendId());
    partner.set(QStringLiteral("nickName"), message.friendName());
    SceneFactory::pushOnRoot(SceneNames::ChatBoard, {{"dictFriend", QVariant::fromValue(partner)}});
}

// A conversation's row changes what it shows as it moves (its last line, its time, its count): it is
// known by its partner, and a friend request apart from the chat.
QString MessageView::keyOfRow(ListView *, int row)
{
    if (row < 0 || row >= m_arrayMessage.size())
        return {};
    const ConversationRow &message = m_arrayMessage.at(row);
    return message.friendId() + (isFriendRequest(message.msgType()) ? QStringLiteral("/request") : QStringLiteral("/chat"));
}

QString MessageView::deleteTitleOfRow(ListView *, int)
{
    return kDeleteTitle;
}

void MessageView::commitDeleteRow(ListView *, int row)
{
    deleteRow(row);
}

void MessageView::deleteRow(int row)
{
    if (row < 0 || row >= m_arrayMessage.size())
        return;
    deleteRecord(m_arrayMessage.at(row), row);
}

// Nothing goes to the server: the conversation comes back when the partner writes again. Every row
// of the partner goes from the store, but only this one leaves the list until it is next read.
void MessageView::deleteRecord(const ConversationRow &record, int row)
{
    MessageDB::sharedInstance()->deleteFriendMessage(record);
    ChatDB::sharedInstance()->deleteFriendMessage(record);
    // The list may have been reread since a menu opened, so the row is removed in place only if it
    // still holds this record. Otherwise the list is reread from the store, where the partner is
    // already gone.
    if (row >= 0 && row < m_arrayMessage.size() && m_arrayMessage.at(row).sameAs(record))
        m_arrayMessage.removeAt(row);
    else
        m_arrayMessage = MessageDB::sharedInstance()->queryFriendMessage();
    m_myTableView->reloadData();
}

QMenu *MessageView::rowMenu() const
{
    return m_rowMenu;
}

void MessageView::openRowMenu(int row, const QPoint &globalPos)
{
    if (row < 0 || row >= m_arrayMessage.size())
        return;
    // Any menu still open from an earlier request is disposed of first. WA_DeleteOnClose then ends
    // this menu when it closes, which nulls the QPointer.
    if (m_rowMenu)
        m_rowMenu->deleteLater();
    m_rowMenu = new QMenu(this);
    m_rowMenu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu answers after the list may have been reread: it deletes the record it was opened on.
    const ConversationRow record = m_arrayMessage.at(row);
    QAction *remove = m_rowMenu->addAction(kDeleteTitle);
    // The lambda keeps its own copies of record and row, and deleteRecord checks them against the
    // current list.
    connect(remove, &QAction::triggered, this, [this, record, row] { deleteRecord(record, row); });
    m_rowMenu->popup(globalPos);
}

int MessageView::rowAt(const QPoint &viewportPos) const
{
    QWidget *content = m_myTableView->contentView();
    // The viewport point is mapped into the content view, the child under it is found, and rowOf
    // turns that child into its row. The callers treat a negative row as no row hit.
    return m_myTableView->rowOf(content->childAt(content->mapFrom(m_myTableView->viewport(), viewportPos)));
}

void MessageView::setPressedRow(int row)
{
    // Only one cell is pressed at a time: the old one is cleared before the new one is set, and a
    // row without a cell leaves none pressed.
    if (m_pressed)
        m_pressed->setSelected(false);
    m_pressed = cellAt(row);
    if (m_pressed)
        m_pressed->setSelected(true);
}

bool MessageView::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_myTableView)
        return QWidget::eventFilter(watched, event);
    // The Menu key opens the current row's menu at the centre of that row, mapped to screen
    // coordinates.
    if (watched == m_myTableView && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Menu && m_myTableView->currentRow() >= 0) {
            const int row = m_myTableView->currentRow();
            const QRect rect = m_myTableView->rowRect(row);
            openRowMenu(row, m_myTableView->contentView()->mapToGlobal(rect.center()));
            return true;
        }
    } else if (watched == m_myTableView->viewport()) {
        switch (event->type()) {
        case QEvent::ContextMenu: {
            auto *menu = static_cast<QContextMenuEvent *>(event);
            const int row = rowAt(menu->pos());
            if (row >= 0) {
                // The row under the pointer becomes current before its menu opens.
                m_myTableView->setCurrentRow(row);
                openRowMenu(row, menu->globalPos());
                return true;
            }
            break;
        }
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton)
                setPressedRow(rowAt(mouse->position().toPoint()));
            break;
        }
        case QEvent::MouseMove:
            // A drag scrolls the list: the row is not being chosen.
            if (m_pressed && !m_pressed->rect().contains(m_pressed->mapFrom(
                                 m_myTableView->viewport(), static_cast<QMouseEvent *>(event)->position().toPoint())))
                setPressedRow(-1);
            break;
        case QEvent::MouseButtonRelease:
            // A release always ends the pressed look, whether or not the list then reports a
            // selection.
            setPressedRow(-1);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
