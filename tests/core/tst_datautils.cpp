/*
 * Drives DataUtils and FaceText through data-driven cases: cutting a message into text and
 * face-token segments, the line-height rule of getContentSize, the character length of emoji
 * clusters, relative and formatted time texts, and picture scaling. Every case shares m_faces, a
 * two-entry face table parsed once, so only [smile] and [cry] are known tokens. messageTime sets a
 * manual clock through Clock. cleanup restores the real clock after every test, so a fixed time
 * never leaks into the next one.
 */
#include "core/DataUtils.h"
#include "core/FaceTable.h"
#include "core/FaceText.h"
#include "platform/Clock.h"

#include <QTest>

// Cutting texts into segments, the height rule, the time texts and the picture scaling.
class TestDataUtils : public QObject
{
    Q_OBJECT

private:
    // Rows are separated by CRLF, each one image,token; any bracketed text other than these two
    // tokens is plain text to the cutter and the measurer.
    const FaceTable m_faces = FaceTable::parse(QStringLiteral("s.png,[smile]\r\nc.png,[cry]"));

    // Each segment is one known face, so the height cases measure face widths and never text.
    static QStringList faces(int count) { return QStringList(count, QStringLiteral("[smile]")); }

private slots:
    void cleanup() { Clock::useRealClock(); }

