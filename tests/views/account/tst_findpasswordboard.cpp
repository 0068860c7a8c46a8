/*
 * Checks FindPasswordBoard on the shared AccountBench. The test sets a phone before pushing the
 * board, presses the submit button and then looks at the top of the bench's screen stack. That top
 * screen is an EnterCodeBoard carrying the same phone only when the number was accepted. A refused
 * number leaves the board on top and shows a tip instead.
 */
#include "views/account/FindPasswordBoard.h"

#include "AccountBench.h"
#include "support/TestHome.h"
#include "views/account/EnterCodeBoard.h"

#include <QLineEdit>

class TestFindPasswordBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_bench.isReady());
        // The next screen asks for a code at once; without a key it asks nothing of the server.
        qunsetenv("KELVARO_SMS_SIGN_KEY");
    }

    void cleanup() { m_bench.clear(); }

    void commitNeedsElevenCharacters_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("eleven") << "13800000000" << true;
        // Only the length counts: eleven characters pass even with dashes in them.
        QTest::newRow("eleven, not all digits") << "138-0000-00" << true;
        QTest::newRow("ten") << "1380000000" << false;
        // The phone is kept as set, so twelve characters fail instead of being trimmed to eleven.
        QTest::newRow("twelve, not cut to eleven") << "138000000001" << false;
        QTest::newRow("empty") << "" << false;
    }

    void commitNeedsElevenCharacters()
    {
        QFETCH(QString, phone);
        QFETCH(bool, accepted);
        auto *board = new FindPasswordBoard;
        board->setStrPhone(phone);
        m_bench.push(board);
        QCOMPARE(board->phoneField()->text(), phone);
        AccountBench::button(board, "提 交")->click();
        // When the number is refused the board itself stays on top, so the cast gives null.
        auto *next = qobject_cast<EnterCodeBoard *>(m_bench.root->top());
        QCOMPARE(next != nullptr, accepted);
        if (accepted)
            QCOMPARE(next->strPhone(), phone);
        else
            QCOMPARE(AccountBench::tip(), QStringLiteral("请输入正确的手机号码"));
    }

    void theNumberCannotBeEdited()
    {
        auto *board = new FindPasswordBoard;
        board->setStrPhone("1380000000");
        m_bench.push(board);
        QLineEdit *phone = board->phoneField();
        QTest::mouseClick(phone, Qt::LeftButton);
        QTest::keyClicks(phone, "1");
        QCOMPARE(phone->text(), QStringLiteral("1380000000"));
        QVERIFY(!phone->hasFocus());
    }

private:
    TestHome m_home;
    AccountBench m_bench;
};

QTEST_MAIN(TestFindPasswordBoard)
#include "tst_findpasswordboard.moc"
