/*
 * Tests FaceTable parsing, lookups and the table the application ships. Parsing keeps the file's
 * order and drops lines that are not exactly image,token with a well-formed bracket token. A
 * repeated token takes the later image in the earlier place. tokenForImage answers with the last
 * token in table order that names a picture. The shipped-table tests read resources through
 * ImageStore, with m_home as the test's home.
 */
#include "core/FaceTable.h"
#include "platform/ImageStore.h"
#include "support/TestHome.h"

#include <QTest>

// The face table: its file format, its order, and the table the application ships.
class TestFaceTable : public QObject
{
    Q_OBJECT

private slots:
    void parseKeepsFileOrderAndSkipsMalformedLines()
    {
        // Dropped: a third field, no comma, a token without brackets, and tokens with a stray ].
        // So [b], [a] and [d] survive, and c.png,[b] re-points [b].
        const FaceTable table = FaceTable::parse(QStringLiteral(
            "b.png,[b]\r\na.png,[a],more\r\nno comma\r\nx.png,not a token\r\ny.png,[two]]\r\nz.png,[]x]\r\n"
            "c.png,[b]\r\nd.png,[d]\r\n"));
        QCOMPARE(table.tokens(), (QStringList{"[b]", "[a]", "[d]"}));
        // The later of two equal tokens wins and keeps the first one's place.
        QCOMPARE(table.image("[b]"), QStringLiteral("c.png"));
        QCOMPARE(table.image("[a]"), QStringLiteral("a.png"));
        QCOMPARE(table.image("[zz]"), QString());
        QVERIFY(FaceTable::parse(QString()).isEmpty());
    }

    void reverseLookupTakesTheLastTokenInTableOrder()
    {
        FaceTable table = FaceTable::parse(QStringLiteral("f.png,[one]\r\nf.png,[two]\r\ng.png,[three]"));
        QCOMPARE(table.tokenForImage("f.png"), QStringLiteral("[two]"));
        QCOMPARE(table.tokenForImage("h.png"), QString());

        // Renaming the later token's picture hands the picture back to the earlier one.
        table.insert("[two]", "g.png");
        QCOMPARE(table.tokenForImage("f.png"), QStringLiteral("[one]"));
        QCOMPARE(table.tokenForImage("g.png"), QStringLiteral("[three]"));
        // insert reports failure for a token that is not well formed, here one missing its ].
        QVERIFY(!table.insert("[bad", "x.png"));
    }

    void tokenAtStart_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("token");
        QTest::newRow("token then text") << "[smile]hi" << "[smile]";
        QTest::newRow("bracketed but unknown") << "[zz]hi" << "";
        QTest::newRow("no closing bracket") << "[smile" << "";
        QTest::newRow("bracket inside") << "[[smile]" << "";
        // A ] 500 characters later is not taken as closing a token, so no token is found.
        QTest::newRow("closing bracket far away") << "[" + QString(500, u'x') + "]" << "";
    }

    void tokenAtStart()
    {
        QFETCH(QString, text);
        QFETCH(QString, token);
        const FaceTable table = FaceTable::parse(QStringLiteral("s.png,[smile]"));
        QCOMPARE(table.tokenAtStart(text), token);
    }

    void shippedTableNamesEveryPickerFaceOnce()
    {
        FaceTable::loadShared();
        const FaceTable &table = FaceTable::shared();
        // Exactly 60 entries, and all 60 face_N pictures appear among them, each shipped and
        // 48×48, so each entry names a different picture.
        QCOMPARE(table.size(), 60);
        QSet<QString> images;
        for (const FaceTable::Entry &entry : table.entries()) {
            QVERIFY2(FaceTable::isWellFormedToken(entry.token), qPrintable(entry.token));
            images.insert(entry.image);
        }
        for (int n = 1; n <= 60; ++n) {
            const QString image = QStringLiteral("face_%1.png").arg(n);
            QVERIFY2(images.contains(image), qPrintable(image));
            QVERIFY2(ImageStore::exists(image), qPrintable(image));
            QCOMPARE(ImageStore::naturalSize(image), QSize(48, 48));
        }
        QCOMPARE(table.image(QStringLiteral("[微笑]")), QStringLiteral("face_1.png"));
        // This picture must ship as a resource although none of the 60 table images is it.
        QVERIFY(ImageStore::exists(QStringLiteral("face_del_ico_dafeult.png")));
    }

    void shippedTableFileHasNoTrailingLineBreak()
    {
        ImageStore::registerResources();
        QFile file(FaceTable::kResource);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(!bytes.endsWith('\n'));
        // Sixty lines joined by 59 CRLF pairs, with no bare LF and no line break at the end.
        QCOMPARE(bytes.count("\r\n"), 59);
        QCOMPARE(bytes.count('\n'), 59);
    }

private:
    TestHome m_home;
};

QTEST_MAIN(TestFaceTable)
#include "tst_facetable.moc"
