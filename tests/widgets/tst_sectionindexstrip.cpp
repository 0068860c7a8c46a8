/*
 * Checks the section index strip's keyboard behaviour in a real, active window. A line edit takes
 * focus first, Tab then moves focus to the strip, and the test reads the strip's own rendering to
 * see whether the keyboard frame colour appears near its left edge. After that, Down must emit
 * sectionTouched once, with index 0. KeyboardFocus::install is called once in initTestCase, before
 * any window exists.
 */
#include "platform/KeyboardFocus.h"
#include "widgets/SectionIndexStrip.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

class TestSectionIndexStrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { KeyboardFocus::install(); }

    // Tabbed onto before any letter is chosen, the strip shows the keyboard's frame around its letters,
    // and the arrows then choose a section.
    void tabbedOntoItShowsTheKeyboardsFrame()
    {
        QWidget window;
        window.resize(320, 300);
        auto *before = new QLineEdit(&window);
        before->setGeometry(0, 0, 200, 30);
        auto *strip = new SectionIndexStrip(&window);
        strip->setGeometry(300, 40, SectionIndexStrip::kWidth, 200);
        strip->setTitles({"#", "B", "C", "L", "Z"});
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy touched(strip, &SectionIndexStrip::sectionTouched);
        // The gap above five letters of kLetterHeight centred in the strip is (height − 5 ×
        // kLetterHeight) / 2. Adding 1 probes one pixel into the letter column, and x = 1 is one
        // pixel inside the left edge.
        const QPoint edge(1, (strip->height() - SectionIndexStrip::kLetterHeight * 5) / 2 + 1);
        const auto framed = [&] {
            return strip->grab().toImage().pixelColor(edge) == QColor::fromRgb(KeyboardFocus::kFrameRgb);
        };
        // Starting on the line edit lets the strip be checked unframed first, and gives Tab a
        // known place to move from.
        before->setFocus();
        QVERIFY(!framed());

        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        QVERIFY(strip->hasFocus());
        QVERIFY(framed());
        // With no letter chosen yet, Down is expected to pick the first section.
        QTest::keyClick(strip, Qt::Key_Down);
        QCOMPARE(touched.size(), 1);
        QCOMPARE(touched.first().first().toInt(), 0);
    }
};

QTEST_MAIN(TestSectionIndexStrip)
#include "tst_sectionindexstrip.moc"
