/*
 * Tests the school chooser as the identity check shows it. Presented builds a phone window with a
 * screen and a focused line edit, fills a chooser with schools, presents it modally in a
 * ScreenStack of its own, and records every school-change notification. Tests drive it with mouse
 * clicks, keys and input-method commits. They check the sections, the index strip, the search
 * results, where the focus goes, Escape and the picks announced. schoolList() gives 27 schools in
 * five sections, twenty of them in the Z section, so the list is taller than the screen.
 */
#include "platform/KeyboardFocus.h"
#include "platform/ModalLayer.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenStack.h"
#include "support/PhoneWindow.h"
#include "support/UserPause.h"
#include "views/account/SchoolSectionModel.h"
#include "widgets/SectionIndexStrip.h"
#include "views/account/ZVRSchoolChooseViewController.h"
#include "views/account/ZVRSchoolSearchResultViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace {

using Chooser = ZVRSchoolChooseViewController;

// (MIT) sorts under M as MIT; 211大学 and École Centrale under "#"; twenty 浙江科技学院 make the
// list longer than the screen.
QList<ChineseString> schoolList()
{
    // Ids are "m" for (MIT), "1" to "6" for the named schools and "f1" to "f20" for the fillers,
    // so a pick can be traced back to its entry.
    QList<QPair<QString, QString>> entries{
        {QStringLiteral("(MIT)"), QStringLiteral("m")},         {QStringLiteral("北京大学"), QStringLiteral("1")},
        {QStringLiteral("北京电信"), QStringLiteral("2")},       {QStringLiteral("清华大学"), QStringLiteral("3")},
        {QStringLiteral("211大学"), QStringLiteral("4")},        {QStringLiteral("École Centrale"), QStringLiteral("5")},
        {QStringLiteral("浙江大学"), QStringLiteral("6")}};
    for (int i = 1; i <= 20; ++i)
        entries.append({QStringLiteral("浙江科技学院%1").arg(i), QStringLiteral("f%1").arg(i)});
    QList<ChineseString> items;
    for (const auto &[name, id] : entries)
        items.append({name, ChineseString::initialsOf(name), id});
    return items;
}

// Keeps each item's name in order, for comparison with the expected result lists.
QStringList namesOf(const QList<ChineseString> &items)
{
    QStringList names;
    for (const ChineseString &item : items)
        names.append(item.hanzi);
    return names;
}

// A phone window whose screen presents a chooser, in a stack of its own, the way the identity
// check does, from a field being typed in; it keeps every pick that is announced.
struct Presented
{
    PhoneWindow window;
    // Members are built in declaration order, so the window exists before the host and field
    // parented to it; the chooser sits in a QPointer so a test can see it deleted after dismissal.
    Screen *host = new Screen(&window);
    QLineEdit *field = new QLineEdit(host);
    QPointer<Chooser> chooser = new Chooser;
    QList<ChineseString> picks;

    explicit Presented(const QList<ChineseString> &items)
    {
        host->setGeometry(window.rect());
        host->show();
        field->setFocus();
        // The observer is tied to the window and captures this; each notification's
        // ZVRSelectSchool value is appended to picks.
        NotificationCenter::instance().addObserver(&window, Chooser::ZVRSchoolDidChangeNotification,
                                                   [this](const Notification &note) {
            picks.append(note.userInfo.value(Chooser::ZVRSelectSchool).value<ChineseString>());
        });
        chooser->setTitle(QStringLiteral("选择学校"));
        chooser->setSchoolArray(items);
        // The index titles and the sections both come from the same items, so the strip and the
        // list agree; schoolList() yields #, B, M, Q and Z.
        chooser->setSectionIndexTitlesArr(ChineseString::IndexArray(items));
        chooser->setSectionArr(ChineseString::LetterSortArray(items));
        host->presentModal(new ScreenStack(QStringLiteral("schoolChooser"), chooser), true);
        // The pause lets the presentation settle so that a test's first input is not held back.
        pauseForInput(&window);
    }

