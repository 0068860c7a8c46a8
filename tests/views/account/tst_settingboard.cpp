/*
 * Tests the settings screen. The school's verificationType decides whether the account row exists,
 * and with it the scroll state, the row positions and the password row on the account-security
 * page. Each row opens its own page on top of the settings, and returning to the settings shows
 * the navigation bar again. Every test pushes onto the bench's stack, and cleanup empties it
 * afterwards.
 */
#include "platform/ListView.h"
#include "support/TestHome.h"
#include "views/account/AccountBench.h"
#include "views/account/AccountSafeBoard.h"
#include "views/account/FeedbackBoard.h"
#include "views/account/PrivacySettingBoard.h"
#include "views/account/SettingBoard.h"
#include "widgets/BaseButton.h"

#include <QTest>

class TestSettingBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_bench.isReady()); }
    void cleanup() { m_bench.clear(); }

    void schoolRuleDecidesTheRows_data()
    {
        QTest::addColumn<QVariant>("verificationType");   // an invalid variant: the key is absent
        QTest::addColumn<bool>("accountRow");

        // Only the string "1" and the number 1 hide the account row; " 1" is not trimmed, so the
        // row stays, and "0" or a missing key keep it too.
        QTest::newRow("ordinary school") << QVariant("0") << true;
        QTest::newRow("no verification type") << QVariant() << true;
        QTest::newRow("number 1 reads as 1") << QVariant(1) << false;
        QTest::newRow("unified sign-in") << QVariant("1") << false;
        QTest::newRow("1 with a blank") << QVariant(" 1") << true;
    }

    void schoolRuleDecidesTheRows()
    {
        QFETCH(QVariant, verificationType);
        QFETCH(bool, accountRow);
        // The school starts from the bench's record, gets the key set or removed, and goes into
        // the Session before the settings screen is pushed.
        SchoolRecord school = m_bench.setSchool(QString());
        if (verificationType.isValid())
            school.setValue("verificationType", QJsonValue::fromVariant(verificationType));
        else
            school.remove("verificationType");
        Session::setSchool(school);

        auto *settings = m_bench.push(new SettingBoard);
        QCOMPARE(settings->title(), QStringLiteral("设置"));
        QCOMPARE(settings->btnAccount()->isVisibleTo(settings), accountRow);
        // Scrolling is on exactly when the account row is shown.
        QCOMPARE(settings->scrollView()->isScrollEnabled(), accountRow);
        // Without the account row, "隐私" moves up to 30 points from the top and "意见反馈" follows it.
        const int privacyTop = settings->btnPrivacy()->mapTo(settings->scrollView()->viewport(), QPoint()).y();
        QCOMPARE(privacyTop, accountRow ? 90 : 30);
        // The privacy and feedback rows are always 60 points apart, whether or not the account row
        // is present.
        QCOMPARE(settings->btnFeedback()->y() - settings->btnPrivacy()->y(), 60);

        // The account-security page has the password row only where the settings have the account row.
        auto *safe = m_bench.push(new AccountSafeBoard);
        QCOMPARE(safe->btnReset() != nullptr, accountRow);
        // The change button sits at 90 in both cases, so only the reset row comes and goes.
        QCOMPARE(safe->btnChange()->y(), 90);
    }

    void rowsOpenTheirPages_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("opened");

        QTest::newRow("account") << "账号与安全" << "AccountSafeBoard";
        QTest::newRow("privacy") << "隐私" << "PrivacySettingBoard";
        QTest::newRow("feedback") << "意见反馈" << "FeedbackBoard";
    }

    // Each row is found by its accessible name and must push a page of the expected class.
    void rowsOpenTheirPages()
    {
        QFETCH(QString, row);
        QFETCH(QString, opened);
        // School "0" keeps the account row, so all three buttons exist.
        m_bench.setSchool("0");
        auto *settings = m_bench.push(new SettingBoard);
        BaseButton *button = nullptr;
        for (BaseButton *candidate : {settings->btnAccount(), settings->btnPrivacy(), settings->btnFeedback()}) {
            if (candidate->accessibleName() == row)
                button = candidate;
        }
        QVERIFY(button);
        button->click();
        QCOMPARE(m_bench.root->top()->metaObject()->className(), opened.toLatin1());
        // The depth of 3 counts the bench's first screen, the settings and the opened page.
        QCOMPARE(m_bench.root->depth(), 3);
    }

    // The bar hidden before the push is shown by the settings screen; after it is hidden again on
    // the feedback page, popping back to settings must show it once more.
    void comingBackShowsTheBarAgain()
    {
        m_bench.root->setNavBarHidden(true, false);
        auto *settings = m_bench.push(new SettingBoard);
        QVERIFY(!m_bench.root->isNavBarHidden());
        settings->btnFeedback()->click();
        m_bench.root->setNavBarHidden(true, false);
        m_bench.root->pop(false);
        QCOMPARE(m_bench.root->top(), settings);
        QVERIFY(!m_bench.root->isNavBarHidden());
    }

private:
    TestHome m_home;
    AccountBench m_bench;
};

QTEST_MAIN(TestSettingBoard)
#include "tst_settingboard.moc"
