/*
 * Checks the test fakes by driving them the way the other tests do. Before each test, init starts
 * a fresh FakeHttpServer on its own port and makes a network manager; cleanup deletes both. A test
 * first sets a path's answer with setReply, enqueueReply, setHandler or setFallback. It then sends
 * a real request through Qt's network stack or a raw TCP socket, waits for it to finish, and
 * compares what the fake recorded with what the client got. Range answers are checked on FakeReply
 * values alone. The socket tests start their own FakeSocketServer and check pushed frames, pushes
 * to every client and received bytes and lines.
 */
#include "FakeHttpServer.h"
#include "FakeSocketServer.h"

#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>

using Fields = QList<QPair<QString, QString>>;

// The fakes are what every other test trusts to report what the client sent and to answer as told, so
// these tests look only where a fake could misreport or misbehave.
class TestFakeServers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void urlEncodedFieldsKeepOrderAndDecoding_data();
    void urlEncodedFieldsKeepOrderAndDecoding();
    void queryAndHeadersAreReadable();
    void multipartSplitsTextFieldsFromFiles();
    void oneShotRepliesComeBeforeSteadyOnes();
    void handlerAndFallbackAnswer();
    void keepAliveConnectionServesSeveralRequests();
    void delayedReplyLeavesOthersRunning();
    void delayedReplySurvivesClientLeaving();
    void brokenAndRawAnswersReachTheClient_data();
    void brokenAndRawAnswersReachTheClient();
    void mediaAnswersRanges_data();
    void mediaAnswersRanges();
    void socketFramesAndReceivedLines();
    void socketDropReachesClient();

private:
    // Defaults to a form content type, so a body such as "a=1&b=2" is recorded as form fields.
    QNetworkReply *post(const QString &path, const QByteArray &body,
                        const QByteArray &contentType = "application/x-www-form-urlencoded");
    QNetworkReply *get(const QString &path);

    // Each test gets a new server and manager from init, so recorded requests and configured
    // replies never carry from one test to the next.
    FakeHttpServer *m_server = nullptr;
    QNetworkAccessManager *m_network = nullptr;
};

void TestFakeServers::initTestCase()
{
    // Test mode points QStandardPaths at separate test locations, so anything written through
    // standard locations stays out of the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
}

void TestFakeServers::init()
{
    m_server = new FakeHttpServer(this);
    // start fails the test before any request is sent if the fake cannot listen.
    QVERIFY(m_server->start());
    m_network = new QNetworkAccessManager(this);
}

void TestFakeServers::cleanup()
{
    // Replies were reparented to the test object, so they are not deleted here with the manager or
    // the server; they live until the test object goes.
    delete m_network;
    delete m_server;
}

