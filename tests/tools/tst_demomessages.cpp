/*
 * Checks DemoMessages by calling it directly with RecordedRequest values and reading the FakeReply
 * bodies as JSON, with no network between. Each test gets a new instance built with a function
 * that puts a fixed prefix before a path and a clock that returns m_now, so a test moves the
 * demo's time by assigning m_now. poll gives a student's pending messages, send takes a line or
 * picture and answers with the stored message, and sentPicture serves uploaded pictures back by
 * the query of their link. Ids, receivers and send dates are compared against the clock.
 */
#include "DemoMessages.h"
#include "support/TestPictures.h"

#include <QJsonArray>
#include <QUrlQuery>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

// The demo's message poll hands each message out once per student, the opening ones on a student's
// first poll, then a classmate's answer to each line the student writes and, unasked, at most one
// classmate line a quarter of an hour, on the demo's clock.
class TestDemoMessages : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and is also called by aReturningProfileGetsOnlyNewLines to start the
    // demo afresh.
    void init();
    void firstPollHandsOutTheOpeningOnce();
    void classmateLinesComeAQuarterHourApart_data();
    void classmateLinesComeAQuarterHourApart();
    void aReturningProfileGetsOnlyNewLines();
    void aClassmateAnswersWhatTheStudentWrote_data();
    void aClassmateAnswersWhatTheStudentWrote();
    void sentPicturesAreServedBack_data();
    void sentPicturesAreServedBack();

private:
    // Read by the demo through the clock function on each call, never copied, so later assignments
    // take effect.
    QDateTime m_now;
    std::unique_ptr<DemoMessages> m_messages;

    // An empty student leaves the form without an id, which lets the tests check that such a poll
    // is refused.
    QJsonObject poll(const QString &student)
    {
        RecordedRequest request;
        request.method = "POST";
        if (!student.isEmpty())
            request.form = {{QStringLiteral("id"), student}};
        return QJsonDocument::fromJson(m_messages->poll(request).body).object();
    }
};

void TestDemoMessages::init()
{
    // A fixed start makes every send date predictable and ties the message ids checked later to
    // this moment.
    m_now = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
    // Picture links come out as the prefix plus a path; the second function captures this and
    // returns whatever m_now holds at the time of the call.
    m_messages = std::make_unique<DemoMessages>(
            [](const QString &path) { return QStringLiteral("http://demo/school/") + path; }, [this] { return m_now; });
}

void TestDemoMessages::firstPollHandsOutTheOpeningOnce()
{
    const QJsonObject first = poll(QStringLiteral("10001"));
    QCOMPARE(first.value(QLatin1String("STATUS")), QJsonValue(QStringLiteral("0")));
    const QJsonArray messages = first.value(QLatin1String("result")).toArray();
    QStringList kinds, ids;
    for (const QJsonValue &value : messages) {
        const QJsonObject message = value.toObject();
        // Each message is reduced to "msgType/contentType", so the opening set is compared as one
        // ordered list.
        kinds << QStringLiteral("%1/%2").arg(message.value(QLatin1String("msgType")).toInt())
                         .arg(message.value(QLatin1String("contentType")).toInt());
        ids << message.value(QLatin1String("id")).toString();
        QCOMPARE(message.value(QLatin1String("receiveId")).toString(), QStringLiteral("10001"));
        // Every opening message carries the time of the poll that hands it out.
        QCOMPARE(message.value(QLatin1String("sendDate")).toString(), QStringLiteral("20261214 09:30:00"));
        QVERIFY(message.value(QLatin1String("sendUserPic")).toString().startsWith(QLatin1String("http://demo/school/")));
        QVERIFY(!message.value(QLatin1String("sendUserName")).toString().isEmpty());
    }
    // Two classmates' lines (the second a picture), the friend request, the two badge counts.
    QCOMPARE(kinds, (QStringList{"1/1", "1/2", "1/1", "2/1", "5/1", "6/1"}));
    // The picture line's content is a link under the same prefix, not text.
    QVERIFY(messages.at(1).toObject().value(QLatin1String("content")).toString().startsWith(QLatin1String("http://demo/school/")));
    // The badge counts travel as strings in content.
    QCOMPARE(messages.at(4).toObject().value(QLatin1String("content")).toString(), QStringLiteral("3"));
    QCOMPARE(messages.at(5).toObject().value(QLatin1String("content")).toString(), QStringLiteral("2"));

    // A second poll at the same moment is empty: each message goes out only once.
    QCOMPARE(poll(QStringLiteral("10001")).value(QLatin1String("result")).toArray().size(), 0);
    // Another student's inbox is their own, its messages ids of their own.
    const QJsonArray other = poll(QStringLiteral("10002")).value(QLatin1String("result")).toArray();
    QCOMPARE(other.size(), messages.size());
    // Ids differ between students, so one student's messages never take another's ids.
    QVERIFY(!ids.contains(other.at(0).toObject().value(QLatin1String("id")).toString()));
    QCOMPARE(other.at(0).toObject().value(QLatin1String("receiveId")).toString(), QStringLiteral("10002"));

    // Without an id the poll is refused with a status other than "0".
    QCOMPARE_NE(poll(QString()).value(QLatin1String("STATUS")), QJsonValue(QStringLiteral("0")));
}

