#include "data/messages/ChatDB.h"
#include "platform/NotificationCenter.h"
#include "platform/TipsCenter.h"
#include "platform/SegmentBar.h"
#include "support/KeyboardReach.h"
#include "support/TestHome.h"
#include "views/messages/CommunicationBoard.h"
#include "views/messages/MessageView.h"
#include "views/messages/MessagesBench.h"
#include "views/messages/StudentListView.h"
#include "views/messages/TeacherListView.h"

#include <QAbstractButton>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The messages tab: its segments and the pages they bring up, kept once built, and the conversations
// reread when the tab shows and when the tab bar announces new messages.
class TestCommunicationBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_home.isValid() && m_bench.isReady()); }

    void init() { MessagesBench::clear(); }

    void cleanup() { m_bench.root->popToFirst(false); }

    void opensOnTheConversations()
    {
        MessagesBench::file(MessagesBench::conversation("77", 1, QStringLiteral("早")));
        CommunicationBoard *board = open();
        QCOMPARE(board->title(), QStringLiteral("交流"));
        SegmentBar *segment = board->segment();
        QCOMPARE(segment->count(), 3);
        QCOMPARE((QStringList{segment->titleAt(0), segment->titleAt(1), segment->titleAt(2)}),
                 (QStringList{"我的消息", "我的好友", "我的老师"}));
        QCOMPARE(segment->selectedIndex(), 0);
        QCOMPARE(segment->geometry(), QRect(30, 10, 260, 30));
        QVERIFY(board->viewMessage() && board->viewMessage()->isVisibleTo(board));
        QCOMPARE(frameIn(board, board->viewMessage()), QRect(0, 50, 320, 404));
        QCOMPARE(board->viewMessage()->arrayMessage().size(), 1);
        QVERIFY(!board->viewStudent() && !board->viewTeacher());
    }

    // Each page is built once, at its first choice, and brought to the front at every later one.
    void segmentsBringTheirPagesUp()
    {
        CommunicationBoard *board = open();
        MessageView *messages = board->viewMessage();
        board->segment()->segmentButton(1)->click();
        QWidget *students = board->viewStudent();
        QVERIFY(students);
        QCOMPARE(frameIn(board, students), board->pageFrame());
        QVERIFY(inFront(board, students));
        board->segment()->segmentButton(2)->click();
        QVERIFY(board->viewTeacher());
        board->segment()->segmentButton(1)->click();
        QCOMPARE(board->viewStudent(), students);

        MessagesBench::file(MessagesBench::conversation("77", 1, QStringLiteral("早")));
        board->segment()->segmentButton(0)->click();
        QCOMPARE(board->viewMessage(), messages);
        QCOMPARE(messages->arrayMessage().size(), 1);
        QVERIFY(inFront(board, messages));
    }

    // Once every page has been shown, Tab and a screen reader reach the page in front and no other: a
    // key cannot delete a friend on a list the student does not see.
    void onlyThePageInFrontIsReached()
    {
        CommunicationBoard *board = open();
        for (int segment : {1, 2, 0, 2, 1}) {
            board->segment()->segmentButton(segment)->click();
            const QList<QWidget *> pages{board->viewMessage(), board->viewStudent(), board->viewTeacher()};
            for (int index = 0; index < pages.size(); ++index) {
                if (pages.at(index))
                    QCOMPARE(KeyboardReach::reaches(board, pages.at(index)), index == segment);
            }
        }
        QVERIFY(KeyboardReach::reaches(board, board->segment()));
    }

    // The tab bar's announcement brings the conversations back to the front, reread.
    void newMessagesBringTheConversationsBack()
    {
        CommunicationBoard *board = open();
        board->segment()->segmentButton(2)->click();
        MessagesBench::file(MessagesBench::conversation("77", 1, QStringLiteral("早")));
        NotificationCenter::instance().post(CommunicationBoard::kNewMessageNotification);
        QCOMPARE(board->segment()->selectedIndex(), 0);
        QCOMPARE(board->viewMessage()->arrayMessage().size(), 1);
        QVERIFY(inFront(board, board->viewMessage()));
    }

    void rereadWhenShownAgain()
    {
        CommunicationBoard *board = open();
        auto *cover = new Screen;
        m_bench.root->push(cover, false);
        MessagesBench::file(MessagesBench::conversation("77", 1, QStringLiteral("早")));
        QCOMPARE(board->viewMessage()->arrayMessage().size(), 0);
        m_bench.root->pop(false);
        QTRY_COMPARE(board->viewMessage()->arrayMessage().size(), 1);
    }

    // A store that had to be set aside and made anew, or that lives in memory for the run, is told
    // once, when the tab shows.
    void aStoreMadeAnewIsToldOnce_data()
    {
        QTest::addColumn<bool>("folderUsable");
        QTest::addColumn<QString>("tip");
        QTest::newRow("made anew") << true << CommunicationBoard::kStoreRemadeTip;
        QTest::newRow("in memory") << false << CommunicationBoard::kStoreInMemoryTip;
    }

    void aStoreMadeAnewIsToldOnce()
    {
        QFETCH(bool, folderUsable);
        QFETCH(QString, tip);
        QTemporaryDir dir;
        QFile blocking(dir.filePath(QStringLiteral("documents")));
        QString path = dir.filePath(QStringLiteral("chat.sqlite"));
        if (folderUsable) {
            QFile damaged(path);
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            damaged.write(QByteArray(2048, 'x'));
        } else {
            // The documents folder is a file: nothing can be made inside it.
            QVERIFY(blocking.open(QIODevice::WriteOnly));
            path = blocking.fileName() + QStringLiteral("/chat.sqlite");
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^数据库打开失败")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(folderUsable ? QStringLiteral("a new store made")
                                                                           : QStringLiteral("kept in memory")));
        ChatDB remade(path);
        QVERIFY(remade.isOpen());

        open();
        QCOMPARE(TipsCenter::instance().currentText(), tip);
        TipsCenter::instance().dismissTips();
        m_bench.root->popToFirst(false);
        open();
        QVERIFY(!TipsCenter::instance().isShowing());
    }

private:
    CommunicationBoard *open()
    {
        auto *board = new CommunicationBoard;
        m_bench.root->push(board, false);
        board->ensureViews();
        return board;
    }

    static QRect frameIn(const QWidget *board, const QWidget *page)
    {
        return QRect(page->mapTo(board, QPoint()), page->size());
    }

    // The pages lie in one place: the one in front takes what is shown there.
    static bool inFront(CommunicationBoard *board, QWidget *page)
    {
        QWidget *top = board->childAt(board->pageFrame().center());
        return top == page || page->isAncestorOf(top);
    }

    TestHome m_home;
    MessagesBench m_bench;
};

QTEST_MAIN(TestCommunicationBoard)
#include "tst_communicationboard.moc"
