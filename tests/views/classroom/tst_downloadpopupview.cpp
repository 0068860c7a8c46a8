/*
 * Tests the resource dialog that lists a lesson's files. Each test builds a 320×568 SignalRecorder
 * as the screen, puts a focused QLineEdit behind it, and opens the dialog over it through open().
 * The tests then check the dialog's geometry, its rows, keyboard and accessibility behaviour, and
 * the signals it sends to the screen. m_screen records every signal's name and payload, so each
 * test compares m_screen->names and m_screen->objects after acting. cleanup deletes the screen,
 * which also removes the dialog parented to it, and empties the file cache folder so cached files
 * do not carry into the next test.
 */
#include "core/CourseRecords.h"
#include "platform/FileCache.h"
#include "platform/ListView.h"
#include "platform/TextLabel.h"
#include "support/AccessibilityRecorder.h"
#include "support/SignalRecorder.h"
#include "support/TestDocuments.h"
#include "support/TestHome.h"
#include "views/classroom/DownloadPopupCell.h"
#include "views/classroom/DownloadPopupView.h"
#include "widgets/BaseButton.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

namespace {

// Builds count handout records with distinct uuids "lesson-1", "lesson-2", and so on. Titles are
// numbered unless sameTitle is given, in which case every row shares that title. Each resUrl
// points at port 9 on localhost, so any real download attempt fails instead of reaching a server.
RecordList rows(int count, const QString &sameTitle = {})
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"name", sameTitle.isEmpty() ? QStringLiteral("第%1讲").arg(i + 1) : sameTitle},
                                {"resExtName", "pdf"},
                                {"resUrl", QStringLiteral("http://127.0.0.1:9/h%1.pdf").arg(i)},
                                {"uuid", QStringLiteral("lesson-%1").arg(i + 1)}});
    return RecordList(list);
}

} // namespace