void TestDemoMessages::classmateLinesComeAQuarterHourApart_data()
{
    QTest::addColumn<int>("pollEvery");
    QTest::addColumn<int>("forSecs");
    QTest::addColumn<int>("lines");

    constexpr int interval = DemoMessages::kLineIntervalSecs;
    // Polling every 20 seconds up to one second short of the interval yields no line.
    QTest::newRow("polled through the first quarter hour") << 20 << interval - 1 << 0;
    QTest::newRow("a quarter hour") << interval << interval << 1;
    // Polls every 20 seconds over four intervals yield one line per interval, four in all.
    QTest::newRow("polled every 20 seconds for an hour") << 20 << 4 * interval << 4;
    // The lines the app missed while it was away are not made up for.
    QTest::newRow("an hour without a poll") << 4 * interval << 4 * interval << 1;
}

void TestDemoMessages::classmateLinesComeAQuarterHourApart()
{
    QFETCH(int, pollEvery);
    QFETCH(int, forSecs);
    QFETCH(int, lines);

    // The first poll takes the opening messages, so the loop counts only classmate lines, measured
    // from this moment.
    poll(QStringLiteral("10001"));
    QDateTime previous = m_now;
    int delivered = 0;
    // Polls run at pollEvery, 2·pollEvery and so on up to forSecs inclusive; with both set to four
    // intervals there is one poll and one line.
    for (int elapsed = pollEvery; elapsed <= forSecs; elapsed += pollEvery) {
        m_now = m_now.addSecs(pollEvery);
        for (const QJsonValue &value : poll(QStringLiteral("10001")).value(QLatin1String("result")).toArray()) {
            const QJsonObject line = value.toObject();
            QCOMPARE(line.value(QLatin1String("msgType")).toInt(), 1);
            // A line is dated at the poll that hands it out, not at the moment it fell due.
            QCOMPARE(line.value(QLatin1String("sendDate")).toString(), m_now.toString(QStringLiteral("yyyyMMdd HH:mm:ss")));
            QVERIFY(previous.secsTo(m_now) >= DemoMessages::kLineIntervalSecs);
            previous = m_now;
            ++delivered;
        }
    }
    QCOMPARE(delivered, lines);
    // An immediate repeat poll at the same moment finds nothing left.
    QCOMPARE(poll(QStringLiteral("10001")).value(QLatin1String("result")).toArray().size(), 0);
}

// A profile started again keeps the opening messages it had: the demo, which starts afresh, hands out
// only the lines that fall due, with ids no earlier run used.
void TestDemoMessages::aReturningProfileGetsOnlyNewLines()
{
    const QString earlierId = poll(QStringLiteral("10001")).value(QLatin1String("result")).toArray().first()
                                      .toObject().value(QLatin1String("id")).toString();
    // A new demo starts with m_now back at the start, as an app restarted on the same profile.
    init();
    // Set before the first poll, so the opening messages are not handed out a second time.
    m_messages->setReturning(true);
    QCOMPARE(poll(QStringLiteral("10001")).value(QLatin1String("result")).toArray().size(), 0);
    m_now = m_now.addSecs(DemoMessages::kLineIntervalSecs);
    const QJsonArray later = poll(QStringLiteral("10001")).value(QLatin1String("result")).toArray();
    QCOMPARE(later.size(), 1);
    const QString id = later.first().toObject().value(QLatin1String("id")).toString();
    QVERIFY2(id.startsWith(QLatin1String("msg-")) && id != earlierId, qPrintable(id));
    // The id is built from the run's start in epoch seconds and a count from 1.
    QCOMPARE(id, QStringLiteral("msg-%1-1").arg(QDateTime(QDate(2026, 12, 14), QTime(9, 30)).toSecsSinceEpoch()));
}

void TestDemoMessages::aClassmateAnswersWhatTheStudentWrote_data()
{
    QTest::addColumn<int>("pollLateSecs");
    QTest::addColumn<int>("writesAgainAfterSecs");
    QTest::newRow("polled when due") << 0 << -1;
    QTest::newRow("polled five minutes late") << 300 << -1;
    QTest::newRow("the student writes again before it is due") << 0 << 60;
}