QNetworkReply *TestFakeServers::post(const QString &path, const QByteArray &body,
                                     const QByteArray &contentType)
{
    QNetworkRequest request(QUrl(m_server->url(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply *reply = m_network->post(request, body);
    // The manager parents its replies by default; moving them to the test object keeps them
    // readable whatever happens to the manager.
    reply->setParent(this);
    return reply;
}

QNetworkReply *TestFakeServers::get(const QString &path)
{
    QNetworkReply *reply = m_network->get(QNetworkRequest(QUrl(m_server->url(path))));
    reply->setParent(this);
    return reply;
}

void TestFakeServers::urlEncodedFieldsKeepOrderAndDecoding_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Fields>("expected");

    // Fields is a list of pairs rather than a map, so both order and repeated names can be
    // compared.
    QTest::newRow("order as sent, not sorted")
            << QByteArray("zeta=1&alpha=2&mid=3") << Fields{{"zeta", "1"}, {"alpha", "2"}, {"mid", "3"}};
    // Decoding happens after the split on '&' and '=': "a+b%2Bc" turns '+' into a space and %2B
    // into a literal '+', giving "a b+c".
    QTest::newRow("plus is a space, %2B a plus")
            << QByteArray("text=a+b%2Bc") << Fields{{"text", "a b+c"}};
    QTest::newRow("percent-encoded UTF-8")
            << QByteArray("name=%E5%BC%A0%E4%B8%89&note=%26%3D") << Fields{{"name", "张三"}, {"note", "&="}};
    // "bare" has no '=' at all and is recorded with an empty value, the same as "empty=".
    QTest::newRow("repeated, empty and bare names kept")
            << QByteArray("a=1&a=2&empty=&bare") << Fields{{"a", "1"}, {"a", "2"}, {"empty", ""}, {"bare", ""}};
}

void TestFakeServers::urlEncodedFieldsKeepOrderAndDecoding()
{
    QFETCH(QByteArray, body);
    QFETCH(Fields, expected);

    // An envelope of a null value gives the POST an ordinary answer; the checks wait for the reply
    // to finish, so the request is surely recorded.
    m_server->setReply("form", FakeReply::envelope(QJsonValue()));
    QNetworkReply *reply = post("form", body);
    QTRY_VERIFY(reply->isFinished());

    QCOMPARE(m_server->requestCount("form"), 1);
    const RecordedRequest request = m_server->requests("form").first();
    QCOMPARE(request.method, QByteArray("POST"));
    // The raw body is kept byte for byte beside the decoded form.
    QCOMPARE(request.body, body);
    QCOMPARE(request.form, expected);
}

void TestFakeServers::queryAndHeadersAreReadable()
{
    // The query carries "method" and "q" while the form also sends "method", so field lookup must
    // choose between the two sources.
    QNetworkRequest request(QUrl(m_server->url("webservices/app_kvro.shtml?method=getMenu&q=%E4%B8%AD")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setRawHeader("sessionId", "S-1");
    QNetworkReply *reply = m_network->post(request, QByteArray("id=7&method=fromForm"));
    reply->setParent(this);
    QTRY_VERIFY(reply->isFinished());

    const RecordedRequest recorded = m_server->requests().value(0);
    QCOMPARE(recorded.path, QString("webservices/app_kvro.shtml"));
    // Header lookup ignores case: "SESSIONID" finds the "sessionId" header sent above, and an
    // absent header reads as an empty array.
    QCOMPARE(recorded.header("SESSIONID"), QByteArray("S-1"));
    QCOMPARE(recorded.header("no-such-header"), QByteArray());
    // A form field shadows a query item of the same name; the query answers for the rest.
    QCOMPARE(recorded.field("method"), QString("fromForm"));
    QCOMPARE(recorded.field("q"), QString("中"));
    // Form names come first, then query names, duplicates kept: id and method from the body, then
    // method and q from the URL.
    QCOMPARE(recorded.fieldNames(), QStringList({"id", "method", "method", "q"}));
    // The unknown path still got a well-formed answer.
    QCOMPARE(reply->error(), QNetworkReply::ContentNotFoundError);
}

void TestFakeServers::multipartSplitsTextFieldsFromFiles()
{
    // Bytes that look like part syntax must not end the part early.
    static const char pictureBytes[] = "\x89PNG\r\n\r\n--not-a-boundary\r\n\0\xff\r\n";
    // sizeof minus one drops only the literal's closing NUL and keeps the embedded one; building
    // from the pointer alone would stop at that embedded NUL.
    const QByteArray picture(pictureBytes, sizeof pictureBytes - 1);

    // The multipart is made without a parent and handed to the reply at the post below, because it
    // has to stay alive while the reply uploads it.
    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    const auto addText = [multi](const QByteArray &name, const QByteArray &value) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"" + name + "\"");
        part.setBody(value);
        multi->append(part);
    };
    addText("id", "42");
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QString("form-data; name=\"file\"; filename=\"头像.png\"").toUtf8());
    file.setHeader(QNetworkRequest::ContentTypeHeader, "image/png");
    file.setBody(picture);
    multi->append(file);
    // A text value with its own CRLF must stay inside its part and come back whole.
    addText("content", "第一行\r\n第二行");
    addText("empty", "");

    QNetworkReply *reply = m_network->post(QNetworkRequest(QUrl(m_server->url("upload"))), multi);
    multi->setParent(reply);
    reply->setParent(this);
    QTRY_VERIFY(reply->isFinished());

    const RecordedRequest recorded = m_server->requests("upload").value(0);
    QVERIFY(recorded.contentType.startsWith("multipart/form-data"));
    // Only text parts land in form, in the order sent; the file part goes to files instead, so
    // three fields are expected here and not four.
    QCOMPARE(recorded.form, (Fields{{"id", "42"}, {"content", "第一行\r\n第二行"}, {"empty", ""}}));
    QCOMPARE(recorded.files.size(), 1);
    QCOMPARE(recorded.files[0].fieldName, QString("file"));
    QCOMPARE(recorded.files[0].fileName, QString("头像.png"));
    QCOMPARE(recorded.files[0].contentType, QByteArray("image/png"));
    QCOMPARE(recorded.files[0].bytes, picture);
}

void TestFakeServers::oneShotRepliesComeBeforeSteadyOnes()
{
    // The steady reply is set with a leading slash and the queue without one; requests to "a" must
    // find both.
    m_server->setReply("/a", FakeReply::envelope("steady"));
    m_server->enqueueReply("a", FakeReply::envelope("first"));
    // failure(1, "second", 110) is expected to read back as STATUS "1", ERRMSG "second" and
    // ERRCODE "110".
    m_server->enqueueReply("a", FakeReply::failure(1, "second", 110));

    QList<QJsonObject> answers;
    for (int i = 0; i < 4; ++i) {
        QNetworkReply *reply = post("a", "n=" + QByteArray::number(i));
        QTRY_VERIFY(reply->isFinished());
        // Even the failure envelope is an HTTP success: the error lives only in the JSON body.
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QString("application/json"));
        answers.append(QJsonDocument::fromJson(reply->readAll()).object());
    }
    QCOMPARE(answers[0]["result"].toString(), QString("first"));
    // Envelope status values are strings, so an ok envelope carries "0" rather than 0.
    QCOMPARE(answers[0]["STATUS"].toString(), QString("0"));
    QCOMPARE(answers[1]["STATUS"].toString(), QString("1"));
    QCOMPARE(answers[1]["ERRCODE"].toString(), QString("110"));
    QCOMPARE(answers[1]["ERRMSG"].toString(), QString("second"));
    QCOMPARE(answers[2]["result"].toString(), QString("steady"));
    QCOMPARE(answers[3]["result"].toString(), QString("steady"));
    QCOMPARE(m_server->requestCount("a"), 4);

    // clearRequests empties the record for every path, not only the one used here.
    m_server->clearRequests();
    QCOMPARE(m_server->requests().size(), 0);
}

