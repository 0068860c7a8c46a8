/*
 * Table-driven check of ServiceUrl::join. Each row of the data function gives a base, a path and
 * the expected result, which the test function fetches and compares. The rows fix the rules: the
 * slashes where base and path meet become exactly one, slashes anywhere else stay as written, an
 * empty path yields the base with one trailing slash, and an empty base yields the path unchanged.
 */
#include "platform/ServiceUrl.h"

#include <QTest>

class TestServiceUrl : public QObject
{
    Q_OBJECT

private slots:
    void joinPutsExactlyOneSlash_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("joined");
        const QString want = QStringLiteral("http://h:8080/school/app/user/login.action");
        QTest::newRow("base with slash, path without") << "http://h:8080/school/" << "app/user/login.action" << want;
        QTest::newRow("base without, path with") << "http://h:8080/school" << "/app/user/login.action" << want;
        QTest::newRow("both with") << "http://h:8080/school/" << "/app/user/login.action" << want;
        QTest::newRow("neither") << "http://h:8080/school" << "app/user/login.action" << want;
        // Repeated slashes on both sides of the seam still collapse to one: "school//" and "//app"
        // give "school/app".
        QTest::newRow("doubled on both sides") << "http://h:8080/school//" << "//app/user/login.action" << want;
        QTest::newRow("host only") << "http://h:8080" << "/app/a.action" << "http://h:8080/app/a.action";
        // Only the seam is touched, so the inner "//" and the trailing slash of the path survive.
        QTest::newRow("slashes inside the path stay") << "http://h/" << "a//b/" << "http://h/a//b/";
        // A slash inside the query string is not treated as a seam.
        QTest::newRow("query stays") << "http://h/s/" << "/a.action?x=/y" << "http://h/s/a.action?x=/y";
        QTest::newRow("empty path: the base's folder") << "http://h/school" << "" << "http://h/school/";
        QTest::newRow("empty path, base with slash") << "http://h/school/" << "" << "http://h/school/";
        // No slash is added in front of the path when there is no base.
        QTest::newRow("empty base: the path as it is") << "" << "/app/a.action" << "/app/a.action";
        // Two empty inputs give an empty string, not a lone slash.
        QTest::newRow("both empty") << "" << "" << "";
    }

    void joinPutsExactlyOneSlash()
    {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, joined);
        QCOMPARE(ServiceUrl::join(base, path), joined);
    }
};

QTEST_GUILESS_MAIN(TestServiceUrl)
#include "tst_serviceurl.moc"
