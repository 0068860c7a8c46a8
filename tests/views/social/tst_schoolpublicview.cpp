/*
 * Tests the public-account list in SchoolPublicView against the AccountBench fake server. Each
 * test scripts replies for the list path and the follow ("fans") path, builds a fresh view with
 * makeView, then clicks a row's status label or selects a row. It then checks each row's action,
 * the form and headers sent, and the tips and alerts shown. init logs in user 10001 with session
 * S-1 before every test, and cleanup destroys the view and clears the bench after it. The actions
 * and ids helpers read the rows back in table order, which is how the tests see that a reply
 * changes only the account it named.
 */
#include "core/SceneNames.h"
#include "platform/SceneFactory.h"
#include "platform/Screen.h"
#include "platform/TextLabel.h"
#include "support/TestHome.h"
#include "views/account/AccountBench.h"
#include "views/social/PublicIntroBoard.h"
#include "views/social/SchoolPublicCell.h"
#include "views/social/SchoolPublicView.h"
#include "widgets/BaseButton.h"

#include <QTest>

namespace {

// Full server paths: replies are registered on them and recorded requests are read back from them.
const QString kList = AccountBench::path(SchoolPublicView::kListPath);
const QString kFans = AccountBench::path(SchoolPublicView::kFansPath);
// Matches the user id set in init, so an account whose createUserId is 10001 counts as the
// viewer's own.
const QString kMe = QStringLiteral("10001");

// Builds one list entry. Passing an undefined QJsonValue ({}) leaves that key out, and owner and
// type may be given as strings or numbers to check that both forms are read.
QJsonObject account(const QString &id, const QJsonValue &owner, const QJsonValue &followed, const QJsonValue &type)
{
    QJsonObject record{{"id", id}, {"name", "社团" + id}, {"description", "简介" + id},
                       {"picUrl", "http://img.example/" + id + ".png"}};
    if (!owner.isUndefined())
        record.insert("createUserId", owner);
    if (!followed.isUndefined())
        record.insert("inPublicOrgStatus", followed);
    if (!type.isUndefined())
        record.insert("publicOrgType", type);
    return record;
}

// An account owned by user 20000, not the viewer, of type "1", with inPublicOrgStatus "1" when
// followed and "0" otherwise.
QJsonObject other(const QString &id, bool followed = false)
{
    return account(id, "20000", followed ? "1" : "0", "1");
}

// Stands in for the publisher: the list opens it by name with the account.
class PublisherStandIn : public Screen
{
    Q_OBJECT
    Q_PROPERTY(Record dictPublic READ dictPublic WRITE setDictPublic)
public:
    // The list hands the account over through this property, and rowsOpenTheProfileAndThePublisher
    // reads it back to check which record arrived.
    Record dictPublic() const { return m_account; }
    void setDictPublic(const Record &account) { m_account = account; }

private:
    Record m_account;
};

} // namespace

class TestSchoolPublicView : public QObject
{
    Q_OBJECT

private slots:
    // Stops the whole run early if the home directory or the bench could not be set up.
    void initTestCase() { QVERIFY(m_home.isValid() && m_bench.isReady()); }

    void init()
    {
        Record user;
        user.set("id", kMe);
        user.set("sessionId", "S-1");
        // Every request checked below carries this user's id as "id" and its session as the
        // sessionId header.
        Session::setUserInfo(user);
        Session::setHasLogin(true);
    }

    void cleanup()
    {
        // The view is destroyed first, while the bench window it was created on still exists.
        m_view.reset();
        m_bench.clear();
    }

    // The one action of a row: the owner publishes whatever the type; others follow or stop
    // following, except on a type-2 account.
    void buttonRule_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("image");

