#include "platform/QuitOnSignal.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <csignal>

class TestQuitOnSignal : public QObject
{
    Q_OBJECT

private slots:
    void terminationEndsTheLoopThroughAboutToQuit_data();
    void terminationEndsTheLoopThroughAboutToQuit();
};

void TestQuitOnSignal::terminationEndsTheLoopThroughAboutToQuit_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("session ends (SIGTERM)") << int(SIGTERM);
    QTest::newRow("terminal's Ctrl-C (SIGINT)") << int(SIGINT);
    QTest::newRow("terminal closed (SIGHUP)") << int(SIGHUP);
}

// What is done at exit hangs on aboutToQuit, which only a loop that ends in order emits.
void TestQuitOnSignal::terminationEndsTheLoopThroughAboutToQuit()
{
    QFETCH(int, signalNumber);
    QuitOnSignal::install();
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    QTimer::singleShot(0, this, [signalNumber] { std::raise(signalNumber); });
    // Should the signal not arrive, the loop ends all the same and the code tells.
    QTimer::singleShot(5000, this, [] { QCoreApplication::exit(7); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(quitting.count(), 1);
}

QTEST_MAIN(TestQuitOnSignal)
#include "tst_quitonsignal.moc"
