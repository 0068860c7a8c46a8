#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "platform/HttpRequest.h"
#include "platform/ImageLoader.h"
#include "platform/NetworkLane.h"
#include "support/FakeHttpServer.h"
#include "support/TestHome.h"
#include "support/TestPictures.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <memory>

namespace {

class Responder : public QObject, public RequestResponder
{
public:
    void handleRequest(HttpRequest &request) override
    {
        if (request.succeeded() || request.failed())
            results.append(request.succeeded());
    }
    QList<bool> results;
};

// Slow transfers of one kind, all from the school's own host, each answering a byte a second.
enum class Slow { Pictures, Downloads, ClientFiles };

constexpr int kSlowCount = 10;

// One request of a service-lane row: who sends it. press counts within the row, 0 for none.
struct Sent
{
    QString name;
    NetworkLane::Precedence precedence = NetworkLane::Precedence::Ordinary;
    int press = 0;
};

QList<Sent> checkinAttempts(int count)
{
    QList<Sent> attempts;
    for (int i = 1; i <= count; ++i)
        attempts.append({QStringLiteral("u%1").arg(i), NetworkLane::Precedence::Urgent});
    return attempts;
}

} // namespace

// Pictures, downloads and the school's requests travel apart, and a request that waits for a
// connection starts its deadline when it gets one.
class TestNetworkLane : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_server.setReply("slow", FakeReply::trickle(1000));
        m_server.setReply("school", FakeReply::json(QByteArray(R"({"STATUS":"0"})")));
        m_server.setReply("picture", TestPictures::reply(Qt::green));
    }

    void init()
    {
        // The clock stands still: nothing below may owe its answer to a deadline that passed.
        Clock::useManualClock(QDateTime::currentDateTime());
        ImageLoader::instance().clearMemoryCache();
        m_server.clearRequests();
    }

    void cleanup() { Clock::useRealClock(); }

    void schoolRequestAnsweredWhileOthersTrickle_data()
    {
        QTest::addColumn<Slow>("slow");
        QTest::newRow("thumbnails") << Slow::Pictures;
        QTest::newRow("downloads into files") << Slow::Downloads;
        QTest::newRow("voice notes of the second client") << Slow::ClientFiles;
    }

    void schoolRequestAnsweredWhileOthersTrickle()
    {
        QFETCH(Slow, slow);
        auto slowOwner = std::make_unique<Responder>();
        for (int i = 0; i < kSlowCount; ++i) {
            const QString url = m_server.url(QStringLiteral("slow?n=%1").arg(i));
            switch (slow) {
            case Slow::Pictures:
                ImageLoader::load(slowOwner.get(), QUrl(url), [](const QPixmap &) {});
                break;
            case Slow::Downloads: {
                auto *sink = new QBuffer(slowOwner.get());
                sink->open(QIODevice::WriteOnly);
                HttpRequest::get(slowOwner.get(), url)->saveBodyTo(sink).send();
                break;
            }
            case Slow::ClientFiles:
                HttpClient::getRaw(slowOwner.get(), url, [](const QByteArray &) {}, {}, ReplyBody::kJsonMaxBytes,
                                   NetworkLane::Kind::Downloads);
                break;
            }
        }
        // Every connection Qt gives the host on one lane is held by a trickle.
        QTRY_COMPARE(m_server.requestCount("slow"), NetworkLane::kConnectionsPerHost);

        Responder school;
        HttpRequest::post(&school, m_server.url("school"))->send();
        bool clientAnswered = false;
        HttpClient::post(&school, m_server.url("school"), {}, [&](const Record &) { clientAnswered = true; });
        QTRY_COMPARE(school.results, QList<bool>{true});
        QTRY_VERIFY(clientAnswered);
        QCOMPARE(m_server.requestCount("slow"), NetworkLane::kConnectionsPerHost);
    }

    // Six endless pictures hold the pictures' connections; a seventh, asked for at the same moment,
    // waits for one and is answered once they end at their deadline, not failed with them unsent.
    void queuedPictureStartsItsDeadlineOnItsConnection()
    {
        QObject owner;
        int slowFailed = 0;
        for (int i = 0; i < NetworkLane::kConnectionsPerHost; ++i) {
            ImageLoader::load(&owner, QUrl(m_server.url(QStringLiteral("slow?n=%1").arg(i))),
                              [&](const QPixmap &pixmap) { slowFailed += pixmap.isNull(); });
        }
        QTRY_COMPARE(m_server.requestCount("slow"), NetworkLane::kConnectionsPerHost);
        // The clock has not moved: on it, the seventh is asked for at the same moment.
        QPixmap picture;
        int heard = 0;
        ImageLoader::load(&owner, QUrl(m_server.url("picture")), [&](const QPixmap &pixmap) {
            picture = pixmap;
            ++heard;
        });
        const QUrl host = m_server.baseUrl();
        QTRY_COMPARE(NetworkLane::of(NetworkLane::Kind::Pictures).waitingFor(host), 1);

        Clock::advance(ReplyBody::kDeadlineMs - 1);
        QCOMPARE(slowFailed, 0);
        Clock::advance(1);
        QTRY_COMPARE(slowFailed, NetworkLane::kConnectionsPerHost);
        QTRY_COMPARE(heard, 1);
        QVERIFY(!picture.isNull());
        QCOMPARE(m_server.requestCount("picture"), 1);
    }

    // A connection that frees goes to the next normal request before any low one, and a request
    // whose owner has gone is never sent.
    void waitingRequestsGoByPriorityAndOwner()
    {
        NetworkLane &lane = NetworkLane::of(NetworkLane::Kind::Downloads);
        const QUrl url(m_server.url("slow"));
        QList<QNetworkReply *> holding;
        QObject holder;
        for (int i = 0; i < NetworkLane::kConnectionsPerHost; ++i) {
            lane.start(&holder, url, [&](QNetworkAccessManager &manager) {
                holding.append(manager.get(QNetworkRequest(url)));
                return holding.last();
            });
        }
        QStringList sent;
        const auto sender = [&](const QString &name) {
            return [&sent, &holding, name, url](QNetworkAccessManager &manager) {
                sent.append(name);
                holding.append(manager.get(QNetworkRequest(url)));
                return holding.last();
            };
        };
        QObject low, normal;
        auto gone = std::make_unique<QObject>();
        lane.start(&low, url, sender("low"), NetworkLane::Priority::Low);
        lane.start(gone.get(), url, sender("gone"));
        lane.start(&normal, url, sender("normal"));
        QCOMPARE(lane.runningFor(url), NetworkLane::kConnectionsPerHost);
        QCOMPARE(lane.waitingFor(url), 3);
        gone.reset();
        QCOMPARE(lane.waitingFor(url), 2);

        holding.first()->abort();
        QTRY_COMPARE(sent, QStringList{"normal"});
        holding.at(1)->abort();
        QTRY_COMPARE(sent, (QStringList{"normal", "low"}));
        QCOMPARE(lane.waitingFor(url), 0);
        for (QNetworkReply *reply : std::as_const(holding)) {
            reply->abort();
            reply->deleteLater();
        }
        QCOMPARE(lane.runningFor(url), 0);
    }

    // Requests to one host start in the row's order and each holds its connection; then the named ones
    // on the network end one at a time, and each freed connection goes to whoever's turn it is.
    void serviceConnectionsGoByWhoSends_data()
    {
        using P = NetworkLane::Precedence;
        QTest::addColumn<QList<Sent>>("sent");
        QTest::addColumn<QStringList>("atOnce");
        QTest::addColumn<QStringList>("ends");
        QTest::addColumn<QStringList>("asFreed");
        const QStringList urgent{"u1", "u2", "u3", "u4", "u5", "u6"};
        QTest::newRow("a freed connection: check-in, the poll, the rest; the latest press has its own")
            << checkinAttempts(6) + QList<Sent>{{"list"}, {"poll", P::Periodic}, {"press", P::Ordinary, 1},
                                                {"attempt", P::Urgent}}
            << urgent + QStringList{"press"} << QStringList{"u1", "u2", "u3"}
            << QStringList{"attempt", "poll", "list"};
        QTest::newRow("kept: four for the rest, the poll a fifth, check-in the last, presses their own")
            << QList<Sent>{{"o1"}, {"o2"}, {"o3"}, {"o4"}, {"o5"}, {"poll", P::Periodic}, {"poll2", P::Periodic},
                           {"press", P::Ordinary, 1}, {"press2", P::Ordinary, 2}, {"attempt", P::Urgent},
                           {"attempt2", P::Urgent}}
            << QStringList{"o1", "o2", "o3", "o4", "poll", "press", "press2", "attempt"}
            << QStringList{"o1", "o2", "o3"} << QStringList{"attempt2", "poll2", "o5"};
        // The first press's six requests hold the presses' connections and its seventh waits; once
        // the second press has sent, the first one's wait is an ordinary one.
        QList<Sent> twoPresses = checkinAttempts(6);
        for (int i = 1; i <= NetworkLane::kConnectionsPerHost + 1; ++i)
            twoPresses.append({QStringLiteral("f%1").arg(i), P::Ordinary, 1});
        twoPresses += QList<Sent>{{"poll", P::Periodic}, {"second press", P::Ordinary, 2}};
        QTest::newRow("an earlier press loses the presses' connections to a newer one")
            << twoPresses << urgent + QStringList{"f1", "f2", "f3", "f4", "f5", "f6"}
            << QStringList{"f1", "u1", "u2"} << QStringList{"second press", "poll", "f7"};
        // Six presses one after the other hold the presses' connections: the seventh waits for one of
        // them, or for a shared one in its turn behind the ordinary request that came first.
        QList<Sent> stream{{"o1"}, {"o2"}, {"o3"}, {"o4"}, {"o5"}};
        for (int i = 1; i <= NetworkLane::kConnectionsPerHost + 1; ++i)
            stream.append({QStringLiteral("p%1").arg(i), P::Ordinary, i});
        QTest::newRow("a stream of presses takes no shared connection out of turn")
            << stream << QStringList{"o1", "o2", "o3", "o4", "p1", "p2", "p3", "p4", "p5", "p6"}
            << QStringList{"o1", "p1"} << QStringList{"o5", "p7"};
        QTest::newRow("one rank in the order it came")
            << checkinAttempts(6) + QList<Sent>{{"a"}, {"b"}, {"poll", P::Periodic}, {"c"}} << urgent
            << QStringList{"u1", "u2", "u3", "u4"} << QStringList{"poll", "a", "b", "c"};
    }

    void serviceConnectionsGoByWhoSends()
    {
        QFETCH(QList<Sent>, sent);
        QFETCH(QStringList, atOnce);
        QFETCH(QStringList, ends);
        QFETCH(QStringList, asFreed);
        NetworkLane &lane = NetworkLane::of(NetworkLane::Kind::Service);
        const QUrl url(m_server.url("slow"));
        // Each row's presses come after every earlier one, as presses do.
        static quint64 pressesSoFar = 1000000;
        const quint64 firstPress = pressesSoFar;
        pressesSoFar += 100;
        QObject owner;
        QStringList started;
        QHash<QString, QNetworkReply *> running;
        for (const Sent &request : sent) {
            const auto send = [&started, &running, url, name = request.name](QNetworkAccessManager &manager) {
                started.append(name);
                running.insert(name, manager.get(QNetworkRequest(url)));
                return running.value(name);
            };
            const quint64 press = request.press ? firstPress + quint64(request.press) : 0;
            lane.start(&owner, url, send, NetworkLane::Sender{request.precedence, press});
        }
        QCOMPARE(started, atOnce);
        QCOMPARE(lane.waitingFor(url), sent.size() - atOnce.size());
        for (int i = 0; i < ends.size(); ++i) {
            running.value(ends.at(i))->abort();
            QTRY_COMPARE(started.size(), atOnce.size() + i + 1);
        }
        QCOMPARE(started.mid(atOnce.size()), asFreed);
        for (QNetworkReply *reply : std::as_const(running)) {
            reply->abort();
            reply->deleteLater();
        }
        QCOMPARE(lane.runningFor(url), 0);
        QCOMPARE(lane.waitingFor(url), 0);
    }

private:
    TestHome m_home;
    FakeHttpServer m_server;
};

QTEST_MAIN(TestNetworkLane)
#include "tst_networklane.moc"