void TestFakeServers::handlerAndFallbackAnswer()
{
    m_server->setHandler("echo", [](const RecordedRequest &request) {
        // The handler builds each answer from the recorded request; here it echoes the decoded
        // "say" field and overrides the JSON content type.
        return FakeReply::json(request.field("say").toUtf8()).withContentType("text/plain");
    });
    m_server->setFallback([](const RecordedRequest &request) {
        // The fallback answers any path with no reply or handler; envelope(path, 2) gives STATUS
        // "2" with the path as its result.
        return FakeReply::envelope(request.path, 2);
    });

    QNetworkReply *echo = post("echo", "say=%E4%BD%A0%E5%A5%BD");
    // The same kind of unconfigured path got a 404 in queryAndHeadersAreReadable, where no
    // fallback was set.
    QNetworkReply *other = get("some/where.action");
    QTRY_VERIFY(echo->isFinished() && other->isFinished());
    QCOMPARE(QString::fromUtf8(echo->readAll()), QString("你好"));
    QCOMPARE(echo->header(QNetworkRequest::ContentTypeHeader).toString(), QString("text/plain"));
    const QJsonObject fallback = QJsonDocument::fromJson(other->readAll()).object();
    QCOMPARE(fallback["STATUS"].toString(), QString("2"));
    QCOMPARE(fallback["result"].toString(), QString("some/where.action"));
}

