/*
 * Exercises the process-wide NotificationCenter: observers register a callback for one exact name
 * against a QObject, post calls each matching callback in registration order with a Notification
 * carrying the name, sender object and user info, and a registration ends when it is removed by
 * observer, by observer and name, or when the observer is destroyed. Because the center is a
 * singleton, registrations outlive a test function unless their observers are removed or
 * destroyed, so every test ends with its observers gone.
 */
#include "platform/NotificationCenter.h"

#include <QTest>
#include <QWidget>

#include <memory>

class TestNotificationCenter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void observersHearTheirNamesOnly();
    void destroyedObserverDropsOut_data();
    void destroyedObserverDropsOut();
    void observersChangeDuringPost();
    void removeObserverByName();

private:
    NotificationCenter &center() { return NotificationCenter::instance(); }
};

void TestNotificationCenter::init()
{
    // Observing must not cost a warning per observer; a refused connection is reported only that way.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TestNotificationCenter::observersHearTheirNamesOnly()
{
    QObject a, b, both, sender;
    QStringList heard;
    center().addObserver(&a, "login", [&](const Notification &n) {
        heard << "a:" + n.name;
        // QCOMPARE inside the callback returns only from the lambda on failure; the failure is
        // still recorded against the test.
        QCOMPARE(n.object, &sender);
        QCOMPARE(n.userInfo.value("userId").toString(), QStringLiteral("u1"));
    });
    center().addObserver(&b, "logout", [&](const Notification &n) { heard << "b:" + n.name; });
    center().addObserver(&both, "login", [&](const Notification &n) { heard << "both:" + n.name; });
    center().addObserver(&both, "logout", [&](const Notification &n) { heard << "both:" + n.name; });

    center().post("login", &sender, {{"userId", "u1"}});
    // Delivery follows registration order: a before both for login.
    QCOMPARE(heard, (QStringList{"a:login", "both:login"}));
    heard.clear();
    // Names are matched exactly, so a change of case reaches no one.
    center().post("Login");
    center().post("nobody listens");
    QVERIFY(heard.isEmpty());
    center().post("logout");
    QCOMPARE(heard, (QStringList{"b:logout", "both:logout"}));
}

void TestNotificationCenter::destroyedObserverDropsOut_data()
{
    // A widget announces its destruction before its QObject part is torn down, a plain object after.
    QTest::addColumn<bool>("widget");
    QTest::newRow("object") << false;
    QTest::newRow("widget") << true;
}

void TestNotificationCenter::destroyedObserverDropsOut()
{
    QFETCH(bool, widget);
    // Each data row gets its own name, so the registrations of one row are never counted in the
    // other.
    const QString name = QStringLiteral("badge.%1").arg(widget);

    QObject stays;
    std::unique_ptr<QObject> goes(widget ? new QWidget : new QObject);
    int staysHeard = 0;
    int goesHeard = 0;
    center().addObserver(&stays, name, [&](const Notification &) { ++staysHeard; });
    center().addObserver(goes.get(), name, [&](const Notification &) { ++goesHeard; });
    center().addObserver(goes.get(), name + ".other", [&](const Notification &) { ++goesHeard; });
    QCOMPARE(center().observerCount(name), 2);

    // Destroying the observer must drop both of its registrations, the one shared with stays and
    // the one under its other name.
    goes.reset();
    QCOMPARE(center().observerCount(name), 1);
    QCOMPARE(center().observerCount(name + ".other"), 0);
    center().post(name);
    center().post(name + ".other");
    QCOMPARE(staysHeard, 1);
    QCOMPARE(goesHeard, 0);
}

void TestNotificationCenter::observersChangeDuringPost()
{
    const QString name = QStringLiteral("message.poll");
    QObject self, other, closer, late;
    // Owned by nothing, since the first callback deletes it mid-post.
    auto *deleted = new QObject;
    QStringList heard;

    // First in line: removes itself, removes "other" and destroys "deleted", all before their turn.
    center().addObserver(&self, name, [&](const Notification &) {
        heard << "self";
        center().removeObserver(&self);
        center().removeObserver(&other, name);
        delete deleted;
        center().addObserver(&late, name, [&](const Notification &) { heard << "late"; });
    });
    center().addObserver(&other, name, [&](const Notification &) { heard << "other"; });
    center().addObserver(deleted, name, [&](const Notification &) { heard << "deleted"; });
    center().addObserver(&closer, name, [&](const Notification &) { heard << "closer"; });

    // Trace: self runs first and leaves only closer, of the original four, still due a call.
    center().post(name);
    // An observer added during a post hears the next one, not this one.
    QCOMPARE(heard, (QStringList{"self", "closer"}));
    // closer and late remain; self, other and deleted are gone.
    QCOMPARE(center().observerCount(name), 2);

    heard.clear();
    center().post(name);
    // late, registered last, is called after closer.
    QCOMPARE(heard, (QStringList{"closer", "late"}));
    center().removeObserver(&closer);
    center().removeObserver(&late);
}

void TestNotificationCenter::removeObserverByName()
{
    QObject observer;
    QStringList heard;
    center().addObserver(&observer, "a", [&](const Notification &n) { heard << n.name; });
    center().addObserver(&observer, "b", [&](const Notification &n) { heard << n.name; });
    QObject neighbour;
    center().addObserver(&neighbour, "a", [&](const Notification &) { heard << "neighbour"; });

    // Removing by name leaves observer's registration on b and neighbour's on a.
    center().removeObserver(&observer, "a");
    center().post("a");
    center().post("b");
    QCOMPARE(heard, (QStringList{"neighbour", "b"}));

    heard.clear();
    center().removeObserver(&observer);
    center().post("a");
    center().post("b");
    QCOMPARE(heard, QStringList{"neighbour"});
    QCOMPARE(center().observerCount("b"), 0);
    center().removeObserver(&neighbour);
    QCOMPARE(center().observerCount("a"), 0);
}

QTEST_MAIN(TestNotificationCenter)
#include "tst_notificationcenter.moc"
