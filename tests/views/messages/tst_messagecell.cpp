/*
 * Drives MessageCell with conversation rows shaped as the store returns them, then checks each
 * label it fills: the unread badge, the content line, the relative time, the name and the sized
 * avatar URL. A manual clock is installed for the whole case so that relative times come out
 * fixed. Every test builds its input with row(), hands it over with setDictMessage and only then
 * calls load. A reused cell gets a second such pair of calls.
 */
#include "platform/Clock.h"
#include "platform/RemoteImageView.h"
#include "platform/TextLabel.h"
#include "views/messages/MessageCell.h"

#include <QTest>

namespace {

// Only the unread count, the content type and the send date vary between rows. Every value is set
// as text, so a count that is empty or not a number reaches the cell unchanged.
ConversationRow row(const QString &unread, const QString &contentType, const QString &date)
{
    // As the store reads it back: every value text, the content type under msgContentType.
    ConversationRow made;
    made.set("friendName", QStringLiteral("小红"));
    made.set("newMessage", QStringLiteral("http://pics/p.png"));
    made.set("msgContentType", contentType);
    made.set("unReadCount", unread);
    made.set("sendDate", date);
    made.set("sendPic", QStringLiteral("http://pics/77.png"));
    made.set("msgType", "1");
    return made;
}

} // namespace

// A conversation row: when the unread badge shows, the content line of a picture, the relative time.
class TestMessageCell : public QObject
{
    Q_OBJECT

private slots:
    // The time column of aRow_data is measured from this instant, so each row's expected label
    // depends on it.
    void initTestCase() { Clock::useManualClock(QDateTime(QDate(2026, 12, 13), QTime(10, 30))); }
    void cleanupTestCase() { Clock::useRealClock(); }

    void aRow_data()
    {
        QTest::addColumn<QString>("unread");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("badge");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("time");
        const QString url = QStringLiteral("http://pics/p.png");
        // A send five minutes before the pinned clock gives the minutes label. Two hours before
        // gives the hours label, two days before gives the days label, and the same minute gives
        // the just-now label.
        QTest::newRow("three unread text") << "3" << "1" << "20261213 10:25:00" << true << url << "5分钟前";
        QTest::newRow("none unread") << "0" << "1" << "20261213 08:30:00" << false << url << "2小时前";
        // An empty or non-numeric count hides the badge, the same way "0" does.
        QTest::newRow("no count") << "" << "1" << "20261211 10:30:00" << false << url << "2天前";
        QTest::newRow("not a number") << "x" << "1" << "20261213 10:30:00" << false << url << "刚刚";
        // Content type "2" replaces the message text with the picture placeholder, while type "3"
        // keeps the text. An empty send date leaves the time label empty.
        QTest::newRow("a picture") << "1" << "2" << "" << true << "[图片]" << "";
        QTest::newRow("a notice line") << "0" << "3" << "" << false << url << "";
    }

    void aRow()
    {
        QFETCH(QString, unread);
        QFETCH(QString, contentType);
        QFETCH(QString, date);
        QFETCH(bool, badge);
        QFETCH(QString, content);
        QFETCH(QString, time);
        MessageCell cell;
        cell.setDictMessage(row(unread, contentType, date));
        cell.load();
        QCOMPARE(cell.badge()->isVisibleTo(&cell), badge);
        // The badge text is compared only when the badge shows.
        if (badge)
            QCOMPARE(cell.badge()->text(), unread);
        QCOMPARE(cell.content()->text(), content);
        QCOMPARE(cell.time()->text(), time);
        QCOMPARE(cell.name()->text(), QStringLiteral("小红"));
        // The avatar URL is sendPic with a size suffix appended.
        QCOMPARE(cell.avatar()->imageUrl(), QUrl(QStringLiteral("http://pics/77.png_z100x100")));
    }

    // A message of a megabyte: only what its one line could show reaches the label, never half a
    // character.
    void aLongMessageIsCutBeforeItsLine()
    {
        MessageCell cell;
        ConversationRow longest = row("1", "1", "");
        // 199 wide characters come first, then an emoji stored as a UTF-16 surrogate pair, then a
        // megabyte of text. The expected text stops at the 199 characters, so the cut falls before
        // the pair rather than inside it.
        longest.set("newMessage", QString(199, u'字') + QStringLiteral("😀") + QString(1024 * 1024, u'a'));
        cell.setDictMessage(longest);
        cell.load();
        QCOMPARE(cell.content()->text(), QString(199, u'字'));
    }

    // Rows are reused: what one conversation showed must not stay for the next.
    void aReusedRowForgetsTheLastOne()
    {
        MessageCell cell;
        // This first load shows the badge, the picture placeholder, a time and an avatar. The next
        // row must clear every one of them, and its empty sendPic must give an empty URL.
        cell.setDictMessage(row("4", "2", "20261213 10:00:00"));
        cell.load();
        ConversationRow next = row("0", "1", "");
        next.set("sendPic", "");
        cell.setDictMessage(next);
        cell.load();
        QVERIFY(!cell.badge()->isVisibleTo(&cell));
        QCOMPARE(cell.content()->text(), QStringLiteral("http://pics/p.png"));
        QVERIFY(cell.time()->text().isEmpty());
        QVERIFY(cell.avatar()->imageUrl().isEmpty());
    }
};

QTEST_MAIN(TestMessageCell)
#include "tst_messagecell.moc"
