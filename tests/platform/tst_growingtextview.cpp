#include "platform/GrowingTextView.h"

#include <QScrollBar>
#include <QTest>

// The input that grows with its text: by whole lines, within its range, telling its owner first.
class TestGrowingTextView : public QObject
{
    Q_OBJECT

private slots:
    void growsByLinesWithinItsRange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("one line") << "一行" << 1;
        QTest::newRow("three lines") << "一\n二\n三" << 3;
        QTest::newRow("beyond the most") << "1\n2\n3\n4\n5\n6\n7\n8" << 4;
        QTest::newRow("a long line wraps") << QString(60, QChar(u'字')) << 4;
    }

    void growsByLinesWithinItsRange()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        GrowingTextView input;
        input.resize(200, 30);
        input.setLineRange(1, 4);
        input.setText(text);
        QCOMPARE(input.height(), input.heightForLines(lines));
        QVERIFY(input.heightForLines(2) > input.heightForLines(1));
    }

    // The owner hears the new height while the input still has its old one, and only on a change.
    void tellsTheNewHeightBeforeTakingIt()
    {
        GrowingTextView input;
        input.resize(200, 30);
        input.setLineRange(1, 6);
        QList<QPair<int, int>> heard; // (height then, height to come)
        connect(&input, &GrowingTextView::heightWillChange, this,
                [&](int height) { heard.append({input.height(), height}); });
        input.setText(QStringLiteral("一"));
        QCOMPARE(heard.size(), 0);
        input.setText(QStringLiteral("一\n二"));
        QCOMPARE(heard, (QList<QPair<int, int>>{{input.heightForLines(1), input.heightForLines(2)}}));
        input.setText(QStringLiteral("一\n三"));
        QCOMPARE(heard.size(), 1);
        input.clear();
        QCOMPARE(heard.last(), (QPair<int, int>{input.heightForLines(2), input.heightForLines(1)}));
    }

    // Up to its most lines the input shows them all, from the first: also in the app's CJK font, whose
    // laid-out lines are taller than its rounded line spacing.
    void showsAllItsLines_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("the default font") << QString();
        QTest::newRow("the app's font") << QStringLiteral("Noto Sans CJK SC");
    }

    void showsAllItsLines()
    {
        QFETCH(QString, family);
        GrowingTextView input;
        QFont font;
        if (!family.isEmpty())
            font.setFamilies({family});
        font.setPixelSize(15);
        input.setFont(font);
        input.resize(200, 30);
        input.setLineRange(1, 6);
        input.show();
        QVERIFY(QTest::qWaitForWindowExposed(&input));
        for (int line = 1; line <= 6; ++line) {
            if (line > 1)
                QTest::keyClick(&input, Qt::Key_Return);
            QTest::keyClicks(&input, QString::number(line));
            QCOMPARE(input.height(), input.heightForLines(line));
            QCOMPARE(input.verticalScrollBar()->value(), 0);
            QVERIFY(input.viewport()->rect().contains(input.cursorRect()));
        }
        QTest::keyClick(&input, Qt::Key_Return);
        QTest::keyClicks(&input, QStringLiteral("7"));
        QVERIFY(input.verticalScrollBar()->value() > 0);
        QVERIFY(input.viewport()->rect().contains(input.cursorRect()));
    }

    // A narrower input wraps its text into more lines.
    void aNewWidthWrapsAnew()
    {
        GrowingTextView input;
        input.resize(300, 30);
        input.setLineRange(1, 6);
        input.show();
        input.setText(QString(12, QChar(u'字')));
        const int wide = input.lineCount();
        input.resize(80, input.height());
        QVERIFY(input.lineCount() > wide);
        QCOMPARE(input.height(), input.heightForLines(input.lineCount()));
    }
};

QTEST_MAIN(TestGrowingTextView)
#include "tst_growingtextview.moc"