        using A = SchoolPublicCell::Action;
        QTest::newRow("own") << account("1", "10001", "0", "1") << int(A::Publish) << "public_publish";
        // The numeric owner 10001 still equals the string kMe, and type 2 does not take publishing
        // away from the owner.
        QTest::newRow("own, type 2, number id") << account("1", 10001, "1", 2) << int(A::Publish) << "public_publish";
        QTest::newRow("followed") << other("2", true) << int(A::Cancel) << "public_cancel";
        QTest::newRow("not followed") << other("3") << int(A::Attention) << "public_attention";
        // Type 2 removes the follow actions for anyone but the owner, whether followed or not.
        QTest::newRow("type 2") << account("4", "20000", "0", "2") << int(A::None) << "";
        QTest::newRow("type 2, followed") << account("5", "20000", "1", 2) << int(A::None) << "";
        // With no owner, status or type keys, the row is treated as a not-followed account and
        // offers Attention.
        QTest::newRow("bare record") << account("6", {}, {}, {}) << int(A::Attention) << "public_attention";
    }

    void buttonRule()
    {
        QFETCH(QJsonObject, record);
        QFETCH(int, action);
        QFETCH(QString, image);
        m_bench.server.setReply(kList, FakeReply::envelope(QJsonArray{record}));
        makeView();
        SchoolPublicCell *cell = m_view->cellAt(0);
        QCOMPARE(int(cell->action()), action);
        // The status label is shown only when the row has an action image, so type-2 rows hide it.
        QCOMPARE(cell->labelStatus()->isVisibleTo(cell), !image.isEmpty());
        if (!image.isEmpty())
            QVERIFY(!cell->labelStatus()->accessibleName().isEmpty());
    }

    void followChangesOnlyThatRowWithoutATip()
    {
        m_bench.server.setReply(kList, FakeReply::envelope(QJsonArray{other("1"), other("2"), other("3", true)}));
        m_bench.server.setReply(kFans, FakeReply::envelope(QJsonObject()));
        makeView();
        // Row 1 is account "2", not followed; following it turns only that row to Cancel, giving
        // attention, cancel, cancel.
        m_view->cellAt(1)->labelStatus()->click();
        QTRY_COMPARE(actions(), (QList<int>{attention, cancel, cancel}));
        const RecordedRequest request = m_bench.server.requests(kFans).first();
        // The form fields are compared in order: viewer id, fansType "1" for follow, then the
        // account id as publicOrgId.
        QCOMPARE(request.form, (QList<QPair<QString, QString>>{{"id", kMe}, {"fansType", "1"}, {"publicOrgId", "2"}}));
        QCOMPARE(request.header("sessionId"), QByteArray("S-1"));

        m_view->cellAt(2)->labelStatus()->click();
        QTRY_COMPARE(actions(), (QList<int>{attention, cancel, attention}));
        // Unfollowing row 2 sends fansType "2", and the row goes back to Attention.
        QCOMPARE(m_bench.server.requests(kFans).last().field("fansType"), QStringLiteral("2"));
        QCOMPARE(AccountBench::tip(), QString());
        QCOMPARE(AccountBench::alert(), QString());
    }

    // Each reply changes the account its request named, wherever that account stands by then: here
    // two follows are on their way while the list comes back reordered, one account rewritten.
    void followRepliesFindTheirAccountAfterRowsMoved()
    {
        // Queued list replies are used in order: the first load gets 1, 2, 3 and the refresh gets
        // 3, 2, 1, with account 1's description changed.
        m_bench.server.enqueueReply(kList, FakeReply::envelope(QJsonArray{other("1"), other("2"), other("3")}));
        QJsonObject changed = other("1");
        changed.insert("description", "新的简介");
        m_bench.server.enqueueReply(kList, FakeReply::envelope(QJsonArray{other("3"), other("2"), changed}));
        // Follow replies wait 500 ms, so the reordered list arrives before either of them.
        m_bench.server.setReply(kFans, FakeReply::envelope(QJsonObject()).delayed(500));
        makeView();
        m_view->cellAt(0)->labelStatus()->click();
        m_view->cellAt(1)->labelStatus()->click();
        m_view->refresh();
        QTRY_COMPARE(ids(), (QStringList{"3", "2", "1"}));
        // The refreshed list still says not followed for every account, since neither follow has
        // been answered yet.
        QCOMPARE(actions(), (QList<int>{attention, attention, attention}));

        AccountBench::waitForReplies(m_view.get());
        // Account 1, now at row 2, and account 2, at row 1, both show Cancel; account 3 at row 0
        // is untouched.
        QCOMPARE(actions(), (QList<int>{attention, cancel, cancel}));
        // Applying the follow reply keeps the rewritten description rather than restoring the old
        // record.
        QCOMPARE(m_view->cellAt(2)->description()->text(), QStringLiteral("新的简介"));
    }

    void refusedOrEmptyRepliesChangeNothing_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("alert");
        // STATUS 1 and 2 are refusals carrying a message, yet no alert is expected; only the HTTP
        // 500 row raises the network alert.
        QTest::newRow("STATUS 1") << FakeReply::failure(1, "失败") << QString();
        QTest::newRow("STATUS 2") << FakeReply::failure(2, "没有") << QString();
        QTest::newRow("line breaks only") << FakeReply::json(QByteArray("\r\n\n")) << QString();
        QTest::newRow("transport") << FakeReply::httpStatus(500) << kNetworkAlertText;
    }

    void refusedOrEmptyRepliesChangeNothing()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, alert);
        m_bench.server.setReply(kList, FakeReply::envelope(QJsonArray{other("1"), other("2", true)}));
        m_bench.server.setReply(kFans, reply);
        makeView();
        m_view->cellAt(0)->labelStatus()->click();
        m_view->cellAt(1)->labelStatus()->click();
        AccountBench::waitForReplies(m_view.get());
        // Neither click changes its row when the follow reply is refused, empty or failed.
        QCOMPARE(actions(), (QList<int>{attention, cancel}));
        QCOMPARE(AccountBench::tip(), QString());
        QCOMPARE(AccountBench::alert(), alert);

        // A failed list keeps the rows as well.
        m_bench.server.setReply(kList, reply);
        m_view->refresh();
        AccountBench::waitForReplies(m_view.get());
        // The earlier rows survive a refresh whose reply fails.
        QCOMPARE(ids(), (QStringList{"1", "2"}));
    }

    void listRepliesReplaceTheRows()
    {
        // Line breaks inside strings are dropped before parsing.
        m_bench.server.setReply(kList, FakeReply::json(QByteArray("{\"STATUS\":\"0\",\"result\":[{\"id\":\"1\",\"name\":\"摄影\r\n社\","
                                                                  "\"inPublicOrgStatus\":\"1\"}]}")));
        makeView();
        // The \r\n inside "摄影\r\n社" is removed before parsing, so the title reads 摄影社.
        QCOMPARE(m_view->cellAt(0)->title()->text(), QStringLiteral("摄影社"));
        // The list request sends only the viewer's id.
        QCOMPARE(m_bench.server.requests(kList).first().form, (QList<QPair<QString, QString>>{{"id", kMe}}));

        m_bench.server.setReply(kList, FakeReply::envelope(QJsonArray()));
        // makeView cannot be used here because it waits for at least one row; an empty array must
        // clear the table.
        m_view->refresh();
        QTRY_COMPARE(m_view->myTableView()->rowCount(), 0);
    }

    void rowsOpenTheProfileAndThePublisher()
    {
        SceneFactory::registerScene(SceneFactory::kCode, SceneNames::PublishBoard, [] { return new PublisherStandIn; });
        // Owned by 10001 and of type 2, so the row's action is Publish.
        m_bench.server.setReply(kList, FakeReply::envelope(QJsonArray{account("7", "10001", "0", "2")}));
        makeView();

        m_view->cellAt(0)->labelStatus()->click();
        auto *publisher = qobject_cast<PublisherStandIn *>(m_bench.root->top());
        QVERIFY(publisher);
        QCOMPARE(publisher->dictPublic().text("id"), QStringLiteral("7"));
        // Popped without animation so the stack is back on the list before the row is selected.
        m_bench.root->pop(false);

        // Selecting the row, rather than clicking its label, pushes the profile board.
        m_view->myTableView()->selectRow(0);
        auto *profile = qobject_cast<PublicIntroBoard *>(m_bench.root->top());
        QVERIFY(profile);
        // The profile holds the same JSON content as the row's record.
        QCOMPARE(profile->dictInfo().toJson(), m_view->arrayPublic().at(0).toJson());
        // The profile's record is its own: a new logo there does not reach the row.
        QVERIFY(!profile->dictInfo().sameAs(m_view->arrayPublic().at(0)));
    }

