#include "core/FaceTable.h"
#include "core/FaceText.h"
#include "support/TestHome.h"
#include "widgets/MojiView.h"

#include <QAccessible>
#include <QTest>

// A chat text laid out in place: its pieces, where they go, and the size the view takes.
class TestMojiView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FaceTable::loadShared(); }

    void pieces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("empty") << "" << QStringList{""};
        QTest::newRow("plain") << "abc" << QStringList{"abc"};
        QTest::newRow("faces between text") << "ab[cd]ef[gh" << QStringList{"ab", "[cd]", "ef[gh"};
        QTest::newRow("[ without ]") << "[a" << QStringList{"[a"};
        QTest::newRow("] right before [") << "a][b]" << QStringList{"a]", "[b]"};
        QTest::newRow("] well before [") << "x]y[z]" << QStringList{"x]y", "[z]"};
        QTest::newRow("faces only") << "[a][b]" << QStringList{"[a]", "[b]"};
        QTest::newRow("] only") << "a]b" << QStringList{"a]b"};
    }

    void pieces()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        const QStringList cut = MojiView::splitContent(text);
        QCOMPARE(cut, pieces);
        QCOMPARE(cut.join(QString()), text);
    }

    void size_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSizeF>("expected");
        QTest::newRow("empty") << "" << QSizeF(0, 18);
        QTest::newRow("unknown face leaves a space") << "[zz]" << QSizeF(18, 18);
        QTest::newRow("known face") << "[微笑]" << QSizeF(18, 18);
    }

    void size()
    {
        QFETCH(QString, text);
        QFETCH(QSizeF, expected);
        MojiView view;
        view.setContent(text, 150);
        QCOMPARE(QSizeF(view.size()), expected);
        QCOMPARE(view.pos(), QPoint(0, 0));
    }

    void facesFromTheTable()
    {
        MojiView view;
        view.setContent(QStringLiteral("[微笑][zz]"), 150);
        QCOMPARE(view.placements().size(), 2);
        QCOMPARE(view.placements().at(0).image, QStringLiteral("face_1.png"));
        QCOMPARE(view.placements().at(1).image, QString());
        QCOMPARE(view.placements().at(1).rect, QRectF(18, 0, 18, 18));
    }

    // A typed line break ends the line and draws nothing; the view is as wide as its widest line.
    void aLineBreakInTheTextEndsTheLine()
    {
        MojiView view;
        view.setContent(QStringLiteral("ab\nc"), 150);
        QCOMPARE(view.placements().size(), 3);
        QCOMPARE(view.placements().at(2).rect.topLeft(), QPointF(0, 18));
        QCOMPARE(view.size(), QSize(qCeil(view.placements().at(1).rect.right()), 36));
        const MojiView::Layout alone = MojiView::layout(QStringLiteral("ab\nc"), 150);
        QCOMPARE(alone.size, view.size());
        QCOMPARE(alone.placements.size(), 3);
    }

    void aLineBreaksBeforeWhatWouldRunPastTheWidth()
    {
        // Characters of one width w and a maximum of 15 w: 15 fill the first line exactly.
        const qreal w = QFontMetricsF(FaceText::systemFont(MojiView::kFontSize)).horizontalAdvance(u'中');
        MojiView view;
        view.setContent(QString(2, u'中'), 15 * w);
        QCOMPARE(view.size(), QSize(qCeil(2 * w), 18));

        view.setContent(QString(30, u'中'), 15 * w);
        QCOMPARE(view.placements().size(), 30);   // the earlier text is gone
        QCOMPARE(view.placements().at(14).rect.topLeft(), QPointF(14 * w, 0));
        QCOMPARE(view.placements().at(15).rect.topLeft(), QPointF(0, 18));
        QCOMPARE(view.size(), QSize(qCeil(15 * w), 36));

        // Half a character more room: the 16th would stick out, so it still starts the next line,
        // and the view is as wide as the maximum.
        view.setContent(QString(16, u'中'), 15.5 * w);
        QCOMPARE(view.placements().at(15).rect.topLeft(), QPointF(0, 18));
        for (const MojiView::Placement &item : view.placements())
            QVERIFY(item.rect.right() <= 15.5 * w);
        QCOMPARE(view.size(), QSize(qCeil(15.5 * w), 36));

        // A face that would stick out goes to the next line too.
        view.setContent(QString(15, u'中') + QStringLiteral("[微笑]"), 15 * w);
        QCOMPARE(view.placements().last().rect.topLeft(), QPointF(0, 18));
        QCOMPARE(view.size(), QSize(qCeil(15 * w), 36));
    }

    void announcedAsItsText()
    {
        MojiView view;
        view.setContent(QStringLiteral("好[微笑]"), 150);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&view);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::StaticText);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("好[微笑]"));
    }

private:
    TestHome m_home;
};

QTEST_MAIN(TestMojiView)
#include "tst_mojiview.moc"
