/*
 * Tests the Logging helpers that keep secrets out of the log. isSecretField decides by key name;
 * maskedReply rewrites a JSON reply with secret values as "***" at any depth and sums up anything
 * else by its size. logReply writes the masked text in its own category only once that category is
 * enabled, and addressForLog drops query, fragment and user info from an address. Output is caught
 * by captureMessage, which keeps each line with its category in g_logged.
 */
#include "platform/Logging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

class TestLogging : public QObject
{
    Q_OBJECT

private slots:
    void isSecretField_data();
    void isSecretField();
    void maskedReplyMasksAtAnyDepth();
    void maskedReplySummarisesNonJson_data();
    void maskedReplySummarisesNonJson();
    void logReplyWritesOnlyTheMaskedText();
    void addressForLogKeepsNoParameters_data();
    void addressForLogKeepsNoParameters();
};

namespace {
// Lines caught while captureMessage is installed, each led by its category name and a space.
QStringList g_logged;

void captureMessage(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    // The category comes first so the test can check which category a line was written in.
    g_logged << QString::fromLatin1(context.category) + u' ' + message;
}
}

void TestLogging::isSecretField_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("secret");

    QTest::newRow("sessionId") << "sessionId" << true;
    // Case is ignored: the upper-case name is as secret as sessionId.
    QTest::newRow("SESSIONID") << "SESSIONID" << true;
    QTest::newRow("password") << "password" << true;
    QTest::newRow("newPassword") << "newPassword" << true;
    QTest::newRow("smsCode") << "smsCode" << true;
    QTest::newRow("code") << "code" << true;
    QTest::newRow("sign") << "sign" << true;
    QTest::newRow("key") << "key" << true;
    QTest::newRow("signKey") << "signKey" << true;
    QTest::newRow("token") << "token" << true;
    QTest::newRow("accessToken") << "accessToken" << true;
    // signStatus and ERRCODE contain "sign" and "code" yet are not secret, while signKey and
    // accessToken are: these rows pin down which compound names count.
    QTest::newRow("signStatus") << "signStatus" << false;
    QTest::newRow("ERRCODE") << "ERRCODE" << false;
    QTest::newRow("ERRMSG") << "ERRMSG" << false;
    QTest::newRow("courseId") << "courseId" << false;
    QTest::newRow("STATUS") << "STATUS" << false;
    QTest::newRow("nickName") << "nickName" << false;
    QTest::newRow("id") << "id" << false;
}

void TestLogging::isSecretField()
{
    QFETCH(QString, key);
    QFETCH(bool, secret);
    QCOMPARE(Logging::isSecretField(key), secret);
}

void TestLogging::maskedReplyMasksAtAnyDepth()
{
    // Secrets sit at each depth: at the top, in a nested object, in an object inside a list, in a
    // list inside a list, and as a key whose value is itself an object.
    const QByteArray reply = R"({"STATUS":"0","ERRCODE":"0","sessionId":"S-SECRET-1",
        "result":{"id":"u1","password":"P-SECRET-2","school":{"signKey":"K-SECRET-3","schoolName":"示例"},
        "list":[{"smsCode":"C-SECRET-4","courseId":"c9"},[{"token":{"nested":"T-SECRET-5"}}],"plain"],
        "signStatus":1}})";
    const QByteArray masked = Logging::maskedReply(reply);
    for (const char *secret : {"S-SECRET-1", "P-SECRET-2", "K-SECRET-3", "C-SECRET-4", "T-SECRET-5"})
        QVERIFY2(!masked.contains(secret), masked.constData());

    // Other fields keep their values and types (signStatus stays the number 1), and token's whole
    // object is replaced by "***".
    const QJsonObject expected = QJsonDocument::fromJson(R"({"STATUS":"0","ERRCODE":"0","sessionId":"***",
        "result":{"id":"u1","password":"***","school":{"signKey":"***","schoolName":"示例"},
        "list":[{"smsCode":"***","courseId":"c9"},[{"token":"***"}],"plain"],"signStatus":1}})").object();
    // Compared as parsed objects, so key order and spacing in the masked text do not matter.
    QCOMPARE(QJsonDocument::fromJson(masked).object(), expected);

    // A reply that is a list at the top is masked the same way.
    const QByteArray list = Logging::maskedReply(R"([{"code":"123456"},{"name":"x"}])");
    QCOMPARE(QJsonDocument::fromJson(list).array(),
             QJsonDocument::fromJson(R"([{"code":"***"},{"name":"x"}])").array());
}

