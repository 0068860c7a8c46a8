/*
 * Exercises the classmate-friends list by hosting a StudentListView in a fresh Screen pushed onto
 * the bench's root. open() loads, shows and waits for the first list reply. init answers deletes
 * with success before each test, and cleanup resets the bench after it. Tests set list replies,
 * drive the view through calls, keys or clicks, then check the letter sections, the index strip,
 * recorded requests, alerts, tips and the pages pushed to depth 3. Deletion is checked for a
 * success, a refusal and a reply that arrives after the list has been reread.
 */
#include "platform/ListView.h"
#include "support/TestHome.h"
#include "support/UserPause.h"
#include "views/messages/ContactSearchField.h"
#include "views/messages/ContactsBench.h"
#include "views/messages/StudentListView.h"
#include "widgets/BaseButton.h"
#include "widgets/SectionIndexStrip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace {

const QString kList = ContactsBench::path(StudentListView::kListPath);
const QString kDelete = ContactsBench::path(StudentListView::kDeletePath);

// Ids come out in the section's stored order, so tests can check order within a section, not just
// membership.
QStringList idsOf(const ContactSections::Section &section)
{
    QStringList ids;
    for (const ContactRecord &user : section.array)
        ids.append(user.id());
    return ids;
}

} // namespace

// The classmate friends: letter sections, the index strip, deleting a friend (also when the list has
// changed before the server answers), the add-classmates row and the search field's rules.
class TestStudentListView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_home.isValid() && m_bench.isReady()); }

    // Each test starts with deletes answered successfully with null data.
    // aRefusedDeleteKeepsTheFriend and aDeleteAnsweredAfterARefresh replace this reply later.
    void init() { m_bench.server.setReply(kDelete, FakeReply::envelope(QJsonValue())); }

    void cleanup() { m_bench.reset(); }

    void sectionsByExactLetter_data()
    {
        QTest::addColumn<QStringList>("letters");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("lastSection"); // ids of the last section, in server order
        // ContactsBench::people gives ids u0, u1, … in list order. Titles sort by code point, so
        // "#" (0x23) comes before "A", and the last section, C, holds u0 then u2.
        QTest::newRow("C A C B #") << QStringList{"C", "A", "C", "B", "#"} << QStringList{"#", "A", "B", "C"}
                                   << QStringList{"u0", "u2"};
        // 'B' (0x42) sorts before 'a' (0x61), so upper-case sections come first, and b collects u0
        // and u4.
        QTest::newRow("upper case before lower") << QStringList{"b", "B", "a", "A", "b"}
                                                 << QStringList{"A", "B", "a", "b"} << QStringList{"u0", "u4"};
        // "A" and "A " are separate sections, and the shorter one sorts first. "A " collects u0
        // and u2.
        QTest::newRow("exact text, no trimming") << QStringList{"A ", "A", "A "} << QStringList{"A", "A "}
                                                 << QStringList{"u0", "u2"};
        QTest::newRow("none") << QStringList{} << QStringList{} << QStringList{};
    }

    void sectionsByExactLetter()
    {
        QFETCH(QStringList, letters);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, lastSection);
        m_bench.server.setReply(kList, FakeReply::envelope(ContactsBench::people(letters)));
        StudentListView *view = open();
        const ContactSections &sections = view->arrayStudent();
        QCOMPARE(sections.titles(), titles);
        QCOMPARE(view->indexStrip()->titles(), titles);
        if (!lastSection.isEmpty())
            QCOMPARE(idsOf(sections.sections().last()), lastSection);
        // A title row of 20 points before each section's rows of 50.
        QCOMPARE(view->myTableView()->rowCount(), int(letters.size() + titles.size()));
        if (!titles.isEmpty()) {
            QCOMPARE(view->myTableView()->rowRect(0).height(), StudentListView::kSectionHeaderHeight);
            QCOMPARE(view->myTableView()->rowRect(1).height(), 50);
        }
        const QList<RecordedRequest> sent = m_bench.server.requests(kList);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().fieldNames(), QStringList{"id"});
        // The list request carries the session id as a header, not as a field.
        QCOMPARE(sent.first().header("sessionId"), QByteArray("SESSION-1"));
    }

    void aRefreshReplacesTheSections()
    {
        m_bench.server.setReply(kList, FakeReply::envelope(ContactsBench::people({"C", "A"})));
        StudentListView *view = open();
        m_bench.server.setReply(kList, FakeReply::envelope(ContactsBench::people({"B"})));
        // A reread replaces the sections rather than merging them. After C, A then B, only B is
        // left, and two list requests were sent.
        view->refresh();
        ContactsBench::waitForReplies(view);
        QCOMPARE(view->arrayStudent().titles(), QStringList{"B"});
        QCOMPARE(m_bench.server.requestCount(kList), 2);
    }

    void deletingAFriend_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("titles");
        // From people C, A, C, B, #: u3 is the only B, and u0 shares C with u2.
        QTest::newRow("the only B takes its section") << "u3" << QStringList{"#", "A", "C"};
        QTest::newRow("one of two C keeps it") << "u0" << QStringList{"#", "A", "B", "C"};
    }

    void deletingAFriend()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, titles);
        m_bench.server.setReply(kList, FakeReply::envelope(ContactsBench::people({"C", "A", "C", "B", "#"})));
        StudentListView *view = open();
        // rowOf gives a table row, and title rows count, so the friend's row sits after its
        // section title.
        view->deleteRow(rowOf(view, id));
        // Nothing leaves before the server agrees.
        QCOMPARE(view->arrayStudent().count(), 4);
        ContactsBench::waitForReplies(view);
        const QList<RecordedRequest> sent = m_bench.server.requests(kDelete);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().fieldNames(), (QStringList{"id", "delUserId"}));
        QCOMPARE(sent.first().field("delUserId"), id);
        // On success, one alert with a single 确定 button confirms the delete.
        QVERIFY(AlertPopup::current());
        QCOMPARE(AlertPopup::current()->message(), QStringLiteral("删除成功"));
        QCOMPARE(AlertPopup::current()->buttonTitles(), QStringList{"确定"});
        QCOMPARE(view->arrayStudent().titles(), titles);
        QCOMPARE(view->indexStrip()->titles(), titles);
        QCOMPARE(rowOf(view, id), -1);
    }

    // By keyboard a friend goes in two steps as by the swipe: Delete brings out the row's 删除, and
    // only pressing it sends del_friend. Backspace, or the key again, sends nothing; a title row has
    // no 删除.
    void theKeysDeleteInTwoSteps_data()
    {
        QTest::addColumn<QList<Qt::Key>>("keys");
        QTest::addColumn<bool>("onTitle");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("sent");
        using Keys = QList<Qt::Key>;
        QTest::newRow("Backspace") << Keys{Qt::Key_Backspace} << false << false << 0;
        QTest::newRow("Delete") << Keys{Qt::Key_Delete} << false << true << 0;
        QTest::newRow("Delete twice") << Keys{Qt::Key_Delete, Qt::Key_Delete} << false << true << 0;
        QTest::newRow("Delete, Escape") << Keys{Qt::Key_Delete, Qt::Key_Escape} << false << false << 0;
        QTest::newRow("Delete, then 删除") << Keys{Qt::Key_Delete, Qt::Key_Return} << false << false << 1;
        // With people C, A (u0 is C, u1 is A), row 0 is the title "A" and row 1 is u1.
        QTest::newRow("a title row") << Keys{Qt::Key_Delete} << true << false << 0;
    }

    void theKeysDeleteInTwoSteps()
    {
        QFETCH(QList<Qt::Key>, keys);
        QFETCH(bool, onTitle);
        QFETCH(bool, shown);
        QFETCH(int, sent);
        m_bench.server.setReply(kList, FakeReply::envelope(ContactsBench::people({"C", "A"})));
        StudentListView *view = open();
        ListView *list = view->myTableView();
        list->setFocus();
        list->setCurrentRow(onTitle ? 0 : rowOf(view, "u1"));
        for (Qt::Key key : keys) {
            // Each key goes to whatever widget holds focus at that moment, so a key after Delete
            // reaches wherever the first key left focus.
            QTest::keyClick(QApplication::focusWidget(), key);
        }
        QCOMPARE(list->deleteControl()->isVisible(), shown);
        // 删除 stands clear of the letters' strip laid over the list's right edge.
        if (shown)
            QVERIFY(list->deleteControl()->mapTo(view, QPoint(list->deleteControl()->width(), 0)).x()
                    <= view->indexStrip()->x());
        // The test waits even when no request is expected, so a stray delete would still be
        // counted.
        ContactsBench::waitForReplies(view);
        QCOMPARE(m_bench.server.requestCount(kDelete), sent);
        if (sent)
            QCOMPARE(m_bench.server.requests(kDelete).first().field("delUserId"), QStringLiteral("u1"));
    }

    void aRefusedDeleteKeepsTheFriend()
    {
        m_bench.server.setReply(kList, FakeReply::envelope(ContactsBench::people({"C", "B"})));
        m_bench.server.setReply(kDelete, FakeReply::failure(1, QStringLiteral("失败")));
        StudentListView *view = open();
        view->deleteRow(rowOf(view, "u1"));
        ContactsBench::waitForReplies(view);
        // A failure reply (code 1) shows no success alert and leaves u1's row in place.
        QVERIFY(!AlertPopup::current());
        QVERIFY(rowOf(view, "u1") >= 0);
    }

    // The list is reread, with another friend now where the deleted one was, before the server
    // answers the delete: the friend the request named leaves, nobody else.
    void aDeleteAnsweredAfterARefresh()
    {
        // People A, A, B give u0 and u1 under A and u2 under B. The delete of u1 is answered after
        // 400 ms.
        m_bench.server.setReply(kList, FakeReply::envelope(ContactsBench::people({"A", "A", "B"})));
        StudentListView *view = open();
        m_bench.server.setReply(kDelete, FakeReply::envelope(QJsonValue()).delayed(400));
        view->deleteRow(rowOf(view, "u1"));

        // The reread list is n9, u0, u1 under A and u2 under B. The row that held u1 now holds u0,
        // so removing by row position instead of by id would take u0.
        QJsonArray moved = ContactsBench::people({"A", "A", "B"});
        moved.insert(0, ContactsBench::person("n9", "A"));
        m_bench.server.setReply(kList, FakeReply::envelope(moved));
        view->refresh();
        // The reread has landed (A holds n9, u0 and u1) while the single delete is still
        // unanswered.
        QTRY_COMPARE(view->arrayStudent().sections().first().array.size(), 3);
        QCOMPARE(m_bench.server.requestCount(kDelete), 1);

        ContactsBench::waitForReplies(view);
        QCOMPARE(idsOf(view->arrayStudent().sections().first()), (QStringList{"n9", "u0"}));
        QCOMPARE(idsOf(view->arrayStudent().sections().last()), QStringList{"u2"});
    }

    void theAddRowIsForStudents_data()
    {
        QTest::addColumn<bool>("teacher");
        QTest::newRow("student") << false;
        QTest::newRow("teacher") << true;
    }

    void theAddRowIsForStudents()
    {
        QFETCH(bool, teacher);
        // The teacher flag is set before open(), so the view is built with it.
        UserDefaults::instance().setFlag(SessionKeys::teacher, teacher);
        m_bench.server.setReply(kList, FakeReply::envelope(QJsonArray()));
        StudentListView *view = open();
        // The header height and the search field are the same for both roles; only the add row
        // depends on the flag.
        QCOMPARE(view->myTableView()->headerWidget()->height(), StudentListView::kHeaderHeight);
        QCOMPARE(view->search()->geometry(), QRect(20, 7, 280, 40));
        QCOMPARE(view->search()->placeholderText(), QStringLiteral("搜索添加好友"));
        QCOMPARE(view->addRow() != nullptr, !teacher);
        if (teacher)
            return;
        // The add row sits under the search field and spans the view's full 320 width.
        QCOMPARE(view->addRow()->geometry(), QRect(0, 55, 320, 55));
        view->addRow()->click();
        QTRY_COMPARE(m_bench.root->depth(), 3);
        Screen *grid = m_bench.root->top();
        QCOMPARE(grid->metaObject()->className(), "StudentListBoard");
        // The add row opens the all-classmates grid, the same list StudentListBoard requests when
        // isSearchClassmate is true.
        QCOMPARE(grid->property("isSearchClassmate").toBool(), true);
    }

    void theSearchField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("searches");
        // Text that is empty, spaces only or the ideographic space U+3000 only shows the tip and
        // pushes nothing. Any other text is passed on untrimmed.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("spaces only") << "   " << false;
        QTest::newRow("ideographic space only") << QStringLiteral("\u3000") << false;
        QTest::newRow("surrounding spaces go as typed") << QStringLiteral(" 张 ") << true;
    }

    void theSearchField()
    {
        QFETCH(QString, text);
        QFETCH(bool, searches);
        m_bench.server.setReply(kList, FakeReply::envelope(QJsonArray()));
        m_bench.server.setReply(ContactsBench::path("app/friend/search_student_user.action"),
                                FakeReply::envelope(QJsonArray()));
        StudentListView *view = open();
        view->search()->setText(text);
        view->search()->searchButton()->click();
        if (!searches) {
            QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("请输入搜索关键字"));
            QCOMPARE(m_bench.root->depth(), 2);
            return;
        }
        QTRY_COMPARE(m_bench.root->depth(), 3);
        Screen *search = m_bench.root->top();
        QCOMPARE(search->metaObject()->className(), "SearchUserBoard");
        QCOMPARE(search->property("strKey").toString(), text);
        QCOMPARE(search->property("isSearchTeacher").toBool(), false);
    }

    // Enter in the search field opens no friend's page, whichever row is current (the one opened last),
    // and starts no search; a click on the search button leaves the keys in the field. The button,
    // pressed with a keyword, is the first to open anything.
    void enterInTheSearchFieldOpensNoFriend()
    {
        m_bench.server.setReply(kList, FakeReply::envelope(ContactsBench::people({"C", "D"})));
        StudentListView *view = open();
        ListView *list = view->myTableView();
        // With people C, D, row 0 is the title "C" and row 1 is u0.
        QWidget *friendRow = list->rowWidget(1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->viewport()->mapFromGlobal(friendRow->mapToGlobal(friendRow->rect().center())));
        QTRY_COMPARE(m_bench.root->depth(), 3);
        // The friend keeps his notes to himself: his page says so first.
        while (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        m_bench.root->pop(false);
        QTRY_COMPARE(m_bench.root->depth(), 2);
        // The row last opened stays current after returning to the list.
        QCOMPARE(list->currentRow(), 1);
        pauseForInput(m_bench.window.get());

        ContactSearchField *field = view->search();
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_VERIFY(field->hasFocus());
        aimAnew();
        QTest::mouseClick(field->searchButton(), Qt::LeftButton);
        // The button with an empty field shows kSearchTip and leaves focus in the field.
        QCOMPARE(TipsCenter::instance().currentText(), StudentListView::kSearchTip);
        QVERIFY(field->hasFocus());
        field->insert(QStringLiteral("杜峰"));
        // Neither Return nor Enter pushes a page; depth 3 is reached only by the later button
        // click.
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Enter);
        QVERIFY(field->hasFocus());
        QTest::mouseClick(field->searchButton(), Qt::LeftButton);
        QTRY_COMPARE(QByteArray(m_bench.root->top()->metaObject()->className()), QByteArray("SearchUserBoard"));
        QCOMPARE(m_bench.root->depth(), 3);
        QCOMPARE(m_bench.root->top()->property("strKey").toString(), QStringLiteral("杜峰"));
    }

    void aFriendOpensTheHomePage()
    {
        QJsonArray list{ContactsBench::person("u0", "A", 2)};
        m_bench.server.setReply(kList, FakeReply::envelope(list));
        StudentListView *view = open();
        // Row 0 is the title "A", so row 1 is u0, whose status 2 opens the page with type 1.
        view->myTableView()->selectRow(1);
        QTRY_COMPARE(m_bench.root->depth(), 3);
        Screen *page = m_bench.root->top();
        QCOMPARE(page->metaObject()->className(), "StudentHomePageBoard");
        QCOMPARE(page->property("type").toInt(), 1);
        QVERIFY(page->property("dictUser").value<Record>().sameAs(view->arrayStudent().sections().first().array.first()));
    }

private:
    StudentListView *open()
    {
        auto *host = new Screen;
        // The host sits on top at depth 2, and any page the view opens makes depth 3.
        m_bench.root->push(host, false);
        auto *view = new StudentListView(host);
        // The 320 width is what the expected geometries assume: a 280-wide search field at x 20,
        // and an add row 320 wide.
        view->setGeometry(0, 50, 320, 404);
        // Built, then shown, as the messages tab brings a page to the front.
        view->loadContent();
        view->show();
        ContactsBench::waitForReplies(view);
        return view;
    }

    // Title rows give an empty contact and are skipped. The function returns -1 when no row holds
    // the id.
    static int rowOf(StudentListView *view, const QString &id)
    {
        for (int row = 0; row < view->myTableView()->rowCount(); ++row) {
            if (!view->contactAt(row).isEmpty() && view->contactAt(row).id() == id)
                return row;
        }
        return -1;
    }

    TestHome m_home;
    ContactsBench m_bench;
};

QTEST_MAIN(TestStudentListView)
#include "tst_studentlistview.moc"
