/*
 * Tests the page that shows another person's courses, opened through the scene factory with a
 * contact record and a relation type. Each test gets canned replies for the course list and the
 * friend request, opens the page, and waits for the replies of both the page and its course cards
 * before checking. The header buttons follow the relation type, except that a person whose id
 * matches the session user turns the page into the own page. The friend request goes out either at
 * once or through an alert that asks for a request text. Cleanup answers leftover alerts, pops
 * back to the first screen and restores the user id.
 */
#include "core/SceneNames.h"
#include "core/Session.h"
#include "platform/AlertPopup.h"
#include "platform/ListView.h"
#include "platform/SceneFactory.h"
#include "platform/TextLabel.h"
#include "platform/TipsCenter.h"
#include "support/TestHome.h"
#include "views/classroom/ClassroomBench.h"
#include "views/classroom/CourseCards.h"
#include "views/classroom/CurriculumBoard.h"
#include "widgets/BaseButton.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QTest>

namespace {

const QString kCourses = ClassroomBench::path(CurriculumBoard::kCoursesPath);
const QString kFriend = ClassroomBench::path(CurriculumBoard::kFriendPath);

// Builds a contact with a fixed nickname and an empty picture. With friendAuth set, a request
// needs a request text from the user.
ContactRecord teacher(const QString &id, bool friendAuth = false)
{
    ContactRecord person;
    person.set("id", id);
    person.set("nickName", QStringLiteral("王立"));
    person.set("picUrl", "");
    person.set("friendAuth", friendAuth);
    return person;
}

} // namespace

