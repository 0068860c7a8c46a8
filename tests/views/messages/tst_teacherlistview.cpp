/*
 * Drives a TeacherListView on a bench whose fake server answers the teacher-list request. Each
 * case sets that reply, then open() pushes a host screen onto the bench root and loads the view
 * into it. The checks read the table's row widgets and whatever gets pushed above the host. The
 * bench is checked ready once and reset after every case, so replies and pushed screens never
 * carry from one case to the next.
 */
#include "platform/ListView.h"
#include "support/TestHome.h"
#include "views/messages/ContactSearchField.h"
#include "views/messages/ContactUserCell.h"
#include "views/messages/ContactsBench.h"
#include "views/messages/TeacherListView.h"
#include "widgets/BaseButton.h"

#include <QLabel>
#include <QTest>

namespace {
// The list request's path on the bench's fake server, which each case sets its reply for.
const QString kList = ContactsBench::path(TeacherListView::kListPath);
}

// The teacher friends: the mark each friend status shows, the relation a course page is opened with,
// and the search for teachers.
class TestTeacherListView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_home.isValid() && m_bench.isReady()); }

    void cleanup() { m_bench.reset(); }

    void marksAndRelationByStatus_data()
    {
        QTest::addColumn<QJsonValue>("status");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<int>("type");
        // Number 0 and a missing status both show add1 and open the course page with type 3. Every
        // other value opens it with type 1, including the text "1" and the unknown 7. Only 1, as a
        // number or as text, shows added.
        QTest::newRow("0, not a friend") << QJsonValue(0) << "add1" << 3;
        QTest::newRow("1, a friend") << QJsonValue(1) << "added" << 1;
        QTest::newRow("2, no mark but a friend") << QJsonValue(2) << "" << 1;
        QTest::newRow("\"1\" as text") << QJsonValue("1") << "added" << 1;
        QTest::newRow("unknown 7") << QJsonValue(7) << "" << 1;
        QTest::newRow("missing") << QJsonValue() << "add1" << 3;
    }

    void marksAndRelationByStatus()
    {
        QFETCH(QJsonValue, status);
        QFETCH(QString, mark);
        QFETCH(int, type);
        QJsonObject teacher = ContactsBench::person("t-31", "W");
        teacher.insert("friendStatus", status);
        // A friend before it, so the reused row's mark could linger.
        m_bench.server.setReply(kList, FakeReply::envelope(QJsonArray{ContactsBench::person("t-1"), teacher}));
        TeacherListView *view = open();
        QCOMPARE(view->myTableView()->rowCount(), 2);
        auto *cell = qobject_cast<ContactUserCell *>(view->myTableView()->rowWidget(1));
        QVERIFY(cell);
        QCOMPARE(cell->markImage(), mark);
        // The status image is shown exactly when a mark is expected, judged relative to the cell
        // so that the view's own visibility plays no part.
        QCOMPARE(cell->imgStatus()->isVisibleTo(cell), !mark.isEmpty());

        view->myTableView()->selectRow(1);
        // Depth is 2 after open() (the root's screen and the host), so 3 means selecting the row
        // pushed one page.
        QTRY_COMPARE(m_bench.root->depth(), 3);
        Screen *page = m_bench.root->top();
        QCOMPARE(page->metaObject()->className(), "CurriculumBoard");
        QCOMPARE(page->property("dictUser").value<Record>().text("id"), QStringLiteral("t-31"));
        QCOMPARE(page->property("type").toInt(), type);
    }

    void searchesTeachers()
    {
        m_bench.server.setReply(kList, FakeReply::envelope(QJsonArray()));
        TeacherListView *view = open();
        QCOMPARE(view->myTableView()->headerWidget()->height(), TeacherListView::kHeaderHeight);
        QCOMPARE(view->search()->placeholderText(), QStringLiteral("搜索添加老师"));
        // Text of only spaces counts as no keyword: the tip appears and no page is pushed.
        view->search()->setText(QStringLiteral("  "));
        view->search()->searchButton()->click();
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("请输入搜索关键字"));
        QCOMPARE(m_bench.root->depth(), 2);

        view->search()->setText(QStringLiteral("王 "));
        view->search()->searchButton()->click();
        QTRY_COMPARE(m_bench.root->depth(), 3);
        // The key reaches the search page as typed, with the trailing space kept.
        QCOMPARE(m_bench.root->top()->property("strKey").toString(), QStringLiteral("王 "));
        QCOMPARE(m_bench.root->top()->property("isSearchTeacher").toBool(), true);
    }

private:
    TeacherListView *open()
    {
        auto *host = new Screen;
        m_bench.root->push(host, false);
        auto *view = new TeacherListView(host);
        view->setGeometry(0, 50, 320, 404);
        view->show();
        view->loadContent();
        // Returns once the view has had its replies, so the rows exist before a case counts them.
        ContactsBench::waitForReplies(view);
        return view;
    }

    TestHome m_home;
    ContactsBench m_bench;
};

QTEST_MAIN(TestTeacherListView)
#include "tst_teacherlistview.moc"