void TestFakeServers::keepAliveConnectionServesSeveralRequests()
{
    m_server->setReply("k", FakeReply::json(QByteArray("{}")));
    // A raw socket is used because the manager does not promise to reuse one connection; here both
    // requests surely share it.
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, m_server->port());
    QVERIFY(client.waitForConnected(5000));

    QByteArray received;
    connect(&client, &QTcpSocket::readyRead, this, [&] { received += client.readAll(); });
    // Content-Length 3 matches the three-byte bodies "a=1" and "a=2" written after the headers.
    const QByteArray request = "POST /k HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                               "Content-Length: 3\r\n\r\n";
    client.write(request + "a=1");
    // The second request is written only once the first answer's body "{}" has arrived, so the
    // server must parse a new request on a connection it already answered.
    QTRY_VERIFY(received.endsWith("\r\n\r\n{}"));
    client.write(request + "a=2");
    QTRY_COMPARE(received.count("HTTP/1.1 200"), 2);

    // The socket is still connected, so the server did not close the connection after answering.
    QCOMPARE(client.state(), QAbstractSocket::ConnectedState);
    const QList<RecordedRequest> seen = m_server->requests("k");
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[1].field("a"), QString("2"));
}

void TestFakeServers::delayedReplyLeavesOthersRunning()
{
    m_server->setReply("slow", FakeReply::envelope("slow").delayed(400));
    m_server->setReply("fast", FakeReply::envelope("fast"));

    QNetworkReply *slow = post("slow", "");
    // The spy is made before the event loop runs again, and the request cannot reach the server
    // before then, so the arrival is not missed.
    QSignalSpy slowArrived(m_server, &FakeHttpServer::requestReceived);
    // Waiting for the arrival means the slow request is already held when the fast one is sent.
    QTRY_COMPARE(slowArrived.size(), 1);
    QNetworkReply *fast = post("fast", "");
    QTRY_VERIFY(fast->isFinished());
    // The fast answer came while the slow one was still pending, so a delay must not block the
    // server's loop.
    QVERIFY(!slow->isFinished());
    QTRY_VERIFY(slow->isFinished());
    QCOMPARE(slow->error(), QNetworkReply::NoError);
    QCOMPARE(QJsonDocument::fromJson(slow->readAll()).object()["result"].toString(), QString("slow"));
}

void TestFakeServers::delayedReplySurvivesClientLeaving()
{
    // Queued replies are taken in order: the 50 ms one goes to the request that will be abandoned,
    // the 200 ms one to the next.
    m_server->enqueueReply("late", FakeReply::envelope("gone").delayed(50));
    m_server->enqueueReply("late", FakeReply::envelope("kept").delayed(200));
    QSignalSpy arrived(m_server, &FakeHttpServer::requestReceived);

    QNetworkReply *abandoned = post("late", "");
    QTRY_COMPARE(arrived.size(), 1);
    // Aborting closes the client's connection while the first reply's timer is still running.
    abandoned->abort();

    // The second answer comes after the first timer has run against a closed connection.
    QNetworkReply *kept = post("late", "");
    // The kept request gets "kept", so the abandoned request used up "gone" and its late timer
    // wrote nothing to the new connection.
    QTRY_VERIFY(kept->isFinished());
    QCOMPARE(kept->error(), QNetworkReply::NoError);
    QCOMPARE(QJsonDocument::fromJson(kept->readAll()).object()["result"].toString(), QString("kept"));
}

void TestFakeServers::brokenAndRawAnswersReachTheClient_data()
{
    QTest::addColumn<FakeReply>("answer");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<int>("timesSeen");

    // An HTTP 500 still has a status line, so the client sees the code and sends the request once.
    QTest::newRow("HTTP 500") << FakeReply::httpStatus(500)
                              << int(QNetworkReply::InternalServerError) << 500 << 1;
    // The client resends once a request whose connection closed before any answer came.
    QTest::newRow("dropped") << FakeReply::dropped() << int(QNetworkReply::RemoteHostClosedError) << 0 << 2;
    // The headers promise 100 bytes but fewer follow before the close: the 200 status is already
    // read, yet the reply ends with a closed-connection error.
    QTest::newRow("truncated body")
            << FakeReply::rawBytes("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"STATUS\":")
            << int(QNetworkReply::RemoteHostClosedError) << 200 << 1;
    // Raw bytes go out untouched, so an odd reason phrase and status 203 reach the client and
    // count as success.
    QTest::newRow("raw answer passed verbatim")
            << FakeReply::rawBytes("HTTP/1.1 203 Whatever\r\nContent-Length: 2\r\n\r\n{}")
            << int(QNetworkReply::NoError) << 203 << 1;
}

