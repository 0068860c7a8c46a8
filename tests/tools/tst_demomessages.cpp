#include "DemoMessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

// The demo's message poll hands each message out once per student, the opening ones on a student's
// first poll and then one classmate line a minute, on the demo's clock.
class TestDemoMessages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void firstPollHandsOutTheOpeningOnce();
    void minuteLinesFollowTheClock_data();
    void minuteLinesFollowTheClock();

private:
    QDateTime m_now;
    std::unique_ptr<DemoMessages> m_messages;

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
    m_now = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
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
        kinds << QStringLiteral("%1/%2").arg(message.value(QLatin1String("msgType")).toInt())
                         .arg(message.value(QLatin1String("contentType")).toInt());
        ids << message.value(QLatin1String("id")).toString();
        QCOMPARE(message.value(QLatin1String("receiveId")).toString(), QStringLiteral("10001"));
        QCOMPARE(message.value(QLatin1String("sendDate")).toString(), QStringLiteral("20261214 09:30:00"));
        QVERIFY(message.value(QLatin1String("sendUserPic")).toString().startsWith(QLatin1String("http://demo/school/")));
        QVERIFY(!message.value(QLatin1String("sendUserName")).toString().isEmpty());
    }
    // Two classmates' lines (the second a picture), the friend request, the two badge counts.
    QCOMPARE(kinds, (QStringList{"1/1", "1/2", "1/1", "2/1", "5/1", "6/1"}));
    QVERIFY(messages.at(1).toObject().value(QLatin1String("content")).toString().startsWith(QLatin1String("http://demo/school/")));
    QCOMPARE(messages.at(4).toObject().value(QLatin1String("content")).toString(), QStringLiteral("3"));
    QCOMPARE(messages.at(5).toObject().value(QLatin1String("content")).toString(), QStringLiteral("2"));

    QCOMPARE(poll(QStringLiteral("10001")).value(QLatin1String("result")).toArray().size(), 0);
    // Another student's inbox is their own, its messages ids of their own.
    const QJsonArray other = poll(QStringLiteral("10002")).value(QLatin1String("result")).toArray();
    QCOMPARE(other.size(), messages.size());
    QVERIFY(!ids.contains(other.at(0).toObject().value(QLatin1String("id")).toString()));
    QCOMPARE(other.at(0).toObject().value(QLatin1String("receiveId")).toString(), QStringLiteral("10002"));

    QCOMPARE_NE(poll(QString()).value(QLatin1String("STATUS")), QJsonValue(QStringLiteral("0")));
}

void TestDemoMessages::minuteLinesFollowTheClock_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("lines");

    QTest::newRow("within the first minute") << 59 << 0;
    QTest::newRow("a minute") << 60 << 1;
    QTest::newRow("three and a half minutes") << 210 << 3;
}

void TestDemoMessages::minuteLinesFollowTheClock()
{
    QFETCH(int, seconds);
    QFETCH(int, lines);

    poll(QStringLiteral("10001"));
    m_now = m_now.addSecs(seconds);
    const QJsonArray later = poll(QStringLiteral("10001")).value(QLatin1String("result")).toArray();
    QCOMPARE(later.size(), lines);
    for (const QJsonValue &value : later) {
        const QJsonObject line = value.toObject();
        QCOMPARE(line.value(QLatin1String("msgType")).toInt(), 1);
        QCOMPARE(line.value(QLatin1String("sendDate")).toString(), m_now.toString(QStringLiteral("yyyyMMdd HH:mm:ss")));
    }
    QCOMPARE(poll(QStringLiteral("10001")).value(QLatin1String("result")).toArray().size(), 0);
}

QTEST_GUILESS_MAIN(TestDemoMessages)
#include "tst_demomessages.moc"
