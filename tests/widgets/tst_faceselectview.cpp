/*
 * Checks the face picker on a 320 by 160 strip. It lays 60 faces over three pages of 7 columns by
 * 3 rows, and the last cell of each page is a delete key tagged 0. A tap hands the owner either
 * the face's token from the shared face table or a delete. cell() finds a button by the top-left
 * corner its grid position gives, and showPage scrolls a page into view so that it gets loaded.
 * The tests cover numbering, accessible names, tap and key routing, a replaced table, a destroyed
 * owner, swiping, grid navigation and the text helper removeLastFace.
 */
#include "core/FaceTable.h"
#include "platform/SignalButton.h"
#include "support/PhoneWindow.h"
#include "support/TestHome.h"
#include "support/UserPause.h"
#include "widgets/FaceSelectView.h"
#include "widgets/PageControl.h"
#include "widgets/PagingScrollView.h"

#include <QTest>

namespace {

// Records the tokens handed over and counts deletes, as the picker's owner.
class Owner : public QObject, public FaceSelectOwner
{
public:
    void chooseFace(const QString &token) override { chosen.append(token); }
    void delFace() override { ++deletes; }
    QStringList chosen;
    int deletes = 0;
};

} // namespace

// The face panel: its pages of faces and delete keys, what a tap hands the owner, and the owners'
// rule for the delete key.
class TestFaceSelectView : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    std::unique_ptr<PhoneWindow> m_window;
    std::unique_ptr<Owner> m_owner;
    FaceSelectView *m_picker = nullptr;

    // The button whose top-left corner is at the cell, on a page that has been loaded.
    SignalButton *cell(int page, int row, int column) const
    {
        QWidget *view = m_picker->facePageCtrl()->dequeueReusablePage(page);
        if (!view)
            return nullptr;
        // Columns are 320 / 7 apart in integer arithmetic: column 3 gives 960 / 7 = 137, row 2
        // gives 80. Buttons are matched on this exact corner.
        const QPoint corner(column * 320 / 7, 40 * row);
        for (auto *button : view->findChildren<SignalButton *>()) {
            if (button->geometry().topLeft() == corner)
                return button;
        }
        return nullptr;
    }

    void showPage(int page)
    {
        // A whole page is 320 wide, so page 2 is offset 640. The controller loads neighbours as it
        // scrolls, which keeps cell() from finding nothing.
        m_picker->facePageCtrl()->scrollView()->setContentOffset(320 * page);
    }