// A line the student sends comes back as its message; the classmate's answer comes through the poll a
// minute or two later, and the poll never hands the student's own line back. The answer carries the
// time it is handed out, so that a chat sorted by time shows it after every line written before it.
void TestDemoMessages::aClassmateAnswersWhatTheStudentWrote()
{
    QFETCH(int, pollLateSecs);
    QFETCH(int, writesAgainAfterSecs);
    const QDateTime started = m_now;
    // The opening messages are taken first, so later polls can only carry the answer.
    poll(QStringLiteral("10001"));
    RecordedRequest request;
    // talkContent is the last field; the later changes of text rely on that and replace it through
    // last().
    request.form = {{QStringLiteral("id"), QStringLiteral("10001")}, {QStringLiteral("bisId"), QStringLiteral("10013")},
                    {QStringLiteral("bisType"), QStringLiteral("1")}, {QStringLiteral("talkType"), QStringLiteral("1")},
                    {QStringLiteral("talkContent"), QStringLiteral("好啊[微笑]")}};
    const QJsonObject sent = QJsonDocument::fromJson(m_messages->send(request).body).object();
    QCOMPARE(sent.value(QLatin1String("STATUS")), QJsonValue(QStringLiteral("0")));
    const QJsonObject line = sent.value(QLatin1String("result")).toObject();
    QCOMPARE(line.value(QLatin1String("content")).toString(), QStringLiteral("好啊[微笑]"));
    QCOMPARE(line.value(QLatin1String("sendUserId")).toString(), QStringLiteral("10001"));
    // The stored line's receiver is the bisId of the request.
    QCOMPARE(line.value(QLatin1String("receiveId")).toString(), QStringLiteral("10013"));

    QString lastWritten = line.value(QLatin1String("sendDate")).toString();
    if (writesAgainAfterSecs >= 0) {
        // With the row of 60 seconds a second line is written before the answer falls due.
        m_now = started.addSecs(writesAgainAfterSecs);
        request.form.last().second = QStringLiteral("还在吗");
        lastWritten = QJsonDocument::fromJson(m_messages->send(request).body).object().value(QLatin1String("result"))
                              .toObject().value(QLatin1String("sendDate")).toString();
    }

    // The answer delay is counted from the first line: one second early, nothing comes.
    m_now = started.addSecs(DemoMessages::kAnswerDelaySecs - 1);
    QCOMPARE(poll(QStringLiteral("10001")).value(QLatin1String("result")).toArray().size(), 0);
    m_now = started.addSecs(DemoMessages::kAnswerDelaySecs + pollLateSecs);
    const QJsonArray answers = poll(QStringLiteral("10001")).value(QLatin1String("result")).toArray();
    // Even after two lines from the student, the poll at the delay carries a single answer.
    QCOMPARE(answers.size(), 1);
    const QJsonObject answer = answers.at(0).toObject();
    QCOMPARE(answer.value(QLatin1String("sendUserId")).toString(), QStringLiteral("10013"));
    QCOMPARE(answer.value(QLatin1String("receiveId")).toString(), QStringLiteral("10001"));
    // The answer is dated at the poll, so a poll 300 seconds late dates it 300 seconds later.
    QCOMPARE(answer.value(QLatin1String("sendDate")).toString(), m_now.toString(QStringLiteral("yyyyMMdd HH:mm:ss")));
    // The fixed-width date format makes string order follow time order, so this compares moments.
    QVERIFY2(answer.value(QLatin1String("sendDate")).toString() > lastWritten, qPrintable(lastWritten));

    // An empty line is refused.
    request.form.last().second = QStringLiteral("  ");
    // A line of only spaces is refused.
    QCOMPARE_NE(QJsonDocument::fromJson(m_messages->send(request).body).object().value(QLatin1String("STATUS")),
                QJsonValue(QStringLiteral("0")));
}

void TestDemoMessages::sentPicturesAreServedBack_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("a picture") << TestPictures::encoded(Qt::blue, QSize(8, 6), "PNG") << true;
    QTest::newRow("not a picture") << QByteArray("not an image") << false;
}

void TestDemoMessages::sentPicturesAreServedBack()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    RecordedRequest request;
    // talkType "2" sends a picture, so the request has no talkContent and carries the file
    // instead.
    request.form = {{QStringLiteral("id"), QStringLiteral("10001")}, {QStringLiteral("bisId"), QStringLiteral("20001")},
                    {QStringLiteral("bisType"), QStringLiteral("1")}, {QStringLiteral("talkType"), QStringLiteral("2")}};
    UploadedFile file;
    file.fieldName = QStringLiteral("file");
    file.bytes = bytes;
    request.files.append(file);
    const QJsonObject sent = QJsonDocument::fromJson(m_messages->send(request).body).object();
    // Bytes that do not decode as a picture are refused.
    QCOMPARE(sent.value(QLatin1String("STATUS")) == QJsonValue(QStringLiteral("0")), accepted);
    if (!accepted)
        return;
    const QUrl url(sent.value(QLatin1String("result")).toObject().value(QLatin1String("content")).toString());
    // The same link is fetched as given and with the suffix added to its query; both must serve
    // the uploaded bytes unchanged.
    for (const QString &suffix : {QString(), QStringLiteral("_z100x100")}) {
        RecordedRequest fetch;
        fetch.query = QUrlQuery(url.query() + suffix);
        const FakeReply served = m_messages->sentPicture(fetch);
        QCOMPARE(served.status, 200);
        QCOMPARE(served.body, bytes);
    }
    RecordedRequest missing;
    missing.query = QUrlQuery(QStringLiteral("id=99"));
    // An id no upload received gets a 404.
    QCOMPARE(m_messages->sentPicture(missing).status, 404);
}

QTEST_GUILESS_MAIN(TestDemoMessages)
#include "tst_demomessages.moc"