// A person's course page: the header's friend actions by relation, the friend request with and
// without a request text, the chat it opens, and the person's courses.
class TestCurriculumBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_bench.isReady()); }

    void init()
    {
        m_bench.server.setReply(kCourses, FakeReply::envelope(QJsonArray{
                                              QJsonObject{{"id", "c-1"}, {"courseName", QStringLiteral("数据结构")}},
                                              QJsonObject{{"id", "c-2"}, {"courseName", QStringLiteral("编译原理")}}}));
        // The friend path answers success with a null payload unless a test replaces it.
        m_bench.server.setReply(kFriend, FakeReply::envelope(QJsonValue()));
    }

    void cleanup()
    {
        // Each open alert is answered with its first button until none is left, so a test that
        // stops mid-dialog does not leave an alert for the next.
        while (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        m_bench.root->popToFirst(false);
        TipsCenter::instance().dismissTips();
        m_bench.server.clearRequests();
        // A test that changes the session user id is undone here, so every other test runs as user
        // 1024.
        Session::setUserInfoField(QStringLiteral("id"), QStringLiteral("1024"));
    }

    void thePersonsCoursesUnderTheHeader()
    {
        CurriculumBoard *page = open(teacher("t-31"), CurriculumBoard::Stranger);
        const QList<RecordedRequest> sent = m_bench.server.requests(kCourses);
        QCOMPARE(sent.size(), 1);
        // The course request carries the id field and the person's id as userId.
        QCOMPARE(sent.first().fieldNames(), (QStringList{"id", "userId"}));
        QCOMPARE(sent.first().field("userId"), QStringLiteral("t-31"));
        QCOMPARE(page->myTableView()->rowCount(), 2);
        // The table fills the 320 by 568 screen below a 64-pixel bar, so it is 504 high, and it
        // uses the page header as its header widget.
        QCOMPARE(page->myTableView()->geometry(), QRect(0, 64, 320, 568 - 64));
        QCOMPARE(page->myTableView()->headerWidget(), page->header());
        QCOMPARE(page->header()->height(), CurriculumBoard::kHeaderHeight);
        QCOMPARE(page->nickName()->text(), QStringLiteral("王立"));
        // The page hides the root's navigation bar; the back action comes from the page's own bar.
        QVERIFY(m_bench.root->isNavBarHidden());

        // Its own bar's back button leaves the page.
        UiSignal::send(page, CurriculumBoard::kClass, CurriculumBoard::NAVI_BACK);
        QTRY_COMPARE(m_bench.root->depth(), 1);
    }

    void headerButtonsFollowTheRelation_data()
    {
        QTest::addColumn<QString>("personId");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<int>("type");
        // Type 1 shows the message button, 2 shows reject and accept, 3 shows the request button,
        // 4 shows none, and a type outside these shows all four.
        QTest::addColumn<QString>("shown");   // m(essage) r(eject) a(ccept) q(request)
        QTest::addColumn<int>("finalType");
        QTest::newRow("a friend") << "t-31" << "1024" << 1 << "m" << 1;
        QTest::newRow("a pending request") << "t-31" << "1024" << 2 << "ra" << 2;
        QTest::newRow("not a friend") << "t-31" << "1024" << 3 << "q" << 3;
        QTest::newRow("own page") << "t-31" << "1024" << 4 << "" << 4;
        QTest::newRow("another relation") << "t-31" << "1024" << 7 << "mraq" << 7;
        // A person id equal to the user id overrides the given type with 4, the own page. A
        // leading space still counts as equal; a trailing letter does not.
        QTest::newRow("own id, opened as a friend") << "1024" << "1024" << 1 << "" << 4;
        QTest::newRow("own id, opened as a stranger") << " 1024" << "1024" << 3 << "" << 4;
        QTest::newRow("a number after the own id") << "1024x" << "1024" << 3 << "q" << 3;
        // Ids that are no numbers read as 0 by value: they must not make a stranger one's own.
        QTest::newRow("neither id a number") << "t-31" << "guest" << 3 << "q" << 3;
        // Two ids of "0" are not taken as the same person, so the given type 1 stays.
        QTest::newRow("both ids 0") << "0" << "0" << 1 << "m" << 1;
    }

    void headerButtonsFollowTheRelation()
    {
        QFETCH(QString, personId);
        QFETCH(QString, userId);
        QFETCH(int, type);
        QFETCH(QString, shown);
        QFETCH(int, finalType);
        Session::setUserInfoField(QStringLiteral("id"), userId);
        CurriculumBoard *page = open(teacher(personId), type);
        QCOMPARE(page->btnMessage()->isVisibleTo(page), shown.contains('m'));
        QCOMPARE(page->btnReject()->isVisibleTo(page), shown.contains('r'));
        QCOMPARE(page->btnAccept()->isVisibleTo(page), shown.contains('a'));
        QCOMPARE(page->btnRequest()->isVisibleTo(page), shown.contains('q'));
        QCOMPARE(page->type(), finalType);
    }

    void aFriendRequest_data()
    {
        QTest::addColumn<bool>("friendAuth");
        // An answer of -1 means no alert should appear. An empty remark means no friend request is
        // expected.
        QTest::addColumn<int>("answer");      // -1: no alert expected
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("remark");  // empty: nothing sent
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("result");
        // Without friendAuth, the request goes out at once with this remark and no alert, and the
        // result alert reports the added friend.
        QTest::newRow("no request text asked") << false << -1 << "" << "lll" << "" << "添加好友成功";
        QTest::newRow("request text, sent untrimmed")
            << true << 1 << " 我是张明 " << " 我是张明 " << "" << "发送成功，等待对方验证";
        // Request text made of spaces only, or no text at all, is refused with a tip and nothing
        // is sent. Text with content is sent with its spaces kept.
        QTest::newRow("spaces only") << true << 1 << "   " << "" << "请输入身份信息" << "";
        QTest::newRow("empty") << true << 1 << "" << "" << "请输入身份信息" << "";
        // Answering 0, the first button, cancels the request.
        QTest::newRow("cancelled") << true << 0 << "我是张明" << "" << "" << "";
    }

    void aFriendRequest()
    {
        QFETCH(bool, friendAuth);
        QFETCH(int, answer);
        QFETCH(QString, text);
        QFETCH(QString, remark);
        QFETCH(QString, tip);
        QFETCH(QString, result);
        CurriculumBoard *page = open(teacher("t-31", friendAuth), CurriculumBoard::Stranger);
        page->btnRequest()->click();
        if (answer >= 0) {
            AlertPopup *alert = AlertPopup::current();
            QVERIFY(alert);
            QCOMPARE(alert->title(), QStringLiteral("验证申请"));
            QCOMPARE(alert->message(), QStringLiteral("您需要发送验证申请,并在对方通过后才能成为朋友。"));
            QCOMPARE(alert->buttonTitles(), (QStringList{"取消", "确定"}));
            auto *input = alert->findChild<QLineEdit *>();
            QVERIFY(input);
            QCOMPARE(input->placeholderText(), QStringLiteral("50字内"));
            input->setText(text);
            alert->answer(answer);
        }
        // The tip is checked right after the answer, before any reply is awaited.
        QCOMPARE(TipsCenter::instance().currentText(), tip);
        ClassroomBench::waitForReplies(page);

        const QList<RecordedRequest> sent = m_bench.server.requests(kFriend);
        // When no request is expected, the alert is gone and the request button still shows.
        QCOMPARE(sent.size(), remark.isEmpty() ? 0 : 1);
        if (remark.isEmpty()) {
            QVERIFY(!AlertPopup::current());
            QVERIFY(page->btnRequest()->isVisibleTo(page));
            return;
        }
        QCOMPARE(sent.first().fieldNames(), (QStringList{"id", "acceptFriendsId", "remark"}));
        QCOMPARE(sent.first().field("acceptFriendsId"), QStringLiteral("t-31"));
        QCOMPARE(sent.first().field("remark"), remark);
        // The result alert appears once the friend reply is back, with a single button.
        QTRY_VERIFY(AlertPopup::current());
        QCOMPARE(AlertPopup::current()->message(), result);
        QCOMPARE(AlertPopup::current()->buttonTitles(), QStringList{"确定"});
        // A friend at once can be written to; a pending request changes nothing yet.
        QCOMPARE(page->btnMessage()->isVisibleTo(page), !friendAuth);
        QCOMPARE(page->btnRequest()->isVisibleTo(page), friendAuth);
        QVERIFY(!page->btnReject()->isVisibleTo(page));
    }

    void aFailedFriendRequestChangesNothing()
    {
        // The friend request fails with status 1 and a message. The page shows the server's
        // message as the tip and keeps the stranger's buttons.
        m_bench.server.setReply(kFriend, FakeReply::failure(1, QStringLiteral("对方拒绝添加好友")));
        CurriculumBoard *page = open(teacher("t-31"), CurriculumBoard::Stranger);
        page->btnRequest()->click();
        ClassroomBench::waitForReplies(page);
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("对方拒绝添加好友"));
        QVERIFY(page->btnRequest()->isVisibleTo(page));
        QVERIFY(!page->btnMessage()->isVisibleTo(page));
    }

    void sendMessageOpensTheChat()
    {
        CurriculumBoard *page = open(teacher("t-31"), CurriculumBoard::Friend);
        page->btnMessage()->click();
        // Depth 3 means the first screen, this page and the chat pushed on top.
        QTRY_COMPARE(m_bench.root->depth(), 3);
        Screen *chat = m_bench.root->top();
        QCOMPARE(chat->metaObject()->className(), "ChatBoard");
        // The chat receives the person as its dictFriend record and takes the nickname as its
        // title.
        QCOMPARE(chat->property("dictFriend").value<Record>().text("id"), QStringLiteral("t-31"));
        QTRY_COMPARE(chat->title(), QStringLiteral("王立"));
    }

private:
    CurriculumBoard *open(const ContactRecord &person, int type)
    {
        // The page is built from the scene code and name, with the contact as dictUser and the
        // relation as type.
        auto *page = SceneFactory::make<CurriculumBoard>(
            SceneFactory::kCode, SceneNames::CurriculumBoard,
            {{"dictUser", QVariant::fromValue<Record>(person)}, {"type", type}});
        m_bench.root->push(page, false);
        // Page replies are awaited first and then those of its course cards, so the course list
        // and its rows are ready when a test checks them.
        ClassroomBench::waitForReplies(page);
        ClassroomBench::waitForReplies(page->cards());
        return page;
    }

    TestHome m_home;
    ClassroomBench m_bench;
};

QTEST_MAIN(TestCurriculumBoard)
#include "tst_curriculumboard.moc"
