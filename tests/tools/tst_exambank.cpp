/*
 * Checks that the demo exam bank's JSON outputs agree with each other and with the demo term, all
 * built for one fixed moment of the term. Each slot reads one output of DemoExamBank and compares
 * it with another or with the term's lectures. Answer cards are checked against their per-question
 * flags, course test lists against the course statistics, wrong-answer groups against the records
 * they name, and each record's time against its course's lectures. The two data-driven slots get
 * one call per row of their _data function, which QTest runs first.
 */
#include "DemoExamBank.h"
#include "DemoTerm.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

// The demo's answer cards, course statistics, test lists and wrong answers are all counted from one
// set of test records, taken at the lectures of the demo's term; the app shows their numbers side by
// side, so they must agree, and a class test's card is the test that was taken.
class TestExamBank : public QObject
{
    Q_OBJECT

private slots:
    void answerCardCountsItsFlags_data();
    void answerCardCountsItsFlags();
    void courseTestsAddUpToTheStatistics_data();
    void courseTestsAddUpToTheStatistics();
    void wrongAnswersFollowTheTests();
    void testsFollowTheTerm();

private:
    // A Monday morning in the term's eleventh week, 数据结构 under way.
    const DemoTerm m_term{QDateTime(QDate(2026, 12, 14), QTime(10, 30))};
};

void TestExamBank::answerCardCountsItsFlags_data()
{
    QTest::addColumn<QString>("examRecordId");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("correct");
    QTest::addColumn<QString>("name");

    // ds-3 has questions left undone, so its completeNum must come out below its questionNum,
    // while ds-1's should match it.
    QTest::newRow("a test done in full") << QStringLiteral("ds-1") << 11 << 9 << QStringLiteral("第一章 线性表 单元测验");
    QTest::newRow("a test with questions not done") << QStringLiteral("ds-3") << 11 << 6 << QStringLiteral("第二章 栈与队列 单元测验");
    QTest::newRow("another course's test") << QStringLiteral("la-2") << 11 << 7 << QStringLiteral("第二章 矩阵 测验");
    QTest::newRow("a class test handed in") << QStringLiteral("exam-1") << 5 << 3 << QStringLiteral("第6讲 随堂测验");
    // exam-2 is built with std::nullopt answers, so no question can carry flag 1 and its correct
    // count is 0.
    QTest::newRow("a second class test, not handed in") << QStringLiteral("exam-2") << 5 << 0
                                                         << QStringLiteral("第6讲 第2次随堂测验");
}

