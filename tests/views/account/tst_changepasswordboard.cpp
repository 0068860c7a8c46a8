/*
 * Tests the change-password screen: the order of its input checks, the trimmed values and session
 * header it sends, and how each reply decides whether the board stays on the stack. open() pushes
 * a board and fills its three fields in order: old, new and confirmation. initTestCase stores a
 * user with id u1 and session S-1 once, and replies checks that no reply changes that stored
 * record.
 */
#include "platform/UserDefaults.h"
#include "support/TestHome.h"
#include "views/account/AccountBench.h"
#include "views/account/ChangePasswordBoard.h"

#include <QLineEdit>
#include <QTest>

namespace {
const QString kPath = AccountBench::path(ChangePasswordBoard::kPath);
}

class TestChangePasswordBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_bench.isReady());
        Session::setUserInfo(Record(QJsonObject{{"id", "u1"}, {"sessionId", "S-1"}, {"phone", "13800000000"}}));
    }

    void cleanup() { m_bench.clear(); }

    // Checks stop at the first failing field, old before new before confirmation; a field of only
    // blanks counts as empty, as the new-empty and confirmation rows show.
    void inputsAreCheckedInOrder_data()
    {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("tip");

        QTest::newRow("old empty") << QStringList{"", "n1", "n1"} << "请输入旧密码";
        QTest::newRow("old only blanks") << QStringList{" \t ", "n1", "n1"} << "请输入旧密码";
        QTest::newRow("new empty") << QStringList{"o1", "  ", ""} << "请输入新密码";
        QTest::newRow("confirmation empty") << QStringList{"o1", "n1", "\t"} << "请输入确认密码";
        QTest::newRow("confirmation differs") << QStringList{"o1", "n1", "n2"} << "两次密码输入不一致";
    }

    void inputsAreCheckedInOrder()
    {
        QFETCH(QStringList, inputs);
        QFETCH(QString, tip);
        ChangePasswordBoard *board = open(inputs);
        m_bench.button(board, "确 定")->click();
        QCOMPARE(AccountBench::tip(), tip);
        QVERIFY(board->findChildren<HttpRequest *>().isEmpty());
    }

    void sendsTheTrimmedPasswords()
    {
        // A STATUS 110 reply keeps the board and shows nothing, so only the request is compared.
        m_bench.server.setReply(kPath, FakeReply::failure(110, "x"));
        ChangePasswordBoard *board = open({" old 1\t", "new 2 ", " new 2"});
        // Pressing 确 定 is expected to take focus away from the new-password field.
        board->field(1)->setFocus();
        m_bench.button(board, "确 定")->click();
        QVERIFY(!board->field(1)->hasFocus());
        // QTRY_COMPARE polls until the request has reached the fake server.
        QTRY_COMPARE(m_bench.server.requestCount(kPath), 1);
        const RecordedRequest request = m_bench.server.requests(kPath).first();
        QCOMPARE(request.fieldNames(), (QStringList{"id", "oldPassword", "newPassword", "confirmPwd"}));
        QCOMPARE(request.field("id"), QStringLiteral("u1"));
        QCOMPARE(request.field("oldPassword"), QStringLiteral("old 1"));
        QCOMPARE(request.field("newPassword"), QStringLiteral("new 2"));
        QCOMPARE(request.field("confirmPwd"), QStringLiteral("new 2"));
        QCOMPARE(request.header("sessionId"), QByteArray("S-1"));
    }

    void replies_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<bool>("stays");

        // Only success pops the board and alerts; a refusal's message is a tip, while 110 in
        // STATUS or ERRCODE, like a dropped connection, shows neither.
        QTest::newRow("success") << FakeReply::envelope(QJsonValue()) << "" << "修改密码成功" << false;
        QTest::newRow("status 110") << FakeReply::failure(110, "会话过期") << "" << "" << true;
        QTest::newRow("wrong password") << FakeReply::failure(1, "原密码错误") << "原密码错误" << "" << true;
        QTest::newRow("errcode 110") << FakeReply::failure(1, "会话过期", 110) << "" << "" << true;
        QTest::newRow("transport failure") << FakeReply::dropped() << "" << "" << true;
    }

    void replies()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, tip);
        QFETCH(QString, alert);
        QFETCH(bool, stays);
        m_bench.server.setReply(kPath, reply);
        const QByteArray stored = UserDefaults::instance().text(SessionKeys::userInfo).toUtf8();
        // A QPointer, so the comparison with the stack's top still works if the popped board is
        // gone.
        QPointer<ChangePasswordBoard> board = open({"o1", "n1", "n1"});
        m_bench.button(board, "确 定")->click();
        AccountBench::waitForReplies(board);
        QCOMPARE(AccountBench::tip(), tip);
        QCOMPARE(AccountBench::alert(), alert);
        QCOMPARE(m_bench.root->top() == board, stays);
        QCOMPARE(UserDefaults::instance().text(SessionKeys::userInfo).toUtf8(), stored);
    }

private:
    ChangePasswordBoard *open(const QStringList &inputs)
    {
        auto *board = m_bench.push(new ChangePasswordBoard);
        // inputs must hold three entries, one per field in order.
        for (int i = 0; i < 3; ++i)
            board->field(i)->setText(inputs.at(i));
        return board;
    }

    TestHome m_home;
    AccountBench m_bench;
};

QTEST_MAIN(TestChangePasswordBoard)
#include "tst_changepasswordboard.moc"
