#include "views/classroom/StarView.h"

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
};

QTEST_MAIN(TestStarView)
#include "tst_starview.moc"