    // True while any modal layer is over the window, which is what a dismissal removes.
    bool isPresented() { return ModalLayer::topOf(&window) != nullptr; }

    void clickRow(QListView *view, const QString &text)
    {
        // Takes the first row whose display text matches exactly, and scrolls to it before
        // clicking, because rows in the Z section lie below the screen.
        const QModelIndexList found = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, text, 1,
                                                           Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(text));
        view->scrollTo(found[0]);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(found[0]).center());
    }

    void type(const QString &text)
    {
        // The search bar is clicked only when it lacks focus, so a second call adds to the text
        // already typed.
        if (!chooser->searchBar()->hasFocus())
            QTest::mouseClick(chooser->searchBar(), Qt::LeftButton);
        // Chinese text arrives from an input method as a committed string.
        const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
        if (ascii) {
            QTest::keyClicks(chooser->searchBar(), text);
            return;
        }
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(chooser->searchBar(), &commit);
    }
};

} // namespace

class TestSchoolChooser : public QObject
{
    Q_OBJECT
private slots:
    void sectionsIndexAndTitle();
    void indexStripScrollsToItsSection();
    void searchByNameOrInitials_data();
    void searchByNameOrInitials();
    void searchStartsAndEnds();
    void pickFromSectionsCarriesTheCleanedName();
    void pickFromResultsCarriesTheNameAsGiven();
    void closeDismissesWithoutAPick();
    void keyboardStaysInTheChooser();
    void lettersAreNoStops();
    void theKeyboardsRowIsInSightAfterALetterJump_data();
    void theKeyboardsRowIsInSightAfterALetterJump();
    void tabShowsWhereTheKeyboardIs_data();
    void tabShowsWhereTheKeyboardIs();
    void emptyList();
};

void TestSchoolChooser::sectionsIndexAndTitle()
{
    Presented shown(schoolList());
    QVERIFY(shown.window.isActive());
    Chooser *chooser = shown.chooser;
    QVERIFY(chooser->isVisible());
    QVERIFY(chooser->naviBar()->isVisible());
    // The stack's own bar stays hidden: the chooser shows its title in a bar of its own.
    QVERIFY(chooser->stack()->isNavBarHidden());
    QVERIFY(chooser->naviBar()->findChild<QLabel *>()->text() == QStringLiteral("选择学校"));
    QCOMPARE(chooser->closeButton()->accessibleName(), QStringLiteral("关闭"));

    // Five section titles, and the model holds 5 header rows plus 27 schools, which makes 32.
    QCOMPARE(chooser->indexStrip()->titles(), (QStringList{"#", "B", "M", "Q", "Z"}));
    QVERIFY(chooser->indexStrip()->isVisible());
    const QAbstractItemModel *model = chooser->tableView()->model();
    QCOMPARE(model->rowCount(), 5 + 27);
    QStringList firstRows;
    for (int row = 0; row < 8; ++row)
        firstRows.append(model->index(row, 0).data().toString());
    // Display text is cleaned: École Centrale loses its space and (MIT) loses its brackets, and
    // the # section lists ÉcoleCentrale before 211大学.
    QCOMPARE(firstRows, (QStringList{"#", QStringLiteral("ÉcoleCentrale"), QStringLiteral("211大学"), "B",
                                     QStringLiteral("北京大学"), QStringLiteral("北京电信"), "M", "MIT"}));
    // Header rows carry IsHeaderRole and cannot be selected.
    QVERIFY(model->index(0, 0).data(SchoolSectionModel::IsHeaderRole).toBool());
    QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsSelectable));
}

