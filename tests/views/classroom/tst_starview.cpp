#include "views/classroom/StarView.h"

#include <QImage>
#include <QTest>

// A lecture's score as stars: full, half and empty by the score's value; nothing for 0.
class TestStarView : public QObject
{
    Q_OBJECT

private slots:
    void starsFollowTheScore_data()
    {
        QTest::addColumn<QString>("score");
        QTest::addColumn<QString>("stars"); // y = full, h = half, - = empty; empty text: hidden
        QTest::newRow("0") << "0" << "";
        QTest::newRow("no number") << "abc" << "";
        QTest::newRow("0.5") << "0.5" << "h----";
        QTest::newRow("2.5") << "2.5" << "yyh--";
        QTest::newRow("3") << "3" << "yyy--";
        QTest::newRow("4.5") << "4.5" << "yyyyh";
        QTest::newRow("5") << "5" << "yyyyy";
        QTest::newRow("number then text") << "4分" << "yyyy-";
    }

    void starsFollowTheScore()
    {
        QFETCH(QString, score);
        QFETCH(QString, stars);
        QWidget parent;
        auto *view = new StarView(&parent);
        parent.show();
        view->loadContent(QStringLiteral("3"));
        view->loadContent(score);
        QCOMPARE(view->isVisible(), !stars.isEmpty());
        if (stars.isEmpty())
            return;
        QString shown;
        for (const QString &image : view->starImages())
            shown += image == QStringLiteral("star_y") ? u'y' : image == QStringLiteral("star_half") ? u'h' : u'-';
        QCOMPARE(shown, stars);
        QVERIFY(!view->accessibleName().isEmpty());
    }

    // What the stars draw, read from their pixels: each star's left and right halves, lit (the gold
    // of "star_y") or not. A half star lights its left half only.
    void halfStarsShowHalfLit_data()
    {
        QTest::addColumn<QString>("score");
        QTest::addColumn<QString>("drawn"); // y = full, h = left half lit, - = empty
        QTest::newRow("2.5") << "2.5" << "yyh--";
        QTest::newRow("4.5") << "4.5" << "yyyyh";
    }

    void halfStarsShowHalfLit()
    {
        QFETCH(QString, score);
        QFETCH(QString, drawn);
        QWidget parent;
        auto *view = new StarView(&parent);
        parent.show();
        view->loadContent(score);
        const QImage pixels = view->grab().toImage();
        // Golden: much more red than blue. The empty star is a light, even grey.
        const auto lit = [&pixels](int x, int y) {
            const QColor c = pixels.pixelColor(x, y);
            return c.alpha() > 200 && c.red() - c.blue() > 100;
        };
        QString shown;
        for (int i = 0; i < 5; ++i) {
            // Inside the star, at the same height, either side of its axis (x 6 of 12).
            const int left = 12 * i + 4;
            const int right = 12 * i + 7;
            const bool leftLit = lit(left, 6);
            const bool rightLit = lit(right, 6);
            QVERIFY2(pixels.pixelColor(right, 6).alpha() > 200, "the star is not drawn at all");
            shown += leftLit && rightLit ? u'y' : leftLit ? u'h' : rightLit ? u'?' : u'-';
        }
        QCOMPARE(shown, drawn);
    }
};

QTEST_MAIN(TestStarView)
#include "tst_starview.moc"