// The resources dialog: its layout, its rows, the keyboard and the screen it covers.
class TestDownloadPopupView : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The recorder stands in for the owning screen: the dialog's signals land in its names and
        // objects lists.
        m_screen = new SignalRecorder;
        m_screen->resize(320, 568);
        m_behind = new QLineEdit(m_screen);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen));
        // Focus starts outside the dialog, so the keyboard test can check that opening the dialog
        // moves focus into its list.
        m_behind->setFocus();
    }

    void cleanup()
    {
        delete m_screen;
        // The file cache persists on disk between tests, and handoutsOfOneTitleShareTheirFile
        // writes into it.
        QDir(FileCache::instance().folder()).removeRecursively();
    }

    void dialogLayout_data()
    {
        QTest::addColumn<bool>("isVideo");
        QTest::addColumn<QString>("title");
        QTest::newRow("recorded lessons") << true << "播放课件";
        QTest::newRow("handouts") << false << "下载讲义";
    }

    void dialogLayout()
    {
        QFETCH(bool, isVideo);
        QFETCH(QString, title);
        DownloadPopupView *popup = open(rows(2), isVideo);
        // The dialog is opened 504 tall, so the 250-high panel is centred at top (504 - 250) / 2 =
        // 127, which gives the rect (18, 127, 283, 250).
        const QRect panel(18, (504 - 250) / 2, 283, 250);
        QCOMPARE(popup->background()->geometry(), panel);
        // With panel.right() at 300, the close button sits at x = 301 - 35 = 266, flush with the
        // panel's right edge, 2 pixels below its top.
        QCOMPARE(popup->closeButton()->geometry(), QRect(panel.right() + 1 - 35, panel.top() + 2, 35, 35));
        QCOMPARE(popup->closeButton()->accessibleName(), QStringLiteral("关闭"));
        QCOMPARE(popup->titleLabel()->text(), title);
        QCOMPARE(popup->titleLabel()->geometry(), QRect(panel.left() + 20, panel.top() + 3, 200, 35));
        // The list starts 35 below the panel top, at y 162. It is inset 2 pixels on each side, so
        // it is 279 wide, and its 214 height stops 1 pixel above the panel bottom.
        QCOMPARE(popup->myTableView()->geometry(), QRect(panel.left() + 2, panel.top() + 35, 279, 214));
        // Rows are 50 tall, so row 1 spans y 50 to 99 inside the list.
        QCOMPARE(popup->myTableView()->rowRect(1), QRect(0, 50, 279, 50));
        QCOMPARE(popup->cell(1)->title()->text(), QStringLiteral("第2讲.pdf"));
        // Only recorded lessons show a status word here; for handouts that are not cached the
        // status stays empty.
        QCOMPARE(popup->cell(1)->status()->text(), isVideo ? QStringLiteral("播放") : QString());
    }

    void manyRowsScrollInsideTheDialog()
    {
        DownloadPopupView *popup = open(rows(12), true);
        ListView *list = popup->myTableView();
        QCOMPARE(list->rowCount(), 12);
        // Twelve rows of 50 need 600 pixels against a 214-high list, so row 11 has no cell until
        // it is scrolled into view.
        QVERIFY(!popup->cell(11));
        list->scrollToRow(11);
        QVERIFY(list->verticalScrollBar()->value() > 0);
        QCOMPARE(popup->cell(11)->title()->text(), QStringLiteral("第12讲.pdf"));
        // Scrolling happens inside the list; the list keeps its fixed size instead of growing with
        // its rows.
        QCOMPARE(list->size(), QSize(279, 214));
    }

    void closeSendsTheOwnersCloseWithItsKind_data()
    {
        QTest::addColumn<bool>("isVideo");
        QTest::addColumn<bool>("isCurriculum");
        QTest::addColumn<bool>("isMyClass");
        QTest::addColumn<bool>("byKeyboard");
        QTest::addColumn<QString>("sent");
        // The signal name follows the owner: neither flag means the lecture screen, isCurriculum
        // means the teacher's page, and isMyClass together with isCurriculum means my courses.
        QTest::newRow("lessons, lecture screen") << true << false << false << false << "signal.ClassDetailBoard.CLOSE";
        QTest::newRow("handouts, teacher's page, Escape") << false << true << false << true
                                                          << "signal.CurriculumBoard.CLOSE";
        QTest::newRow("handouts, my courses") << false << true << true << false << "signal.MyClassBoard.CLOSE";
    }

    void closeSendsTheOwnersCloseWithItsKind()
    {
        QFETCH(bool, isVideo);
        QFETCH(bool, isCurriculum);
        QFETCH(bool, isMyClass);
        QFETCH(bool, byKeyboard);
        QFETCH(QString, sent);
        DownloadPopupView *popup = open(rows(1), isVideo, isCurriculum, isMyClass);
        if (byKeyboard)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            popup->closeButton()->click();
        QCOMPARE(m_screen->names, QStringList{sent});
        // The close payload is a bool that carries isVideo, so the owner can tell which kind of
        // dialog closed.
        QCOMPARE(m_screen->objects.first().typeId(), QMetaType::Bool);
        QCOMPARE(m_screen->objects.first().toBool(), isVideo);
        // Removing it is the owner's part, not the dialog's.
        QVERIFY(popup->isVisible());
    }

    // The keyboard starts on the first row and moves row by row, and a screen reader hears each row it
    // comes to by its title and its place; Enter taps the row.
    void theKeyboardPicksAndTapsRows()
    {
        AccessibilityRecorder::events().clear();
        DownloadPopupView *popup = open(rows(6), true);
        // QTRY_COMPARE retries, because focus may reach the list only after the dialog is shown.
        QTRY_COMPARE(QApplication::focusWidget(), popup->myTableView());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QStringList heard;
        for (const AccessibilityRecorder::Event &event : std::as_const(AccessibilityRecorder::events())) {
            if (event.type == QAccessible::Focus && event.role == QAccessible::ListItem)
                heard.append(QStringLiteral("%1 %2/%3").arg(event.name).arg(event.index + 1).arg(event.count));
        }
        // One Focus event for the first row on opening and one for each Down press, each naming
        // the row title and its 1-based place out of 6.
        QCOMPARE(heard, (QStringList{"第1讲.pdf 1/6", "第2讲.pdf 2/6", "第3讲.pdf 3/6"}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // After two Down presses the current row is index 2, so Return sends PLAY_VIDEO with the
        // record whose uuid is lesson-3.
        QCOMPARE(m_screen->names, QStringList{"signal.ClassDetailBoard.PLAY_VIDEO"});
        QCOMPARE(m_screen->objects.first().value<Record>().text("uuid"), QStringLiteral("lesson-3"));
        for (int i = 0; i < 6; ++i) {
            // Alternating Backtab and Tab six times must never let focus leave the dialog for the
            // line edit behind it.
            QTest::keyClick(QApplication::focusWidget(), i % 2 ? Qt::Key_Tab : Qt::Key_Backtab);
            QVERIFY(popup->isAncestorOf(QApplication::focusWidget()));
        }
    }

    void aTouchOnARowTapsItAndTheScreenBelowWaits()
    {
        DownloadPopupView *popup = open(rows(3), true);
        // y 75 falls in the second 50-pixel row (50 to 99), so the tap selects lesson-2.
        QTest::mouseClick(popup->myTableView()->viewport(), Qt::LeftButton, {}, QPoint(100, 75));
        QCOMPARE(m_screen->names, QStringList{"signal.ClassDetailBoard.PLAY_VIDEO"});
        QCOMPARE(m_screen->objects.first().value<Record>().text("uuid"), QStringLiteral("lesson-2"));
        m_screen->clear();
        // Outside the dialog but inside the popup: taken, and nothing happens.
        m_behind->setGeometry(0, 0, 320, 60);
        m_behind->clearFocus();
        // Point (160, 20) lies above the panel, which starts at y 127, yet inside the popup and
        // over the line edit's new 60-high strip. The popup must swallow the click.
        QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(160, 20));
        QVERIFY(!m_behind->hasFocus());
        QVERIFY(m_screen->names.isEmpty());
    }

    void handoutsOfOneTitleShareTheirFile()
    {
        // The cache file is named by title plus extension, which is the same name both rows
        // resolve to.
        QVERIFY(FileCache::instance().write(QStringLiteral("讲义.pdf"), TestDocuments::pdf()));
        DownloadPopupView *popup = open(rows(2, QStringLiteral("讲义")), false);
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(popup->cell(row)->status()->text(), QStringLiteral("已下载"));
            popup->myTableView()->selectRow(row);
        }
        // Selecting a row whose file is already cached sends OPEN_FILE with the file name instead
        // of downloading again, once for each row.
        QCOMPARE(m_screen->names, QStringList(2, "signal.ClassDetailBoard.OPEN_FILE"));
        QCOMPARE(m_screen->objects, QVariantList(2, QStringLiteral("讲义.pdf")));
    }

private:
    // Sets the records and all three flags before calling loadContent, then shows the dialog. It
    // fills the screen's 504-pixel content height at the top left. Parenting to m_screen lets
    // cleanup free it.
    DownloadPopupView *open(const RecordList &resources, bool isVideo, bool isCurriculum = false,
                            bool isMyClass = false)
    {
        auto *popup = new DownloadPopupView(m_screen);
        popup->setGeometry(0, 0, 320, 504);
        popup->setArrayData(resources);
        popup->setIsVideo(isVideo);
        popup->setIsCurriculum(isCurriculum);
        popup->setIsMyClass(isMyClass);
        popup->loadContent();
        popup->show();
        return popup;
    }

    // Constructed before each test's data is used, for the environment the views need.
    TestHome m_home;
    SignalRecorder *m_screen = nullptr;
    QLineEdit *m_behind = nullptr;
};

QTEST_MAIN(TestDownloadPopupView)
#include "tst_downloadpopupview.moc"