void TestLogging::maskedReplySummarisesNonJson_data()
{
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("html") << QByteArray("<html>sessionId=S-SECRET</html>");
    // Cut off before its closing brace, this does not parse, so it is expected to be summed up,
    // not partly masked.
    QTest::newRow("truncated json") << QByteArray(R"({"sessionId":"S-SECRET")");
    QTest::newRow("form text") << QByteArray("password=S-SECRET&id=1");
    QTest::newRow("empty") << QByteArray();
}

void TestLogging::maskedReplySummarisesNonJson()
{
    QFETCH(QByteArray, body);
    const QByteArray masked = Logging::maskedReply(body);
    QVERIFY(!masked.contains("SECRET"));
    // The summary carries the body's size: "password=S-SECRET&id=1" is 22 bytes, so "22 bytes";
    // the empty body gives "0 bytes".
    QVERIFY2(masked.contains(QByteArray::number(body.size()) + " bytes"), masked.constData());
}

void TestLogging::logReplyWritesOnlyTheMaskedText()
{
    const QByteArray body = R"({"STATUS":"0","result":{"sessionId":"S-SECRET"}})";
    g_logged.clear();
    // The previous handler is kept so it can be put back below; otherwise later tests would keep
    // logging into g_logged.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    // Made before the filter rule switches the reply category's debug output on, so this call must
    // write nothing.
    Logging::logReply(QStringLiteral("app/user/login.action"), body);
    QLoggingCategory::setFilterRules(QStringLiteral("kelvaro.net.reply.debug=true"));
    Logging::logReply(QStringLiteral("app/user/login.action"), body);
    // Clearing the rules returns categories to their default settings for later tests.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);

    // Silent until the reply category is switched on, then one masked line in that category.
    QCOMPARE(g_logged.size(), 1);
    const QString line = g_logged.constFirst();
    QVERIFY2(line.startsWith(QStringLiteral("kelvaro.net.reply ")), qPrintable(line));
    QVERIFY2(line.contains(QStringLiteral("app/user/login.action")), qPrintable(line));
    // The check expects the masked JSON written compactly, with no spaces around the colon.
    QVERIFY2(line.contains(QStringLiteral("\"sessionId\":\"***\"")), qPrintable(line));
    QVERIFY(!line.contains(QStringLiteral("S-SECRET")));
}

void TestLogging::addressForLogKeepsNoParameters_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("logged");

    // Port and path stay; everything from the question mark, sign included, is dropped.
    QTest::newRow("query") << "http://h:8080/school/app/a.action?id=1&sign=S-SECRET"
                           << "http://h:8080/school/app/a.action";
    QTest::newRow("fragment") << "https://h/page#token=S-SECRET" << "https://h/page";
    // User name and password go too, leaving scheme, host and path.
    QTest::newRow("user info") << "http://me:S-SECRET@h/x" << "http://h/x";
    QTest::newRow("plain") << "http://h/x" << "http://h/x";
}

void TestLogging::addressForLogKeepsNoParameters()
{
    QFETCH(QString, url);
    QFETCH(QString, logged);
    QCOMPARE(Logging::addressForLog(QUrl(url)), logged);
}

QTEST_GUILESS_MAIN(TestLogging)
#include "tst_logging.moc"
