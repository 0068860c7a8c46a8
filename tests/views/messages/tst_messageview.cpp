/*
 * Exercises MessageView, the conversation list, against the stores that MessagesBench fills:
 * MessageDB with one row per partner and kind, and ChatDB with the chat lines. Each test gets a
 * new view on the bench window, placed and shown in init, and cleanup destroys it before popping
 * the navigation root. Rows reach the list only through loadContent or a posted badge
 * notification. Deletion is driven through the context menu, the Delete key and a swipe, and each
 * path ends on the same delete control. The helpers turn listed rows and stored rows into
 * "friendId/msgType" strings, so order and kind compare in one list.
 */
#include "data/messages/MessageRequest.h"
#include "platform/NotificationCenter.h"
#include "platform/TextLabel.h"
#include "support/UserPause.h"
#include "support/TestHome.h"
#include "views/messages/MessageCell.h"
#include "views/messages/MessageView.h"
#include "views/messages/MessagesBench.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QTest>

namespace {

// Reads the view's own array, not the store, so after a deletion it can differ from partnersStored
// until the list is reread.
QStringList partnersListed(const MessageView &view)
{
    QStringList partners;
    for (const ConversationRow &row : view.arrayMessage())
        partners.append(row.friendId() + u'/' + row.text("msgType"));
    return partners;
}

QStringList partnersStored()
{
    QStringList partners;
    for (const ConversationRow &row : MessageDB::sharedInstance()->queryFriendMessage())
        partners.append(row.friendId() + u'/' + row.text("msgType"));
    return partners;
}

// Collects the content of every ChatDB line stored for the partner, in both directions.
QStringList lines(const QString &partner)
{
    QStringList found;
    for (const ChatLine &line : ChatDB::sharedInstance()->queryFriendMessage(partner))
        found.append(line.content());
    return found;
}

} // namespace

