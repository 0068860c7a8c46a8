/*
 * Checks PrivacySettingBoard, whose switches start from the flags in the stored user record and
 * whose nav bar button sends them to the settings path. A success shows a tip, pops the board and
 * stores the flags that were sent into the session record. A failure leaves the board on top, the
 * switches as the user set them and the record unchanged.
 */
#include "platform/ListView.h"
#include "platform/NavBar.h"
#include "platform/SignalSwitch.h"
#include "support/TestHome.h"
#include "views/account/AccountBench.h"
#include "views/account/PrivacySettingBoard.h"

#include <QTest>
#include <QToolButton>

namespace {
const QString kPath = AccountBench::path(PrivacySettingBoard::kPath);
// friendAuth "1" and searchAuth "0" start the friend switch on and the search switch off; noteAuth
// is absent, so the note switch starts off.
const QJsonObject kUser{{"id", "u1"}, {"sessionId", "S-1"}, {"nickName", "小明"}, {"studentNo", 20240001},
                        {"friendAuth", "1"}, {"searchAuth", "0"}};
} // namespace

class TestPrivacySettingBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_bench.isReady()); }
    void cleanup() { m_bench.clear(); }

    void switchesShowTheStoredFlags_data()
    {
        QTest::addColumn<QJsonValue>("stored");   // undefined: no such key
        QTest::addColumn<bool>("on");

        // Only "1" as text or 1 as a number turns a switch on; any other value or no key leaves it
        // off.
        QTest::newRow("1") << QJsonValue("1") << true;
        QTest::newRow("0") << QJsonValue("0") << false;
        QTest::newRow("empty") << QJsonValue("") << false;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("number 1") << QJsonValue(1) << true;
    }

    void switchesShowTheStoredFlags()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(bool, on);
        QJsonObject user = kUser;
        if (stored.isUndefined())
            user.remove("searchAuth");
        else
            user.insert("searchAuth", stored);
        Session::setUserInfo(Record(user));
        auto *board = m_bench.push(new PrivacySettingBoard);
        QCOMPARE(board->switchSearch()->isChecked(), on);
        QVERIFY(board->switchFriend()->isChecked());
        QVERIFY(!board->switchNote()->isChecked());
        QVERIFY(!board->scrollView()->isScrollEnabled());
    }

    void savingStoresTheFlagsThatWereSent()
    {
        Session::setUserInfo(Record(kUser));
        // The reply is held 50 ms so that the switch can be changed while the request runs.
        m_bench.server.setReply(kPath, FakeReply::envelope(QJsonValue()).delayed(50));
        QPointer<PrivacySettingBoard> board = m_bench.push(new PrivacySettingBoard);
        QCOMPARE(m_bench.root->navBar()->rightButton()->text(), QStringLiteral("完成"));
        m_bench.root->navBar()->rightButton()->click();
        // Touched again while the request runs: only what the server was told is stored.
        board->switchFriend()->setChecked(false);
        QTRY_COMPARE(AccountBench::tip(), QStringLiteral("操作成功"));
        QVERIFY(m_bench.root->top() != board);

        const RecordedRequest request = m_bench.server.requests(kPath).first();
        // The three flags go out as "1" or "0" with the user id last, and this request carries the
        // session id as a header.
        QCOMPARE(request.fieldNames(), (QStringList{"friendAuth", "searchAuth", "noteAuth", "id"}));
        QCOMPARE(request.field("friendAuth"), QStringLiteral("1"));
        QCOMPARE(request.field("searchAuth"), QStringLiteral("0"));
        QCOMPARE(request.field("noteAuth"), QStringLiteral("0"));
        QCOMPARE(request.header("sessionId"), QByteArray("S-1"));
        // The stored record gains noteAuth and keeps friendAuth "1" despite the later change to
        // the switch.
        QJsonObject expected = kUser;
        expected.insert("noteAuth", "0");
        QCOMPARE(Session::userInfo().toJson(), expected);
    }

    void failuresLeaveEverythingAsItWas_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("alert");

        // Code 110, as status or as error code, shows neither tip nor alert; other failures show
        // the server's message, and a dropped connection shows the network alert.
        QTest::newRow("status 110") << FakeReply::failure(110, "会话过期") << "" << "";
        QTest::newRow("failure") << FakeReply::failure(1, "设置失败") << "设置失败" << "";
        QTest::newRow("errcode 110") << FakeReply::failure(1, "会话过期", 110) << "" << "";
        QTest::newRow("transport failure") << FakeReply::dropped() << "" << "网络不给力，请检查网络";
    }

    void failuresLeaveEverythingAsItWas()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, tip);
        QFETCH(QString, alert);
        Session::setUserInfo(Record(kUser));
        m_bench.server.setReply(kPath, reply);
        auto *board = m_bench.push(new PrivacySettingBoard);
        // Turns the note switch on, so the checks below can see whether a failure resets it.
        board->switchNote()->click();
        m_bench.root->navBar()->rightButton()->click();
        AccountBench::waitForReplies(board);
        QCOMPARE(AccountBench::tip(), tip);
        QCOMPARE(AccountBench::alert(), alert);
        QCOMPARE(m_bench.root->top(), board);
        QVERIFY(board->switchNote()->isChecked());
        QCOMPARE(Session::userInfo().toJson(), kUser);
    }

private:
    TestHome m_home;
    AccountBench m_bench;
};

QTEST_MAIN(TestPrivacySettingBoard)
#include "tst_privacysettingboard.moc"
