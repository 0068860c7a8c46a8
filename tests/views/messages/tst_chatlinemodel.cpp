#include "core/FaceTable.h"
#include "support/TestHome.h"
#include "support/TestSession.h"
#include "views/messages/ChatLineModel.h"

#include <QTest>

namespace {

// "time|contentType|content" → a line from the partner.
ChatLine line(const QString &fields, const QString &from = QStringLiteral("77"))
{
    const QStringList parts = fields.split(u'|');
    ChatLine made;
    made.set("id", "l-" + parts.at(0));
    made.set("sendDate", "20261213 " + parts.at(0));
    made.set("contentType", parts.at(1));
    made.set("content", parts.value(2));
    made.set("sendUserId", from);
    return made;
}

} // namespace

// Row heights and time rows: what the chat lays out before it paints a line.
class TestChatLineModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(FaceTable::loadShared());
        TestSession::signIn(QStringLiteral("http://127.0.0.1:9/"), false);
    }

    // Heights as the list takes them, a time row (+30) on the first line and on each line 300 s or
    // more from the one before.
    void heightsAndTimeRows_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<int>>("heights");
        QTest::addColumn<QList<bool>>("timeRows");
        QTest::newRow("299 s apart share a time row")
            << QStringList{"10:00:00|1|a", "10:04:59|1|b"} << QList<int>{100, 70} << QList<bool>{true, false};
        QTest::newRow("300 s apart get one each")
            << QStringList{"10:00:00|1|a", "10:05:00|1|b"} << QList<int>{100, 100} << QList<bool>{true, true};
        QTest::newRow("300 s back in time counts too")
            << QStringList{"10:05:00|1|a", "10:00:00|1|b"} << QList<int>{100, 100} << QList<bool>{true, true};
        QTest::newRow("a five-line text: its height + 40")
            << QStringList{"10:00:00|1|a", QStringLiteral("10:00:01|1|一\n二\n三\n四\n五")} << QList<int>{100, 130}
            << QList<bool>{true, false};
        QTest::newRow("faces count as text")
            << QStringList{QStringLiteral("10:00:00|1|[微笑]")} << QList<int>{100} << QList<bool>{true};
        QTest::newRow("a picture") << QStringList{"10:00:00|1|a", "10:00:02|2|http://pics/p.png"}
                                   << QList<int>{100, 115} << QList<bool>{true, false};
        QTest::newRow("a notice") << QStringList{"10:00:00|3|notice", "10:00:03|3|notice"} << QList<int>{55, 25}
                                  << QList<bool>{true, false};
        QTest::newRow("a type the chat does not draw")
            << QStringList{"10:00:00|7|x", "10:00:01|7|x"} << QList<int>{30, 0} << QList<bool>{true, false};
        QTest::newRow("a time that does not read gives no gap")
            << QStringList{"10:00:00|1|a", "soon|1|b"} << QList<int>{100, 70} << QList<bool>{true, false};
    }

    void heightsAndTimeRows()
    {
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, heights);
        QFETCH(QList<bool>, timeRows);
        QList<ChatLine> records;
        for (const QString &fields : lines)
            records.append(line(fields));

        ChatLineModel loaded;
        loaded.setLines(records);
        // Lines added one by one (the ones just sent) come out the same.
        ChatLineModel appended;
        for (const ChatLine &record : records)
            appended.appendLine(record);
        for (const ChatLineModel *model : {&loaded, &appended}) {
            QList<int> gotHeights;
            QList<bool> gotTimeRows;
            for (const ChatRow &row : model->rows()) {
                gotHeights.append(row.height);
                gotTimeRows.append(row.showTime);
            }
            QCOMPARE(gotHeights, heights);
            QCOMPARE(gotTimeRows, timeRows);
        }
        QCOMPARE(loaded.data(loaded.index(0), Qt::SizeHintRole).toSize().height(), heights.first());
    }

    // A long text breaks at 150 points: its height follows its lines.
    void aLongTextGrowsWithItsLines()
    {
        ChatLineModel model;
        model.setLines({line(QStringLiteral("10:00:00|1|") + QString(60, u'字'))});
        const ChatRow &row = model.row(0);
        QVERIFY(row.text.size.height() >= 4 * MojiView::kLinePitch);
        QCOMPARE(row.text.size.width(), ChatLineModel::kTextMaxWidth);
        QCOMPARE(row.height, row.text.size.height() + 40 + 30);
    }

    // A text is laid out once: reloads take its layout by id, and only a new line, or an id that
    // comes back with another text, is laid out again.
    void aTextIsLaidOutOnce()
    {
        ChatLineModel model;
        const ChatLine big = line(QStringLiteral("10:00:00|1|") + QString(20000, u'字'));
        QList<ChatLine> lines{big, line(QStringLiteral("10:00:05|1|short")), line(QStringLiteral("10:00:09|2|http://p/1.png"))};
        model.setLines(lines);
        QCOMPARE(model.layoutsMade(), 2);
        const int height = model.row(0).height;

        model.setLines(lines);
        QCOMPARE(model.layoutsMade(), 2);
        QCOMPARE(model.row(0).height, height);

        lines.append(line(QStringLiteral("10:00:20|1|new")));
        model.setLines(lines);
        QCOMPARE(model.layoutsMade(), 3);
        ChatLine changed = line(QStringLiteral("10:00:05|1|another text"));
        lines[1] = changed;
        model.setLines(lines);
        QCOMPARE(model.layoutsMade(), 4);
        QCOMPARE(model.row(1).text.placements.size(), QStringLiteral("another text").size());
    }

    // Mine or the partner's: the ids compare as numbers.
    void mineComparesIdsAsNumbers_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<bool>("mine");
        QTest::newRow("same text") << "1024" << true;
        QTest::newRow("leading zero") << "01024" << true;
        QTest::newRow("partner") << "77" << false;
        QTest::newRow("empty") << "" << false;
    }

    void mineComparesIdsAsNumbers()
    {
        QFETCH(QString, sender);
        QFETCH(bool, mine);
        ChatLineModel model;
        model.setLines({line(QStringLiteral("10:00:00|1|a"), sender)});
        QCOMPARE(model.row(0).mine, mine);
    }

private:
    TestHome m_home;
};

QTEST_MAIN(TestChatLineModel)
#include "tst_chatlinemodel.moc"
