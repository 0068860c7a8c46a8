#include "DemoExamBank.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

// The demo's answer cards, course statistics, test lists and wrong answers are all counted from one
// set of test records; the app shows their numbers side by side, so they must agree.
class TestExamBank : public QObject
{
    Q_OBJECT

private slots:
    void answerCardCountsItsFlags_data();
    void answerCardCountsItsFlags();
    void courseTestsAddUpToTheStatistics_data();
    void courseTestsAddUpToTheStatistics();
    void wrongAnswersFollowTheTests();
};

void TestExamBank::answerCardCountsItsFlags_data()
{
    QTest::addColumn<QString>("examRecordId");
    QTest::addColumn<int>("correct");

    QTest::newRow("a test done in full") << QStringLiteral("ds-1") << 9;
    QTest::newRow("a test with questions not done") << QStringLiteral("ds-3") << 6;
    QTest::newRow("another course's test") << QStringLiteral("la-2") << 7;
    QTest::newRow("a class test handed in") << QStringLiteral("exam-1") << 7;
    QTest::newRow("a class test not handed in") << QStringLiteral("exam-2") << 4;
}

void TestExamBank::answerCardCountsItsFlags()
{
    QFETCH(QString, examRecordId);
    QFETCH(int, correct);

    // The class test's page asks the first five questions (exam-1 got three right); the paper's other six
    // have four right.
    const DemoExamRecord record = DemoExamBank::record(examRecordId).value_or(DemoExamBank::classTest(
            examRecordId,
            examRecordId == QLatin1String("exam-1") ? std::optional(QStringList{"A", "B", "C", "ABD", ""})
                                                    : std::nullopt,
            QDateTime::currentDateTime()));
    const QJsonObject card = DemoExamBank::answerCard(record);
    const QJsonArray detail = card.value(QLatin1String("questionDetail")).toArray();
    QCOMPARE(card.value(QLatin1String("questionNum")).toInt(), DemoExamBank::kQuestionCount);
    QCOMPARE(detail.size(), DemoExamBank::kQuestionCount);
    int right = 0, done = 0;
    for (int i = 0; i < detail.size(); ++i) {
        const int flag = detail.at(i).toObject().value(QLatin1String("answerFlag")).toInt();
        right += flag == 1 ? 1 : 0;
        done += flag == 1 || flag == 0 ? 1 : 0;
        QCOMPARE(detail.at(i).toObject().value(QLatin1String("answerRecordId")).toString(),
                 QStringLiteral("ar-%1").arg(i + 1));
    }
    QCOMPARE(card.value(QLatin1String("correctNum")).toInt(), correct);
    QCOMPARE(right, correct);
    QCOMPARE(card.value(QLatin1String("completeNum")).toInt(), done);
}

void TestExamBank::courseTestsAddUpToTheStatistics_data()
{
    QTest::addColumn<QString>("courseId");
    QTest::addColumn<int>("tests");

    QTest::newRow("数据结构") << QStringLiteral("c-201") << 4;
    QTest::newRow("大学英语") << QStringLiteral("c-118") << 2;
    QTest::newRow("线性代数") << QStringLiteral("c-305") << 2;
}

void TestExamBank::courseTestsAddUpToTheStatistics()
{
    QFETCH(QString, courseId);
    QFETCH(int, tests);

    QJsonObject stats;
    for (const QJsonValue &row : DemoExamBank::courseStatistics()) {
        if (row.toObject().value(QLatin1String("courseId")).toString() == courseId)
            stats = row.toObject();
    }
    const QJsonArray list = DemoExamBank::courseTests(courseId).value();
    QCOMPARE(list.size(), tests);
    QCOMPARE(stats.value(QLatin1String("examNum")).toInt(), tests);
    int right = 0, wrong = 0;
    bool doneInFull = false;
    for (const QJsonValue &value : list) {
        const QJsonObject row = value.toObject();
        const int correct = row.value(QLatin1String("correctNum")).toInt();
        const int space = row.value(QLatin1String("spaceNum")).toInt();
        const int error = row.value(QLatin1String("errorNum")).toInt();
        QCOMPARE(correct + space + error, row.value(QLatin1String("totalNum")).toInt());
        right += correct;
        wrong += error;
        doneInFull = doneInFull || space == 0;
    }
    QVERIFY(doneInFull);
    QCOMPARE(stats.value(QLatin1String("rightNum")).toInt(), right);
    QCOMPARE(stats.value(QLatin1String("errorNum")).toInt(), wrong);
    QVERIFY(!DemoExamBank::courseTests(QStringLiteral("c-999")));
}

void TestExamBank::wrongAnswersFollowTheTests()
{
    const QJsonArray groups = DemoExamBank::wrongAnswers();
    QCOMPARE(groups.size(), 3);
    int empty = 0;
    for (const QJsonValue &group : groups) {
        const QJsonArray tests = group.toObject().value(QLatin1String("errorQuestionData")).toArray();
        empty += tests.isEmpty() ? 1 : 0;
        for (const QJsonValue &test : tests) {
            const QString id = test.toObject().value(QLatin1String("examRecordId")).toString();
            const int errors = test.toObject().value(QLatin1String("errorNum")).toInt();
            QVERIFY(errors > 0);
            QCOMPARE(DemoExamBank::record(id)->count(0), errors);
        }
    }
    QCOMPARE(empty, 1);
}

QTEST_GUILESS_MAIN(TestExamBank)
#include "tst_exambank.moc"