private:
    // Stored as int so they can be compared directly with the QList<int> that actions returns.
    static constexpr int attention = int(SchoolPublicCell::Action::Attention);
    static constexpr int cancel = int(SchoolPublicCell::Action::Cancel);

    // Loads the list and waits until at least one row is shown, so it is only used where the
    // scripted list is non-empty.
    void makeView()
    {
        m_view = std::make_unique<SchoolPublicView>(m_bench.window.get());
        m_view->setGeometry(0, 114, 320, 404);
        m_view->show();
        m_view->loadContent();
        QTRY_VERIFY(m_view->myTableView()->rowCount() > 0);
    }

    // Collects each row's action as an int, top to bottom.
    QList<int> actions() const
    {
        QList<int> found;
        for (int row = 0; row < m_view->myTableView()->rowCount(); ++row)
            found.append(int(m_view->cellAt(row)->action()));
        return found;
    }

    // Collects each row's account id, top to bottom, to check the order after a refresh.
    QStringList ids() const
    {
        QStringList found;
        for (int row = 0; row < m_view->myTableView()->rowCount(); ++row)
            found.append(m_view->cellAt(row)->dictPublic().id());
        return found;
    }

    TestHome m_home;
    AccountBench m_bench;
    std::unique_ptr<SchoolPublicView> m_view;
};

QTEST_MAIN(TestSchoolPublicView)
#include "tst_schoolpublicview.moc"