private slots:
    void init()
    {
        // The shared table is loaded in each init before loadContent builds the buttons.
        FaceTable::loadShared();
        m_window = std::make_unique<PhoneWindow>();
        m_owner = std::make_unique<Owner>();
        // The window owns the picker, so resetting the window in cleanup deletes it.
        m_picker = new FaceSelectView(m_window.get());
        m_picker->setGeometry(0, 408, 320, 160);
        // The owner must be set before any tap, since taps are delivered to it.
        m_picker->setMainCtrl(m_owner.get());
        m_picker->loadContent();
        m_picker->show();
    }

    void cleanup()
    {
        m_window.reset();
        m_owner.reset();
    }

    void cells_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("face");   // 0: the delete key
        // Face numbers follow page * 20 + row * 7 + column + 1. For example, page 2, row 1, column
        // 3 gives 40 + 7 + 3 + 1 = 51. Column 6 of row 2 is the delete key instead.
        QTest::newRow("first face") << 0 << 0 << 0 << 1;
        QTest::newRow("last face of page 0") << 0 << 2 << 5 << 20;
        QTest::newRow("first cell of page 1") << 1 << 0 << 0 << 21;
        QTest::newRow("row 1 starts at 28") << 1 << 1 << 0 << 28;
        QTest::newRow("middle of page 2") << 2 << 1 << 3 << 51;
        QTest::newRow("last face") << 2 << 2 << 5 << 60;
        QTest::newRow("delete key of page 0") << 0 << 2 << 6 << 0;
        QTest::newRow("delete key of page 1") << 1 << 2 << 6 << 0;
        QTest::newRow("delete key of page 2") << 2 << 2 << 6 << 0;
    }

    void cells()
    {
        QFETCH(int, page);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, face);
        showPage(page);
        QCOMPARE(FaceSelectView::faceNumber(page, row, column), face);
        SignalButton *button = cell(page, row, column);
        QVERIFY(button);
        // Each cell is 45 by 45, narrower than the 45-point column pitch (320 / 7, about 45.7).
        QCOMPARE(button->size(), QSize(45, 45));
        QCOMPARE(button->tag(), face);
        QVERIFY(!button->currentImage().isNull());
        const QString token = FaceTable::shared().tokenForImage(FaceSelectView::faceImage(face));
        // A face's accessible name is its token without the first and last characters, so the
        // brackets of "[微笑]" are dropped. The delete key has a fixed name.
        QCOMPARE(button->accessibleName(), face ? token.mid(1, token.size() - 2) : QStringLiteral("删除"));
    }

    void everyPageHasTwentyFacesAndADeleteKey()
    {
        showPage(2);
        QSet<int> tags;
        for (int page = 0; page < 3; ++page) {
            const QList<SignalButton *> buttons =
                m_picker->facePageCtrl()->dequeueReusablePage(page)->findChildren<SignalButton *>();
            QCOMPARE(buttons.size(), 21);
            for (SignalButton *button : buttons)
                tags.insert(button->tag());
        }
        // Three pages of 21 buttons make 63, but the three delete keys share tag 0, leaving 61
        // distinct tags.
        QCOMPARE(tags.size(), 61);   // 1 to 60 and the delete keys' 0
        QCOMPARE(m_picker->facePageCtrl()->pageControl()->geometry(), QRect(0, 140, 320, 20));
    }

    void tapsReachTheOwner()
    {
        QTest::mouseClick(cell(0, 0, 0), Qt::LeftButton);
        // Face 1 in the loaded table maps to this token.
        QCOMPARE(m_owner->chosen, QStringList{QStringLiteral("[微笑]")});
        aimAnew();
        QTest::mouseClick(cell(0, 2, 6), Qt::LeftButton);
        QCOMPARE(m_owner->deletes, 1);
        // By keyboard as well.
        aimAnew();
        cell(0, 0, 1)->setFocus();
        // Space on a focused face chooses it just as a click does.
        QTest::keyClick(cell(0, 0, 1), Qt::Key_Space);
        QCOMPARE(m_owner->chosen.size(), 2);
    }

    void theLastTokenForAPictureWinsAndAnUnnamedFaceIsDropped()
    {
        // The table is CRLF-separated lines of picture and token. face_1.png appears twice and its
        // later token is the one sent. Face 3 has no line, so tapping it hands the owner nothing.
        FaceTable::setShared(
            FaceTable::parse(QStringLiteral("face_1.png,[甲]\r\nface_2.png,[乙]\r\nface_1.png,[丙]")));
        QTest::mouseClick(cell(0, 0, 0), Qt::LeftButton);
        QTest::mouseClick(cell(0, 0, 2), Qt::LeftButton);   // face 3: not in this table
        QCOMPARE(m_owner->chosen, QStringList{QStringLiteral("[丙]")});
    }

    void aGoneOwnerHearsNothing()
    {
        // Once the owner is destroyed, the picker's mainCtrl reads null, and taps on faces or the
        // delete key still run without it.
        m_owner.reset();
        QTest::mouseClick(cell(0, 0, 0), Qt::LeftButton);
        QTest::mouseClick(cell(0, 2, 6), Qt::LeftButton);
        QCOMPARE(m_picker->mainCtrl(), nullptr);
    }

    void swipingToTheNextPage()
    {
        SignalButton *face = cell(0, 1, 3);
        // Pressing at x 40 on a face and releasing at x -120 drags 160 points left, half of the
        // 320-point page. The strip turns to page 1, the face is not chosen, and page 2 is loaded
        // as the new neighbour.
        QTest::mousePress(face, Qt::LeftButton, {}, QPoint(40, 20));
        QTest::mouseMove(face, QPoint(20, 20));
        QTest::mouseMove(face, QPoint(-120, 20));
        QTest::mouseRelease(face, Qt::LeftButton, {}, QPoint(-120, 20));
        Clock::advance(PagingScrollView::kAnimationMs);
        QCOMPARE(m_picker->facePageCtrl()->scrollView()->contentOffset(), 320);
        QCOMPARE(m_picker->facePageCtrl()->pageControl()->currentPage(), 1);
        QVERIFY(m_owner->chosen.isEmpty());
        QVERIFY(m_picker->facePageCtrl()->dequeueReusablePage(2));
    }

    // The keys walk the cells as they are laid out: along a row, across rows, and Tab in reading order.
    void keysWalkTheGridAsItShows_data()
    {
        QTest::addColumn<QPoint>("from");   // (column, row)
        QTest::addColumn<int>("key");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("Right along the row") << QPoint(0, 0) << int(Qt::Key_Right) << QPoint(1, 0);
        QTest::newRow("Left along the row") << QPoint(3, 1) << int(Qt::Key_Left) << QPoint(2, 1);
        QTest::newRow("Down to the next row") << QPoint(0, 0) << int(Qt::Key_Down) << QPoint(0, 1);
        QTest::newRow("Up to the row above") << QPoint(3, 1) << int(Qt::Key_Up) << QPoint(3, 0);
        // Right at a row's end wraps to the next row's first cell. Down on the last row and Right
        // on the delete key leave focus where it is.
        QTest::newRow("Right at a row's end") << QPoint(6, 0) << int(Qt::Key_Right) << QPoint(0, 1);
        QTest::newRow("Down on the last row") << QPoint(2, 2) << int(Qt::Key_Down) << QPoint(2, 2);
        QTest::newRow("Right on the delete key") << QPoint(6, 2) << int(Qt::Key_Right) << QPoint(6, 2);
        QTest::newRow("Tab reads on") << QPoint(6, 0) << int(Qt::Key_Tab) << QPoint(0, 1);
    }

    void keysWalkTheGridAsItShows()
    {
        QFETCH(QPoint, from);
        QFETCH(int, key);
        QFETCH(QPoint, to);
        // Key events go to the focus widget only while the window is active.
        QVERIFY(m_window->isActive());
        cell(0, from.y(), from.x())->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), cell(0, to.y(), to.x()));
        QVERIFY(m_owner->chosen.isEmpty());
    }

    void keyboardFocusBringsItsPageIntoView()
    {
        SignalButton *face = cell(1, 0, 0);
        face->setFocus(Qt::TabFocusReason);
        Clock::advance(PagingScrollView::kAnimationMs);
        // Giving focus to a cell on page 1 scrolls it in: offset 320, dot 1.
        QCOMPARE(m_picker->facePageCtrl()->scrollView()->contentOffset(), 320);
        QCOMPARE(m_picker->facePageCtrl()->pageControl()->currentPage(), 1);
    }

    void removeLastFace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("left");
        // The rows cover a trailing token, text that does not end in one, empty and lone-bracket
        // input, and two bracketed tails, of which only the first is removed.
        QTest::newRow("face at the end") << "好[微笑]" << "好";
        QTest::newRow("two faces") << "[微笑][大笑]" << "[微笑]";
        QTest::newRow("no face at the end") << "[微笑]好" << "[微笑]好";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("lone [") << "好[" << "好[";
        QTest::newRow("short bracketed tail") << "好[a]" << "好";
        QTest::newRow("unknown bracket") << "好[zz]]" << "好[zz]]";
    }

    void removeLastFace()
    {
        QFETCH(QString, text);
        QFETCH(QString, left);
        QCOMPARE(FaceSelectView::removeLastFace(text), left);
    }
};

QTEST_MAIN(TestFaceSelectView)
#include "tst_faceselectview.moc"