    // Expected cuts: known tokens stand alone, and in most rows a [ that does not begin a token is
    // split off on its own, while short remainders such as [ab, [zz or [[x stay whole.
    void segments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("segments");
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("plain") << "abc" << QStringList{"abc"};
        QTest::newRow("lone [ at the end") << "abc[" << QStringList{"abc", "["};
        QTest::newRow("short tail") << "[ab" << QStringList{"[ab"};
        QTest::newRow("tail of 3 unchanged") << "x[zz" << QStringList{"x", "[zz"};
        QTest::newRow("3-character bracket") << "x[a]" << QStringList{"x", "[a]"};
        QTest::newRow("token then text") << "[smile]hi" << QStringList{"[smile]", "hi"};
        QTest::newRow("[ before a token") << "a[[smile]" << QStringList{"a", "[", "[smile]"};
        QTest::newRow("unknown bracket") << "[zz]]" << QStringList{"[", "zz]]"};
        QTest::newRow("two tokens") << "[smile][smile]" << QStringList{"[smile]", "[smile]"};
        QTest::newRow("] before [") << "好]的[cry]" << QStringList{"好]的", "[cry]"};
        QTest::newRow("unclosed [ in the middle") << "我[觉得还行" << QStringList{"我", "[", "觉得还行"};
        QTest::newRow("token at the end") << "上课[smile]" << QStringList{"上课", "[smile]"};
        QTest::newRow("tail that is a token") << "ok[cry]" << QStringList{"ok", "[cry]"};
        QTest::newRow("runs of [") << "[[[[x" << QStringList{"[", "[", "[[x"};
    }

    void segments()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, segments);
        const QStringList cut = DataUtils::sharedInstance()->getMessageArray(text, m_faces);
        QCOMPARE(cut, segments);
        // Joining the segments must give back the exact text, so a cut may never drop, repeat or
        // reorder a character.
        QCOMPARE(cut.join(QString()), text);
    }

    // The static form appends to the list it is given, so the leading sender entry must stay in
    // front.
    void rangeAppendsToTheList()
    {
        QStringList list{QStringLiteral("王同学:")};
        DataUtils::getMessageRange(QStringLiteral("好[smile]"), list, m_faces);
        QCOMPARE(list, (QStringList{"王同学:", "好", "[smile]"}));
    }

    // Large inputs of 150,000 to 210,000 characters built around brackets; only the lossless join
    // is asserted for them.
    void hostileTextsAreCutWholeAndQuickly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("all [") << QString(200000, u'[');
        QTest::newRow("[ without ]") << QStringLiteral("[abc").repeated(50000);
        QTest::newRow("] everywhere") << QStringLiteral("]x[").repeated(50000);
        QTest::newRow("tokens") << QStringLiteral("[smile]").repeated(30000);
    }

    void hostileTextsAreCutWholeAndQuickly()
    {
        QFETCH(QString, text);
        const QStringList cut = DataUtils::sharedInstance()->getMessageArray(text, m_faces);
        QCOMPARE(cut.join(QString()), text);
    }

    void height_data()
    {
        QTest::addColumn<QStringList>("segments");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        // An empty list still takes one line of 24.
        QTest::newRow("empty list") << QStringList() << 198.0 << 24.0;
        // Limit 180: ten faces reach it, the 11th passes it on the same line, the 12th breaks.
        QTest::newRow("11 faces on one line") << faces(11) << 198.0 << 24.0;
        QTest::newRow("12th face breaks") << faces(12) << 198.0 << 48.0;
        QTest::newRow("20 faces") << faces(20) << 198.0 << 48.0;
        QTest::newRow("22 faces") << faces(22) << 198.0 << 48.0;
        // Worked: faces 12 to 22 fill the second line by the same count of eleven, so the 23rd
        // opens a third line of 24, giving 72.
        QTest::newRow("23rd face breaks again") << faces(23) << 198.0 << 72.0;
    }

    void height()
    {
        QFETCH(QStringList, segments);
        QFETCH(double, width);
        QFETCH(double, height);
        QCOMPARE(DataUtils::sharedInstance()->getContentSize(segments, width, m_faces), height);
    }

    void textBreaksOnceItPassesTheLimit()
    {
        // Characters of one width w: a line takes characters while the width before each is within
        // the limit, so floor(limit / w) + 1 of them.
        const qreal w = QFontMetricsF(FaceText::systemFont(DataUtils::kMeasureFontSize)).horizontalAdvance(u'中');
        const double width = 240;
        // The limit is the width less 18, so 240 gives 222; a line then holds floor(222 / w) + 1
        // characters of advance w.
        const int perLine = int((width - 18) / w) + 1;
        DataUtils *utils = DataUtils::sharedInstance();
        QCOMPARE(utils->getContentSize({QString(perLine, u'中')}, width, m_faces), 24.0);
        QCOMPARE(utils->getContentSize({QString(perLine + 1, u'中')}, width, m_faces), 48.0);
        // A face after a full line of text: it stays while the text is within the limit.
        QCOMPARE(utils->getContentSize({QString(perLine - 1, u'中'), "[smile]"}, width, m_faces), 24.0);
        // perLine characters already pass 222, so the face that follows goes to a second line.
        QCOMPARE(utils->getContentSize({QString(perLine, u'中'), "[smile]"}, width, m_faces), 48.0);
        // A token the table lacks is measured as its characters, far wider than a face.
        QCOMPARE(utils->getContentSize(faces(11), 198, m_faces), 24.0);
        // [zzzz] is not in the table, so each one is measured as six characters, and eleven of
        // them pass one line.
        QVERIFY(utils->getContentSize(QStringList(11, QStringLiteral("[zzzz]")), 198, m_faces) > 24.0);
    }

    // characterLength gives the UTF-16 units of the whole character at the index: one for a
    // basic-plane character, two for a surrogate pair, and the full cluster for skin tones,
    // keycaps, joined families and flags.
    void characterLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::newRow("Chinese") << "中文" << 1;
        QTest::newRow("letter") << "ab" << 1;
        QTest::newRow("surrogate pair") << "😀x" << 2;
        QTest::newRow("skin tone") << "👍🏽x" << 4;
        QTest::newRow("variation selector") << "☕️x" << 2;
        QTest::newRow("keycap") << "1️⃣x" << 3;
        QTest::newRow("joined family") << "👨‍👩‍👧x" << 8;
        // Two flags in a row: only the first pair of regional indicators, four units, makes the
        // character.
        QTest::newRow("flag") << "🇨🇳🇨🇳" << 4;
        QTest::newRow("combining accent") << "e\u0301x" << 2;
        // An unpaired high surrogate counts as one unit and does not join the x after it.
        QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) + "x" << 1;
    }

    void characterLength()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QCOMPARE(int(FaceText::characterLength(text, 0)), length);
    }

    // Times are yyyyMMdd HH:mm, with any seconds cut away. The gap steps from the under-a-minute
    // text to minutes, hours and then days.
    void messageTime_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("text");
        const QDate day(2026, 12, 14);
        const auto at = [&](int h, int m, int s, int days = 0) { return QDateTime(day.addDays(days), QTime(h, m, s)); };
        QTest::newRow("59 s ago") << at(9, 0, 59) << "20261214 09:00" << "刚刚";
        QTest::newRow("61 s ago") << at(9, 1, 1) << "20261214 09:00" << "1分钟前";
        // With seconds kept the gap would be 2 s; cut to 09:00, it is 61 s, so one minute.
        QTest::newRow("seconds are cut away") << at(9, 1, 1) << "20261214 09:00:59" << "1分钟前";
        QTest::newRow("59 min 59 s") << at(9, 59, 59) << "20261214 09:00" << "59分钟前";
        QTest::newRow("one hour") << at(10, 0, 0) << "20261214 09:00" << "1小时前";
        QTest::newRow("23 h 59 min") << at(8, 59, 0, 1) << "20261214 09:00" << "23小时前";
        QTest::newRow("24 h") << at(9, 0, 0, 1) << "20261214 09:00" << "1天前";
        QTest::newRow("25 h") << at(10, 0, 0, 1) << "20261214 09:00" << "1天前";
        // A time two hours after now shows the same as two hours before, so the gap is taken
        // without its sign.
        QTest::newRow("2 h ahead") << at(9, 0, 0) << "20261214 11:00" << "2小时前";
        QTest::newRow("not a time") << at(9, 0, 0) << "yesterday" << "刚刚";
        // An unreadable time falls to the under-a-minute text, but an empty one gives a null
        // string.
        QTest::newRow("empty") << at(9, 0, 0) << "" << QString();
    }

    void messageTime()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, time);
        QFETCH(QString, text);
        Clock::useManualClock(now);
        const QString shown = DataUtils::getMessageTime(time);
        QCOMPARE(shown, text);
        // QCOMPARE treats null and empty QStrings as equal, so nullness is checked on its own.
        QCOMPARE(shown.isNull(), text.isNull());
    }

    // The chat form needs seconds and gives yyyy-MM-dd HH:mm:ss; the date form needs a bare
    // yyyyMMdd that is a real date. Anything else gives a null string.
    void dateTexts_data()
    {
        QTest::addColumn<bool>("chat");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("chat time") << true << "20261214 09:05:07" << "2026-12-14 09:05:07";
        QTest::newRow("chat time without seconds") << true << "20261214 09:05" << QString();
        QTest::newRow("chat time empty") << true << "" << QString();
        QTest::newRow("date") << false << "20261214" << "2026.12.14";
        QTest::newRow("date with a time") << false << "20261214 09:05:07" << QString();
        QTest::newRow("no such date") << false << "20261332" << QString();
        QTest::newRow("date empty") << false << "" << QString();
    }

    void dateTexts()
    {
        QFETCH(bool, chat);
        QFETCH(QString, time);
        QFETCH(QString, text);
        const QString shown = chat ? DataUtils::getChatTime(time) : DataUtils::getFormatTime(time);
        QCOMPARE(shown, text);
        QCOMPARE(shown.isNull(), text.isNull());
    }

    // Scaling works in points: 200×100 pixels at ratio 2 is 100×50 points, so a factor of 0.5
    // gives 50×25 pixels at ratio 1, still filled red.
    void scaleImage()
    {
        QImage picture(200, 100, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        picture.setDevicePixelRatio(2);   // 100 x 50 points
        const QImage scaled = DataUtils::scaleImage(picture, 0.5f);
        QCOMPARE(scaled.size(), QSize(50, 25));
        QCOMPARE(scaled.devicePixelRatio(), 1.0);
        QCOMPARE(scaled.pixelColor(25, 12), QColor(Qt::red));
        // A factor of zero or below, or a null picture, gives a null image.
        QVERIFY(DataUtils::scaleImage(picture, 0).isNull());
        QVERIFY(DataUtils::scaleImage(picture, -1).isNull());
        QVERIFY(DataUtils::scaleImage(QImage(), 2).isNull());
    }
};

QTEST_MAIN(TestDataUtils)
#include "tst_datautils.moc"