void TestSchoolChooser::indexStripScrollsToItsSection()
{
    Presented shown(schoolList());
    Chooser *chooser = shown.chooser;
    SectionIndexStrip *strip = chooser->indexStrip();
    const auto topRowText = [&] {
        return chooser->tableView()->indexAt(QPoint(1, 1)).data().toString();
    };
    QCOMPARE(topRowText(), QStringLiteral("#"));
    // The five letters sit centred in the strip, starting (height − 5 × letter height) / 2 from
    // the top. For a 400-pixel strip with 20-pixel letters that is 150, so Z, the fifth letter, is
    // clicked at 150 + 80 + 7 = 237.
    const int lettersTop = (strip->height() - 5 * SectionIndexStrip::kLetterHeight) / 2;
    QTest::mouseClick(strip, Qt::LeftButton, {},
                      QPoint(strip->width() / 2, lettersTop + 4 * SectionIndexStrip::kLetterHeight + 7));
    QCOMPARE(topRowText(), QStringLiteral("Z"));
    QTest::mouseClick(strip, Qt::LeftButton, {},
                      QPoint(strip->width() / 2, lettersTop + 1 * SectionIndexStrip::kLetterHeight + 7));
    QCOMPARE(topRowText(), QStringLiteral("B"));
}

void TestSchoolChooser::searchByNameOrInitials_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QStringList fillers;
    for (int i = 1; i <= 20; ++i)
        fillers.append(QStringLiteral("浙江科技学院%1").arg(i));
    // Lower-case initials match. A Chinese fragment matches in list order, not section order. Full
    // pinyin finds nothing, "mit" finds (MIT) under its given name, accents are ignored, and
    // upper-case initials return all twenty fillers.
    QTest::newRow("initials typed in lower case") << QStringLiteral("bjdx")
                                                  << QStringList{QStringLiteral("北京大学"), QStringLiteral("北京电信")};
    QTest::newRow("part of the Chinese name, in list order")
        << QStringLiteral("大学")
        << QStringList{QStringLiteral("北京大学"), QStringLiteral("清华大学"), QStringLiteral("211大学"),
                       QStringLiteral("浙江大学")};
    QTest::newRow("full pinyin finds nothing") << QStringLiteral("beijing") << QStringList();
    QTest::newRow("Latin name, as the list gave it") << QStringLiteral("mit") << QStringList{QStringLiteral("(MIT)")};
    QTest::newRow("accents ignored") << QStringLiteral("ecole") << QStringList{QStringLiteral("École Centrale")};
    QTest::newRow("many results") << QStringLiteral("ZJKJ") << fillers;
}

void TestSchoolChooser::searchByNameOrInitials()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    Presented shown(schoolList());
    shown.type(text);
    ZVRSchoolSearchResultViewController *results = shown.chooser->schoolSearchResult();
    QVERIFY(results && results->isVisible());
    // The results keep the typed text, and the header label states the number of matches.
    QCOMPARE(results->searchText(), text);
    QCOMPARE(namesOf(results->resultSchools()), found);
    QCOMPARE(results->tableView()->model()->rowCount(), found.size());
    QCOMPARE(results->headerLabel()->text(), QStringLiteral("共有%1个搜索结果").arg(found.size()));
}

