/*
 * Checks SchoolPage::address. The path is appended to the signed-in school's service URL, the
 * query always starts with machineType=phone, and each value is percent-encoded so characters such
 * as space, &, +, = and # stay inside one value.
 */
#include "core/SchoolPage.h"
#include "support/TestHome.h"
#include "support/TestSession.h"

#include <QTest>

// The web pages' addresses: every value stays one value, whatever it holds.
class TestSchoolPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        TestSession::signIn(QStringLiteral("http://school.test/svc/"));
    }

    void valuesAreEncoded_data()
    {
        QTest::addColumn<QString>("recordId");
        QTest::addColumn<QString>("query");
        QTest::newRow("plain") << "E1" << "machineType=phone&examRecordId=E1&id=1024";
        // An unencoded & would split the value into a second field, so "E 1&x" must become
        // E%201%26x.
        QTest::newRow("space and ampersand") << "E 1&x" << "machineType=phone&examRecordId=E%201%26x&id=1024";
        QTest::newRow("plus and equals") << "a+b=c" << "machineType=phone&examRecordId=a%2Bb%3Dc&id=1024";
        QTest::newRow("Chinese") << "测验" << "machineType=phone&examRecordId=%E6%B5%8B%E9%AA%8C&id=1024";
        // An empty value keeps its key, with nothing after the equals sign.
        QTest::newRow("empty") << "" << "machineType=phone&examRecordId=&id=1024";
    }

    void valuesAreEncoded()
    {
        QFETCH(QString, recordId);
        QFETCH(QString, query);
        // Only examRecordId is passed, yet every expected query ends with id=1024.
        const QUrl url = SchoolPage::address("app/exam/stu_get_exam_detail.action", "examRecordId", recordId);
        QCOMPARE(url.toString(QUrl::RemoveQuery), QStringLiteral("http://school.test/svc/app/exam/stu_get_exam_detail.action"));
        QCOMPARE(url.query(QUrl::FullyEncoded), query);
    }

    void fieldsKeepTheirOrder()
    {
        // The fields are expected in the order given, after machineType, with # in a value encoded
        // as %23.
        const QUrl url = SchoolPage::address("app/exam/stu_get_exam_explain.action",
                                             {{"examRecordId", "E1"}, {"id", "1024"}, {"answerRecordId", "A#7"}});
        QCOMPARE(url.query(QUrl::FullyEncoded),
                 QStringLiteral("machineType=phone&examRecordId=E1&id=1024&answerRecordId=A%237"));
    }

private:
    TestHome m_home;
};

QTEST_MAIN(TestSchoolPage)
#include "tst_schoolpage.moc"