void TestFakeServers::brokenAndRawAnswersReachTheClient()
{
    QFETCH(FakeReply, answer);
    QFETCH(int, error);
    QFETCH(int, httpStatus);
    QFETCH(int, timesSeen);

    m_server->setReply("broken", answer);
    QNetworkReply *reply = post("broken", "x=1");
    // The dropped row makes the client resend before it fails, so the wait is longer than the
    // default.
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
    QCOMPARE(int(reply->error()), error);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), httpStatus);
    // timesSeen is 2 only for the dropped row, where the client sent the request again.
    QCOMPARE(m_server->requestCount("broken"), timesSeen);
    // The server must keep answering after breaking a connection.
    m_server->setReply("fine", FakeReply::envelope("ok"));
    QNetworkReply *after = post("fine", "");
    QTRY_VERIFY(after->isFinished());
    QCOMPARE(after->error(), QNetworkReply::NoError);
}

void TestFakeServers::mediaAnswersRanges_data()
{
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentRange");
    // No Range header answers 200 with the whole body and no Content-Range.
    QTest::newRow("no range") << QByteArray() << 200 << QByteArray("0123456789") << QByteArray();
    QTest::newRow("first to last") << QByteArray("bytes=2-4") << 206 << QByteArray("234") << QByteArray("bytes 2-4/10");
    QTest::newRow("to the end") << QByteArray("bytes=7-") << 206 << QByteArray("789") << QByteArray("bytes 7-9/10");
    // A suffix range "bytes=-2" of 10 bytes means the last two, reported as 8-9.
    QTest::newRow("last bytes") << QByteArray("bytes=-2") << 206 << QByteArray("89") << QByteArray("bytes 8-9/10");
    // An end past the data is cut: 8-99 over 10 bytes becomes 8-9.
    QTest::newRow("past the end cut") << QByteArray("bytes=8-99") << 206 << QByteArray("89") << QByteArray("bytes 8-9/10");
    QTest::newRow("beyond the end") << QByteArray("bytes=10-") << 416 << QByteArray() << QByteArray("bytes */10");
    // Several ranges are not split into parts; the whole body comes back with 200.
    QTest::newRow("several ranges: whole") << QByteArray("bytes=0-1,4-5") << 200 << QByteArray("0123456789") << QByteArray();
}

void TestFakeServers::mediaAnswersRanges()
{
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentRange);
    // forRange is checked on the FakeReply value alone, with no request sent.
    const FakeReply reply = FakeReply::media("0123456789").forRange(range);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.body, body);
    QByteArray sent;
    // With no Content-Range header, sent stays empty and matches the rows that expect none.
    for (const auto &header : reply.extraHeaders) {
        if (header.first == "Content-Range")
            sent = header.second;
    }
    QCOMPARE(sent, contentRange);
}