void TestSchoolChooser::searchStartsAndEnds()
{
    Presented shown(schoolList());
    Chooser *chooser = shown.chooser;
    // Clicking the search bar starts a search: the bar is hidden, cancel and cover appear, and
    // there is no results controller until something is typed.
    QVERIFY(!chooser->coverBtn()->isVisible());
    QVERIFY(!chooser->cancelButton()->isVisible());

    QTest::mouseClick(chooser->searchBar(), Qt::LeftButton);
    QVERIFY(chooser->isSearching());
    QVERIFY(!chooser->naviBar()->isVisible());
    QVERIFY(chooser->cancelButton()->isVisible());
    QVERIFY(chooser->coverBtn()->isVisible());
    QVERIFY(!chooser->schoolSearchResult());

    shown.type(QStringLiteral("q"));
    QVERIFY(chooser->schoolSearchResult()->isVisible());
    // Erasing back to empty text hides the results but does not end the search.
    QTest::keyClick(chooser->searchBar(), Qt::Key_Backspace);
    QVERIFY(!chooser->schoolSearchResult()->isVisible());
    QVERIFY(chooser->isSearching());

    // The cover shows in the gap between the search field and the results; a touch there ends it.
    shown.type(QStringLiteral("q"));
    // The point is 7 pixels above the results' top-left corner and 100 to the right, inside the
    // gap; it is mapped into the cover's own coordinates before the click.
    const QPoint gap = chooser->schoolSearchResult()->geometry().topLeft() + QPoint(100, -7);
    QTest::mouseClick(chooser->coverBtn(), Qt::LeftButton, {}, chooser->coverBtn()->mapFrom(chooser, gap));
    QVERIFY(!chooser->isSearching());
    QVERIFY(chooser->naviBar()->isVisible());
    QVERIFY(!chooser->coverBtn()->isVisible());
    QVERIFY(!chooser->cancelButton()->isVisible());
    QVERIFY(!chooser->schoolSearchResult()->isVisible());
    QVERIFY(chooser->searchBar()->text().isEmpty());
    QVERIFY(!chooser->searchBar()->hasFocus());

    // The cancel button and the Escape key end it the same way.
    shown.type(QStringLiteral("b"));
    aimAnew();
    QTest::mouseClick(chooser->cancelButton(), Qt::LeftButton);
    QVERIFY(!chooser->isSearching());
    QVERIFY(chooser->searchBar()->text().isEmpty());
    shown.type(QStringLiteral("b"));
    aimAnew();
    QTest::keyClick(chooser->searchBar(), Qt::Key_Escape);
    QVERIFY(!chooser->isSearching());
    QVERIFY(!chooser->schoolSearchResult()->isVisible());
    // None of the three ways out of the search announces a pick.
    QVERIFY(shown.picks.isEmpty());
}

void TestSchoolChooser::pickFromSectionsCarriesTheCleanedName()
{
    Presented shown(schoolList());
    QListView *table = shown.chooser->tableView();
    // The match uses the cleaned text MIT, which is what the section list displays.
    const QModelIndexList mit = table->model()->match(table->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("MIT"));
    QVERIFY(!mit.isEmpty());
    // Chosen from the keyboard; a click that follows before the chooser is gone changes nothing.
    table->setFocus();
    table->setCurrentIndex(mit[0]);
    QTest::keyClick(table, Qt::Key_Return);
    // This click lands while the chooser is closing, and picks must stay at one.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(mit[0]).center());
    QCOMPARE(shown.picks.size(), 1);
    QCOMPARE(shown.picks[0].hanzi, QStringLiteral("MIT"));
    QCOMPARE(shown.picks[0].idStr, QStringLiteral("m"));
    QVERIFY(!shown.isPresented());
    pauseWhileHolding(&shown.window);
    // Once dismissed, the chooser is deleted and the QPointer turns null.
    QTRY_VERIFY(!shown.chooser);
}

void TestSchoolChooser::pickFromResultsCarriesTheNameAsGiven()
{
    Presented shown(schoolList());
    shown.type(QStringLiteral("MI"));
    // A pick from the search results carries (MIT) as the list gave it, unlike the cleaned name a
    // section pick carries.
    shown.clickRow(shown.chooser->schoolSearchResult()->tableView(), QStringLiteral("(MIT)"));
    QCOMPARE(shown.picks.size(), 1);
    QCOMPARE(shown.picks[0].hanzi, QStringLiteral("(MIT)"));
    QCOMPARE(shown.picks[0].idStr, QStringLiteral("m"));
    QVERIFY(!shown.isPresented());
}

void TestSchoolChooser::closeDismissesWithoutAPick()
{
    Presented shown(schoolList());
    // The close button dismisses the chooser without announcing any pick.
    QTest::mouseClick(shown.chooser->closeButton(), Qt::LeftButton);
    QVERIFY(!shown.isPresented());
    QVERIFY(shown.picks.isEmpty());
}

