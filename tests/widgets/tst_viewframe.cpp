/*
 * Runs each ViewFrame setter on a child placed at (10, 20) with size 40 × 30, then compares its
 * whole geometry. Each row therefore shows which parts of the frame a setter changes and which it
 * keeps. The setters travel through the data table as std::function values, one per row.
 */
#include "widgets/ViewFrame.h"

#include <QTest>

#include <functional>

class TestViewFrame : public QObject
{
    Q_OBJECT

private slots:
    void eachSetterKeepsTheRest_data()
    {
        QTest::addColumn<std::function<void(QWidget *)>>("set");
        QTest::addColumn<QRect>("expected");
        using namespace ViewFrame;
        // The view starts at (10, 20), 40 x 30: centre (30, 35). A centre setter keeps the other
        // centre and the size.
        QTest::newRow("setX") << std::function([](QWidget *v) { setX(v, 5); }) << QRect(5, 20, 40, 30);
        QTest::newRow("setY") << std::function([](QWidget *v) { setY(v, 64); }) << QRect(10, 64, 40, 30);
        // 320 / 7 is about 45.71 and the row expects 46, so the width is rounded to the nearest
        // integer, not truncated.
        QTest::newRow("setWidth") << std::function([](QWidget *v) { setWidth(v, 320 / 7.0); }) << QRect(10, 20, 46, 30);
        QTest::newRow("setHeight") << std::function([](QWidget *v) { setHeight(v, 50); }) << QRect(10, 20, 40, 50);
        QTest::newRow("setSize") << std::function([](QWidget *v) { setSize(v, {80, 10}); }) << QRect(10, 20, 80, 10);
        QTest::newRow("setOrigin") << std::function([](QWidget *v) { setOrigin(v, {0, 0}); }) << QRect(0, 0, 40, 30);
        // A centre x of 160 with width 40 puts the left edge at 160 − 20 = 140, and y and the size
        // stay as they were.
        QTest::newRow("setCenterX") << std::function([](QWidget *v) { setCenterX(v, 160); }) << QRect(140, 20, 40, 30);
        // A centre y of 284 with height 30 puts the top at 284 − 15 = 269.
        QTest::newRow("setCenterY") << std::function([](QWidget *v) { setCenterY(v, 284); }) << QRect(10, 269, 40, 30);
    }

    void eachSetterKeepsTheRest()
    {
        QFETCH(std::function<void(QWidget *)>, set);
        QFETCH(QRect, expected);
        QWidget parent;
        auto *view = new QWidget(&parent);
        view->setGeometry(10, 20, 40, 30);
        set(view);
        QCOMPARE(view->geometry(), expected);
    }
};

QTEST_MAIN(TestViewFrame)
#include "tst_viewframe.moc"