// The conversation list: what it reads and when, the screens a row opens, and a deletion that forgets
// one partner in both stores.
class TestMessageView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_home.isValid() && m_bench.isReady()); }

    void init()
    {
        MessagesBench::clear();
        // A view built per test starts with no rows. Holding it in a unique_ptr lets cleanup
        // destroy it before the screens are popped.
        m_view = std::make_unique<MessageView>(m_bench.window.get());
        m_view->setGeometry(0, 114, 320, 404);
        m_view->show();
    }

    void cleanup()
    {
        m_view.reset();
        m_bench.root->popToFirst(false);
        pauseForInput(m_bench.window.get());
    }

    // Each filed poll reply rereads the store while the list shows, without the user doing anything.
    void theStoreNewestFirstRereadOnEveryBadge()
    {
        MessagesBench::file(MessagesBench::conversation("77", 1, QStringLiteral("早"), "2", "20261213 08:00:00"));
        MessagesBench::file(MessagesBench::conversation("88", 2, QStringLiteral("加我"), "1", "20261213 09:00:00"));
        m_view->loadContent();
        // Newest first: 88, sent at 09:00, comes before 77, sent at 08:00, although 88 was filed
        // second.
        QCOMPARE(partnersListed(*m_view), (QStringList{"88/2", "77/1"}));
        QCOMPARE(m_view->myTableView()->rowCount(), 2);
        QCOMPARE(m_view->myTableView()->rowRect(1).height(), MessageCell::kHeight);
        QCOMPARE(m_view->cellAt(1)->content()->text(), QStringLiteral("早"));

        MessagesBench::file(MessagesBench::conversation("99", 1, QStringLiteral("在吗"), "1", "20261213 10:00:00"));
        // Filing alone does not reread. The count stays at 2 until the badge notification arrives,
        // and then the new row leads.
        QCOMPARE(m_view->myTableView()->rowCount(), 2);
        NotificationCenter::instance().post(MessageRequest::kBadgeNotification);
        QCOMPARE(partnersListed(*m_view), (QStringList{"99/1", "88/2", "77/1"}));
        // The name comes from the bench's generated nickname for partner 99.
        QCOMPARE(m_view->cellAt(0)->name()->text(), QStringLiteral("同学99"));
    }

    void aRowOpens_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("screen");
        // Kinds 1 and 4 open the chat. Kinds 2 and -2 open the home page, and -2 is the stored
        // kind of a request rejected on the device.
        QTest::newRow("chat") << 1 << "ChatBoard";
        QTest::newRow("listed as a chat") << 4 << "ChatBoard";
        QTest::newRow("friend request") << 2 << "StudentHomePageBoard";
        QTest::newRow("request ignored here") << -2 << "StudentHomePageBoard";
    }

    void aRowOpens()
    {
        QFETCH(int, kind);
        QFETCH(QString, screen);
        MessagesBench::file(MessagesBench::conversation("77", kind, QStringLiteral("你好")));
        m_view->loadContent();
        ListView *list = m_view->myTableView();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(0).center());
        QTRY_COMPARE(m_bench.root->depth(), 2);
        Screen *opened = m_bench.root->top();
        QCOMPARE(opened->metaObject()->className(), screen.toLatin1());
        // The chat's dictFriend holds only the partner's id and nickname.
        if (screen == QLatin1String("ChatBoard")) {
            // The chat is handed the partner alone, not the conversation row.
            const Record partner = opened->property("dictFriend").value<Record>();
            QCOMPARE(partner.toJson(), (QJsonObject{{"id", "77"}, {"nickName", QStringLiteral("同学77")}}));
        } else {
            // The home page is opened with type 2 and the whole conversation row as dictMessage.
            QCOMPARE(opened->property("type").toInt(), 2);
            const Record row = opened->property("dictMessage").value<Record>();
            QCOMPARE(row.text("friendId"), QStringLiteral("77"));
            QCOMPARE(row.text("msgType"), QString::number(kind));
        }
        // The tapped row does not stay selected after its screen opens.
        QVERIFY(!m_view->cellAt(0)->isSelected());
    }

    // Two rows of one partner: both go from the store with the partner's lines both ways, only the
    // chosen one leaves the list until it is next read; nobody else's rows or lines are touched.
    void deletingForgetsThePartnerOnly_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("context menu") << "menu";
        QTest::newRow("Delete, then 删除") << "key";
        QTest::newRow("swipe, then 删除") << "swipe";
    }

    void deletingForgetsThePartnerOnly()
    {
        QFETCH(QString, how);
        // Partner 77 has two rows, of kinds 1 and 4, plus one line each way. Partner 88 has one
        // row and two lines, so the test can see how far a deletion reaches.
        MessagesBench::file(MessagesBench::conversation("77", 1, QStringLiteral("早"), "0", "20261213 10:00:00"));
        MessagesBench::file(MessagesBench::conversation("88", 1, QStringLiteral("嗨"), "0", "20261213 09:00:00"));
        MessagesBench::file(MessagesBench::conversation("77", 4, QStringLiteral("通知"), "0", "20261213 08:00:00"));
        MessagesBench::fileLine("77", QStringLiteral("from 77"));
        MessagesBench::fileLine("77", QStringLiteral("to 77"), false);
        MessagesBench::fileLine("88", QStringLiteral("from 88"));
        MessagesBench::fileLine("88", QStringLiteral("to 88"), false);
        m_view->loadContent();
        // Ordered by send time, 10:00, 09:00 and 08:00, which puts 77's two rows on either side of
        // 88.
        QCOMPARE(partnersListed(*m_view), (QStringList{"77/1", "88/1", "77/4"}));

        ListView *list = m_view->myTableView();
        if (how == QLatin1String("menu")) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, list->rowRect(0).center(),
                                    list->viewport()->mapToGlobal(list->rowRect(0).center()));
            QApplication::sendEvent(list->viewport(), &event);
            QMenu *menu = m_view->rowMenu();
            QVERIFY(menu);
            QCOMPARE(menu->actions().size(), 1);
            QCOMPARE(menu->actions().first()->text(), QStringLiteral("删除"));
            menu->actions().first()->trigger();
        } else if (how == QLatin1String("key")) {
            list->setFocus();
            list->setCurrentRow(0);
            QTest::keyClick(list, Qt::Key_Delete);
            // Delete alone only brings out the control. All three stored rows remain, and focus
            // moves to the control so that Return answers it.
            QCOMPARE(partnersStored().size(), 3);
            QCOMPARE(QApplication::focusWidget(), list->deleteControl());
            QCOMPARE(list->deleteControl()->text(), QStringLiteral("删除"));
            QTest::keyClick(list->deleteControl(), Qt::Key_Return);
        } else {
            const QPoint start = list->rowRect(0).center();
            QTest::mousePress(list->viewport(), Qt::LeftButton, {}, start);
            // Two leftward moves, of 40 and then 100 pixels, make the swipe. The release only
            // reveals the control, and the store keeps all three rows until the control is
            // clicked.
            QTest::mouseMove(list->viewport(), start - QPoint(40, 0));
            QTest::mouseMove(list->viewport(), start - QPoint(100, 0));
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, start - QPoint(100, 0));
            QCOMPARE(partnersStored().size(), 3);
            QTest::mouseClick(list->deleteControl(), Qt::LeftButton);
        }

        // Both of 77's rows leave MessageDB and both of 77's lines leave ChatDB. Partner 88 keeps
        // its row and its lines.
        QCOMPARE(partnersStored(), QStringList{"88/1"});
        QVERIFY(lines("77").isEmpty());
        QCOMPARE(lines("88"), (QStringList{"from 88", "to 88"}));
        // The list drops only the chosen row, so 77/4 stays listed until the next read.
        QCOMPARE(partnersListed(*m_view), (QStringList{"88/1", "77/4"}));
        QCOMPARE(list->rowCount(), 2);
        // Depth 1 shows that no gesture here opened a screen.
        QCOMPARE(m_bench.root->depth(), 1);
    }

    // One key deletes nothing: Delete brings out the row's 删除 and Backspace does nothing, however
    // often pressed; Escape puts 删除 away. The keys go where the focus is, as the user's do.
    void oneKeyDeletesNothing_data()
    {
        QTest::addColumn<QList<Qt::Key>>("keys");
        QTest::addColumn<bool>("shown");
        using Keys = QList<Qt::Key>;
        // A second Delete lands on the control that already has focus, and deletes nothing.
        QTest::newRow("Delete") << Keys{Qt::Key_Delete} << true;
        QTest::newRow("Delete twice") << Keys{Qt::Key_Delete, Qt::Key_Delete} << true;
        // Backspace on the list never brings out the control.
        QTest::newRow("Backspace") << Keys{Qt::Key_Backspace, Qt::Key_Backspace} << false;
        QTest::newRow("Delete, Backspace") << Keys{Qt::Key_Delete, Qt::Key_Backspace} << true;
        QTest::newRow("Delete, Escape") << Keys{Qt::Key_Delete, Qt::Key_Escape} << false;
        // Moving down after the first Delete and pressing it again shows the control once more,
        // still without deleting.
        QTest::newRow("Delete, Down, Delete") << Keys{Qt::Key_Delete, Qt::Key_Down, Qt::Key_Delete} << true;
    }

    void oneKeyDeletesNothing()
    {
        QFETCH(QList<Qt::Key>, keys);
        QFETCH(bool, shown);
        MessagesBench::file(MessagesBench::conversation("77", 1, QStringLiteral("早"), "0", "20261213 10:00:00"));
        MessagesBench::file(MessagesBench::conversation("88", 1, QStringLiteral("嗨"), "0", "20261213 09:00:00"));
        MessagesBench::fileLine("77", QStringLiteral("from 77"));
        m_view->loadContent();
        ListView *list = m_view->myTableView();
        list->setFocus(Qt::TabFocusReason);
        QCOMPARE(list->currentRow(), 0);
        // Focus is read again before each press, so a key after Delete goes to the delete control,
        // not to the list.
        for (Qt::Key key : keys)
            QTest::keyClick(QApplication::focusWidget(), key);
        QCOMPARE(partnersStored(), (QStringList{"77/1", "88/1"}));
        QCOMPARE(lines("77"), QStringList{"from 77"});
        QCOMPARE(list->rowCount(), 2);
        QCOMPARE(list->deleteControl()->isVisible(), shown);
        QCOMPARE(m_bench.root->depth(), 1);
    }

    // The menu may be answered after a poll reply has reread the list: it still deletes its own row.
    void aLateMenuAnswerDeletesItsOwnRow()
    {
        MessagesBench::file(MessagesBench::conversation("77", 1, QStringLiteral("早"), "0", "20261213 08:00:00"));
        m_view->loadContent();
        // The menu is opened for row 0, which is partner 77, before the reread moves that partner
        // to row 1.
        m_view->openRowMenu(0, QPoint());
        MessagesBench::file(MessagesBench::conversation("88", 1, QStringLiteral("嗨"), "0", "20261213 09:00:00"));
        NotificationCenter::instance().post(MessageRequest::kBadgeNotification);
        // After the reread, index 0 belongs to 88. The pending menu must still delete 77's row,
        // leaving 88 both in the store and in the list.
        QCOMPARE(partnersListed(*m_view), (QStringList{"88/1", "77/1"}));
        m_view->rowMenu()->actions().first()->trigger();
        QCOMPARE(partnersStored(), QStringList{"88/1"});
        QCOMPARE(partnersListed(*m_view), QStringList{"88/1"});
    }

private:
    TestHome m_home;
    MessagesBench m_bench;
    std::unique_ptr<MessageView> m_view;
};

QTEST_MAIN(TestMessageView)
#include "tst_messageview.moc"
