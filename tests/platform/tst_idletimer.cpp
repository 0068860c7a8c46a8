#include "platform/IdleTimer.h"
#include "support/FakeScreenSaver.h"

#include <QRegularExpression>
#include <QTest>

#include <optional>

class TestIdleTimer : public QObject
{
    Q_OBJECT

private slots:
    void init() { IdleTimer::setBus(&m_bus); }

    void cleanup()
    {
        IdleTimer::setBus(nullptr);
        m_bus = FakeScreenSaver();
    }

    // The steps the bus sees, with the screen saver's answer arriving between steps or only at the end.
    void stepsOnTheBus_data()
    {
        QTest::addColumn<QList<bool>>("steps");   // the disabled state set, in order
        QTest::addColumn<bool>("answerBetween");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("held");   // an inhibition is held at the end
        QTest::newRow("disable then enable") << QList<bool>{true, false} << true
                                             << QStringList{"Inhibit", "UnInhibit 1"} << false;
        QTest::newRow("the same state twice asks once") << QList<bool>{true, true, false, false} << true
                                                        << QStringList{"Inhibit", "UnInhibit 1"} << false;
        QTest::newRow("enabled before the answer: let go on arrival") << QList<bool>{true, false} << false
                                                                     << QStringList{"Inhibit", "UnInhibit 1"} << false;
        QTest::newRow("disabled again before the answer: one inhibition kept")
            << QList<bool>{true, false, true} << false << QStringList{"Inhibit"} << true;
        QTest::newRow("twice over") << QList<bool>{true, false, true, false} << true
                                    << QStringList{"Inhibit", "UnInhibit 1", "Inhibit", "UnInhibit 2"} << false;
        QTest::newRow("enabling first asks nothing") << QList<bool>{false} << true << QStringList() << false;
    }

    void stepsOnTheBus()
    {
        QFETCH(QList<bool>, steps);
        QFETCH(bool, answerBetween);
        QFETCH(QStringList, expected);
        QFETCH(bool, held);
        for (bool disabled : steps) {
            IdleTimer::setDisabled(disabled);
            QCOMPARE(IdleTimer::isDisabled(), disabled);
            if (answerBetween)
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        QCOMPARE(m_bus.calls, expected);
        if (!expected.isEmpty())
            QVERIFY(!m_bus.lastApplication.isEmpty() && !m_bus.lastReason.isEmpty());
        // What is held is let go by the next enable, and only once.
        IdleTimer::setDisabled(false);
        IdleTimer::setDisabled(false);
        if (held)
            expected.append(QStringLiteral("UnInhibit %1").arg(m_bus.lastCookie));
        QCOMPARE(m_bus.calls, expected);
    }

    void withoutScreenSaverNothingIsLetGo()
    {
        m_bus.screenSaver = false;
        IdleTimer::setDisabled(true);
        QCoreApplication::processEvents();
        IdleTimer::setDisabled(false);
        QCOMPARE(m_bus.calls, QStringList{"Inhibit"});
        // The next disable asks again: a screen saver may have come meanwhile.
        m_bus.screenSaver = true;
        IdleTimer::setDisabled(true);
        QCoreApplication::processEvents();
        IdleTimer::setDisabled(false);
        QCOMPARE(m_bus.calls, (QStringList{"Inhibit", "Inhibit", "UnInhibit 1"}));
    }

    void withoutSessionBusOnlyTheStateIsKept()
    {
        m_bus.connected = false;
        IdleTimer::setDisabled(true);
        QVERIFY(IdleTimer::isDisabled());
        IdleTimer::setDisabled(false);
        QVERIFY(!IdleTimer::isDisabled());
        QVERIFY(m_bus.calls.isEmpty());
    }

    // The real session bus, where there is none (the address points nowhere): not a word.
    void realBusAbsentSaysNothing()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        IdleTimer::setBus(nullptr);
        IdleTimer::setDisabled(true);
        QVERIFY(IdleTimer::isDisabled());
        QCoreApplication::processEvents();
        IdleTimer::setDisabled(false);
        QVERIFY(!IdleTimer::isDisabled());
    }

private:
    FakeScreenSaver m_bus;
};

int main(int argc, char **argv)
{
    // No session bus for this program, whatever the machine has: set before the bus is first asked for.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kelvaro-no-session-bus");
    QCoreApplication app(argc, argv);
    TestIdleTimer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_idletimer.moc"