void TestSchoolChooser::keyboardStaysInTheChooser()
{
    Presented shown(schoolList());
    Chooser *chooser = shown.chooser;
    const auto focusInChooser = [&] { return chooser->isAncestorOf(QApplication::focusWidget()); };
    QVERIFY(focusInChooser());
    // Twelve presses in each direction must never move the focus outside the chooser; Backtab is
    // sent with Shift.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        QSet<QWidget *> visited;
        for (int press = 0; press < 12; ++press) {
            QTest::keyClick(shown.window.windowHandle(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QVERIFY2(focusInChooser(), qPrintable(QStringLiteral("press %1 left the chooser").arg(press)));
            visited.insert(QApplication::focusWidget());
        }
        // Not stuck: the search field, the list and the index at least take turns.
        QVERIFY(visited.contains(chooser->searchBar()) && visited.contains(chooser->tableView())
                && visited.contains(chooser->indexStrip()));
        // The close and cancel buttons are checked only for the Tab direction.
        if (key == Qt::Key_Tab)
            QVERIFY(visited.contains(chooser->closeButton()) && visited.contains(chooser->cancelButton()));
    }
    // No key reaches the field behind the chooser.
    QVERIFY(shown.field->text().isEmpty());

    // Escape backs out a step: out of the search (from its cancel button, reached by Tab), then out
    // of the chooser, as the close button does.
    QTest::mouseClick(chooser->searchBar(), Qt::LeftButton);
    // One Tab from the search bar lands on the cancel button.
    QTest::keyClick(shown.window.windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), chooser->cancelButton());
    QVERIFY(chooser->isSearching());
    aimAnew();
    // The first Escape ends the search but keeps the chooser, with the focus still inside it; the
    // second dismisses it and returns the focus to the field that opened it.
    QTest::keyClick(shown.window.windowHandle(), Qt::Key_Escape);
    QVERIFY(!chooser->isSearching());
    QVERIFY(shown.isPresented());
    QVERIFY(focusInChooser());
    aimAnew();
    QTest::keyClick(shown.window.windowHandle(), Qt::Key_Escape);
    QVERIFY(!shown.isPresented());
    QVERIFY(shown.picks.isEmpty());
    QCOMPARE(QApplication::focusWidget(), shown.field);
}

// Up and Down go from school to school: a letter's header is read as the list goes by, not stopped on.
void TestSchoolChooser::lettersAreNoStops()
{
    Presented shown(schoolList());
    QListView *table = shown.chooser->tableView();
    table->setFocus(Qt::TabFocusReason);
    // When the list takes the focus, its current row is the first school, not the # header.
    QStringList path{table->currentIndex().data().toString()};
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up}) {
        QTest::keyClick(table, key);
        path.append(table->currentIndex().data().toString());
    }
    // Down runs École, 211, past the B header to 北京大学 and 北京电信, then past M to MIT; Up twice comes
    // back to 北京大学, which Return then picks.
    QCOMPARE(path, (QStringList{QStringLiteral("ÉcoleCentrale"), QStringLiteral("211大学"), QStringLiteral("北京大学"),
                                QStringLiteral("北京电信"), QStringLiteral("MIT"), QStringLiteral("北京电信"),
                                QStringLiteral("北京大学")}));
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(shown.picks.size(), 1);
    QCOMPARE(shown.picks[0].hanzi, QStringLiteral("北京大学"));
}

// After a jump to Z by the index strip, by keyboard alone, the list takes the keyboard back on a
// school in sight, and Return picks it; a list scrolled to Z under the keyboard brings its row along.
void TestSchoolChooser::theKeyboardsRowIsInSightAfterALetterJump_data()
{
    QTest::addColumn<bool>("fromStrip");
    QTest::newRow("the strip, then back to the list") << true;
    QTest::newRow("the list scrolled under the keyboard") << false;
}