void TestExamBank::answerCardCountsItsFlags()
{
    QFETCH(QString, examRecordId);
    QFETCH(int, questions);
    QFETCH(int, correct);
    QFETCH(QString, name);

    // The class test's page asks five questions: exam-1 got three right, left the last one undone.
    const QDateTime handedIn(QDate(2026, 12, 14), QTime(10, 40));
    // value_or evaluates its argument eagerly, so classTest is built for every row, even when
    // record finds a stored test such as ds-1. The class test is used only when the lookup comes
    // back empty, which here means exam-1 and exam-2.
    const DemoExamRecord record = DemoExamBank::record(examRecordId, m_term)
                                          .value_or(DemoExamBank::classTest(
                                                  examRecordId,
                                                  examRecordId == QLatin1String("exam-1")
                                                          ? std::optional(QStringList{"A", "B", "C", "ABD", ""})
                                                          : std::nullopt,
                                                  handedIn, m_term));
    const QJsonObject card = DemoExamBank::answerCard(record);
    const QJsonArray detail = card.value(QLatin1String("questionDetail")).toArray();
    QCOMPARE(card.value(QLatin1String("examName")).toString(), name);
    QCOMPARE(card.value(QLatin1String("questionNum")).toInt(), questions);
    QCOMPARE(detail.size(), questions);
    // A flag of 1 counts as right, and a flag of 1 or 0 counts as done. Any other flag value
    // counts as neither, so completeNum must agree with this split.
    int right = 0, done = 0;
    for (int i = 0; i < detail.size(); ++i) {
        const int flag = detail.at(i).toObject().value(QLatin1String("answerFlag")).toInt();
        right += flag == 1 ? 1 : 0;
        done += flag == 1 || flag == 0 ? 1 : 0;
        // Per-question record ids must run ar-1, ar-2 and so on, in the order of questionDetail.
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

    // If courseId is missing from the statistics, stats stays empty and examNum reads 0, so the
    // comparison fails unless the row expects zero tests.
    QJsonObject stats;
    for (const QJsonValue &row : DemoExamBank::courseStatistics(m_term)) {
        if (row.toObject().value(QLatin1String("courseId")).toString() == courseId)
            stats = row.toObject();
    }
    // Calling value() on an empty optional throws std::bad_optional_access, so each row's courseId
    // must be known. An unknown id is checked separately at the end of the slot.
    const QJsonArray list = DemoExamBank::courseTests(courseId, m_term).value();
    QCOMPARE(list.size(), tests);
    QCOMPARE(stats.value(QLatin1String("examNum")).toInt(), tests);
    int right = 0, wrong = 0;
    bool doneInFull = false;
    for (const QJsonValue &value : list) {
        const QJsonObject row = value.toObject();
        const int correct = row.value(QLatin1String("correctNum")).toInt();
        const int space = row.value(QLatin1String("spaceNum")).toInt();
        const int error = row.value(QLatin1String("errorNum")).toInt();
        // For each listed test, correct, space and error counts must add up exactly to totalNum.
        QCOMPARE(correct + space + error, row.value(QLatin1String("totalNum")).toInt());
        right += correct;
        wrong += error;
        // At least one of the course's tests has to have a spaceNum of 0.
        doneInFull = doneInFull || space == 0;
    }
    QVERIFY(doneInFull);
    QCOMPARE(stats.value(QLatin1String("rightNum")).toInt(), right);
    QCOMPARE(stats.value(QLatin1String("errorNum")).toInt(), wrong);
    QVERIFY(!DemoExamBank::courseTests(QStringLiteral("c-999"), m_term));
}

void TestExamBank::wrongAnswersFollowTheTests()
{
    const QJsonArray groups = DemoExamBank::wrongAnswers(m_term);
    // There must be exactly three groups, and exactly one of them has an empty errorQuestionData
    // array.
    QCOMPARE(groups.size(), 3);
    int empty = 0;
    for (const QJsonValue &group : groups) {
        const QJsonArray tests = group.toObject().value(QLatin1String("errorQuestionData")).toArray();
        empty += tests.isEmpty() ? 1 : 0;
        for (const QJsonValue &test : tests) {
            const QString id = test.toObject().value(QLatin1String("examRecordId")).toString();
            const int errors = test.toObject().value(QLatin1String("errorNum")).toInt();
            QVERIFY(errors > 0);
            // The record is dereferenced unchecked, so every examRecordId a group lists must also
            // be found by record. Its count(0) must match the errorNum the group shows.
            QCOMPARE(DemoExamBank::record(id, m_term)->count(0), errors);
        }
    }
    QCOMPARE(empty, 1);
}

// Each listed test was taken at an earlier lecture of its course, and a course's statistics span its
// lectures.
void TestExamBank::testsFollowTheTerm()
{
    for (const DemoExamRecord &record : DemoExamBank::records(m_term)) {
        const DemoTerm::Course *course = m_term.course(record.courseId);
        QVERIFY(course);
        // The record's time must be strictly earlier than m_term.started().
        QVERIFY2(record.taken < m_term.started(), qPrintable(record.id));
        bool atALecture = false;
        for (const DemoTerm::Lecture &lecture : m_term.lecturesOf(*course))
            atALecture = atALecture || (lecture.begin <= record.taken && record.taken <= lecture.end);
        QVERIFY2(atALecture, qPrintable(record.id));
    }
    for (const QJsonValue &row : DemoExamBank::courseStatistics(m_term)) {
        const QList<DemoTerm::Lecture> lectures =
                m_term.lecturesOf(*m_term.course(row.toObject().value(QLatin1String("courseId")).toString()));
        // Dates are compared as text in yyyy.MM.dd form; the term's Monday, for example, reads
        // 2026.12.14. beginDate must be the first lecture's date and endDate the last one's.
        QCOMPARE(row.toObject().value(QLatin1String("beginDate")).toString(),
                 lectures.first().date.toString(QStringLiteral("yyyy.MM.dd")));
        QCOMPARE(row.toObject().value(QLatin1String("endDate")).toString(),
                 lectures.last().date.toString(QStringLiteral("yyyy.MM.dd")));
    }
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication without widgets. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestExamBank)
#include "tst_exambank.moc"
