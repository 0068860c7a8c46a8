/*
 * Checks that the account-and-security screen shows the stored user's phone, and reads it again
 * each time a screen pushed from it is popped. The test pushes the board on the bench's root
 * stack, opens the phone and password screens through its buttons, changes the stored user while
 * they are on top, and compares the label after each pop.
 */
#include "platform/TextLabel.h"
#include "support/TestHome.h"
#include "views/account/AccountBench.h"
#include "views/account/AccountSafeBoard.h"
#include "views/account/ChangePasswordBoard.h"
#include "views/account/ChangePhoneBoard.h"
#include "widgets/BaseButton.h"

#include <QTest>

class TestAccountSafeBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_bench.isReady()); }
    void cleanup() { m_bench.clear(); }

    void phoneIsReadAfreshOnEveryReturn()
    {
        Session::setUserInfo(Record(QJsonObject{{"id", "u1"}, {"sessionId", "S"}, {"phone", "13800000000"}}));
        auto *safe = m_bench.push(new AccountSafeBoard);
        QCOMPARE(safe->title(), QStringLiteral("账号与安全"));
        QCOMPARE(safe->phone()->text(), QStringLiteral("13800000000"));

        safe->btnChange()->click();
        QVERIFY(qobject_cast<ChangePhoneBoard *>(m_bench.root->top()));
        Session::setUserInfoField("phone", "13900000000");
        m_bench.root->pop(false);
        QCOMPARE(safe->phone()->text(), QStringLiteral("13900000000"));

        // A user record with no phone field: after the pop, the label is expected to be empty
        // rather than keep the old number.
        Session::setUserInfo(Record(QJsonObject{{"id", "u1"}}));
        safe->btnReset()->click();
        QVERIFY(qobject_cast<ChangePasswordBoard *>(m_bench.root->top()));
        m_bench.root->pop(false);
        QCOMPARE(safe->phone()->text(), QString());
    }

private:
    // Declared before the bench so it is built first, as the bench requires; members are
    // constructed in declaration order.
    TestHome m_home;
    AccountBench m_bench;
};

QTEST_MAIN(TestAccountSafeBoard)
#include "tst_accountsafeboard.moc"