void TestFakeServers::socketFramesAndReceivedLines()
{
    // The socket server is separate from the HTTP fake and started per test.
    FakeSocketServer socketServer;
    QVERIFY(socketServer.start());
    QSignalSpy connected(&socketServer, &FakeSocketServer::clientConnected);
    QTcpSocket first;
    QTcpSocket second;
    first.connectToHost(QHostAddress::LocalHost, socketServer.port());
    second.connectToHost(QHostAddress::LocalHost, socketServer.port());
    // The count reaches 2 only once both sockets are accepted; only then are frames sent, so both
    // get them.
    QTRY_COMPARE(socketServer.clientCount(), 2);
    QCOMPARE(connected.size(), 2);

    // INFO holds a line feed, which must be escaped in the JSON so the frame's only line feed is
    // the terminator's.
    const QJsonObject message{{"FLAG", 3}, {"GID", "88"}, {"SUBJECT", "测验"}, {"INFO", "a\nb"}};
    socketServer.sendFrame(message);
    QByteArray frame;
    const QByteArray terminator = "abcdefghijklmnopqrstuvwxyz\n";
    QCOMPARE(terminator.size(), 27);
    // The frame may arrive in pieces, so bytes are added on each retry until the 27-byte
    // terminator ends them.
    QTRY_VERIFY((frame += first.readAll()).endsWith(terminator));
    const QByteArray json = frame.chopped(terminator.size());
    QVERIFY(!json.contains('\n')); // compact: the only line feed is the terminator's
    QCOMPARE(QJsonDocument::fromJson(json).object(), message);
    QTRY_COMPARE(second.bytesAvailable(), qint64(frame.size())); // every client gets the push
    QCOMPARE(second.readAll(), frame);

    // Spies are made after the frame tests, so they count only what the clients write next.
    QSignalSpy bytes(&socketServer, &FakeSocketServer::bytesReceived);
    QSignalSpy clientBytes(&socketServer, &FakeSocketServer::clientBytesReceived);
    first.write("keep-alive\r\n");
    // One complete line followed by "partial", which has no line feed and so forms no line.
    second.write("{\"a\":1}abcdefghijklmnopqrstuvwxyz\npartial");
    // The byte count is 12 for "keep-alive\r\n" plus 41 for the second write: 7 for the JSON, 27
    // for the terminator and 7 for "partial".
    QTRY_COMPARE(socketServer.received().size(), qsizetype(12 + 41));
    // The two sockets write separately, so at least one signal per client is expected.
    QVERIFY(bytes.size() >= 2);
    // Each client's stream on its own, whatever the order in which they arrived.
    QHash<QTcpSocket *, QByteArray> streams;
    // Each clientBytesReceived carries the socket and its bytes; grouping by socket rebuilds each
    // stream even if arrivals interleave.
    for (const QList<QVariant> &signal : std::as_const(clientBytes))
        streams[signal.at(0).value<QTcpSocket *>()] += signal.at(1).toByteArray();
    QCOMPARE(streams.size(), 2);
    QVERIFY(streams.values().contains("keep-alive\r\n"));
    // Lines split on line feeds, with the CR before them dropped; the letters before the line feed
    // stay part of the line.
    QVERIFY(socketServer.receivedLines().contains("keep-alive"));
    QVERIFY(socketServer.receivedLines().contains("{\"a\":1}abcdefghijklmnopqrstuvwxyz"));
    // Two lines only: "partial" is held back until a line feed completes it.
    QCOMPARE(socketServer.receivedLines().size(), 2);
}

void TestFakeServers::socketDropReachesClient()
{
    FakeSocketServer socketServer;
    QVERIFY(socketServer.start());
    QTcpSocket client;
    QSignalSpy disconnected(&client, &QTcpSocket::disconnected);
    client.connectToHost(QHostAddress::LocalHost, socketServer.port());
    QTRY_COMPARE(socketServer.clientCount(), 1);

    QSignalSpy left(&socketServer, &FakeSocketServer::clientDisconnected);
    socketServer.dropClients();
    // dropClients acts at once: the count is zero and clientDisconnected has fired before it
    // returns.
    QCOMPARE(socketServer.clientCount(), 0);
    QCOMPARE(left.size(), 1); // also for the clients that the server itself drops
    // The client notices the drop only later, through its event loop.
    QTRY_COMPARE(disconnected.size(), 1);

    // A reconnecting client is accepted and reached by later pushes.
    client.connectToHost(QHostAddress::LocalHost, socketServer.port());
    QTRY_COMPARE(socketServer.clientCount(), 1);
    // send pushes bare bytes with no terminator, unlike sendFrame, so exactly five bytes arrive.
    socketServer.send("hello");
    QTRY_COMPARE(client.bytesAvailable(), qint64(5));
    QCOMPARE(client.readAll(), QByteArray("hello"));
}

QTEST_MAIN(TestFakeServers)
#include "tst_fakeservers.moc"