void TestSchoolChooser::theKeyboardsRowIsInSightAfterALetterJump()
{
    QFETCH(bool, fromStrip);
    Presented shown(schoolList());
    Chooser *chooser = shown.chooser;
    QListView *table = chooser->tableView();
    QWindow *window = shown.window.windowHandle();
    QWidget *reach = fromStrip ? static_cast<QWidget *>(chooser->indexStrip()) : table;
    // Tab is pressed at most twelve times until the strip or the list holds the focus.
    for (int press = 0; press < 12 && !reach->hasFocus(); ++press)
        QTest::keyClick(window, Qt::Key_Tab);
    QVERIFY(reach->hasFocus());
    if (fromStrip) {
        // Starting from no letter, each Down moves to the next letter, so five reach Z.
        for (int letter = 0; letter < 5; ++letter)
            QTest::keyClick(window, Qt::Key_Down);
    } else {
        QVERIFY(table->currentIndex().isValid());
        // Section 4 is the fifth section, Z.
        chooser->scrollToSection(4);
    }
    QCOMPARE(table->indexAt(QPoint(1, 1)).data().toString(), QStringLiteral("Z"));
    if (fromStrip)
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(table->hasFocus());
    const QModelIndex current = table->currentIndex();
    QVERIFY(current.isValid());
    // The current row's centre must lie inside the viewport, so the list has moved its row into
    // sight on a Z school, draws the keyboard frame, and Return picks that school.
    QVERIFY(table->viewport()->rect().contains(table->visualRect(current).center()));
    const QString school = current.data().toString();
    QVERIFY(school.startsWith(QStringLiteral("浙江")));
    QVERIFY(KeyboardFocus::showsFrame(table));
    QTest::keyClick(window, Qt::Key_Return);
    QCOMPARE(shown.picks.size(), 1);
    QCOMPARE(shown.picks[0].hanzi, school);
}

// Each stop reached by Tab draws a frame that stands out where it lies: the close button on the green
// bar, the index strip before any letter is chosen.
void TestSchoolChooser::tabShowsWhereTheKeyboardIs_data()
{
    QTest::addColumn<QString>("stop");
    QTest::addColumn<QColor>("frame");
    // On the green bar the close button's frame is white; the strip's frame uses
    // KeyboardFocus::kFrameRgb.
    QTest::newRow("close button") << "close" << QColor(Qt::white);
    QTest::newRow("index strip") << "index" << QColor::fromRgb(KeyboardFocus::kFrameRgb);
}

void TestSchoolChooser::tabShowsWhereTheKeyboardIs()
{
    QFETCH(QString, stop);
    QFETCH(QColor, frame);
    Presented shown(schoolList());
    QWidget *target = stop == u"close" ? static_cast<QWidget *>(shown.chooser->closeButton())
                                       : shown.chooser->indexStrip();
    const auto framePixels = [&] {
        const QImage image = target->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == frame;
        return count;
    };
    // The pixels of the frame colour before any focus give a baseline, since the widget may
    // already contain that colour.
    const int unfocused = framePixels();
    // The chooser may open with the focus on the stop, given by the program: Tab comes round to it.
    int press = 0;
    do
        QTest::keyClick(shown.window.windowHandle(), Qt::Key_Tab);
    while (++press < 12 && !target->hasFocus());
    QVERIFY(target->hasFocus());
    // At least two sides' worth of the frame (the strip's goes round its letters, not its whole height).
    QVERIFY2(framePixels() > unfocused + 2 * std::min(target->height(), 100),
             qPrintable(QStringLiteral("%1 → %2").arg(unfocused).arg(framePixels())));
}

void TestSchoolChooser::emptyList()
{
    // With no schools the model is empty and the strip is hidden, and a search still shows a
    // results header with 0.
    Presented shown({});
    Chooser *chooser = shown.chooser;
    QCOMPARE(chooser->tableView()->model()->rowCount(), 0);
    QVERIFY(!chooser->indexStrip()->isVisible());
    shown.type(QStringLiteral("a"));
    QCOMPARE(chooser->schoolSearchResult()->headerLabel()->text(), QStringLiteral("共有0个搜索结果"));
    // A click on the empty list picks nothing, and the chooser stays presented.
    QTest::mouseClick(chooser->tableView()->viewport(), Qt::LeftButton, {}, QPoint(100, 20));
    QVERIFY(shown.picks.isEmpty());
    QVERIFY(shown.isPresented());
}

QTEST_MAIN(TestSchoolChooser)
#include "tst_zvrschoolchooseviewcontroller.moc"
