#include "PressSweep.h"
#include "support/TestHome.h"

// A quarter of the screens the scene factory makes, so that the four quarters run side by side.
class TestPressSweepD : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_home.isValid() && m_bench.isReady()); }

    void everyPairActsOnce_data()
    {
        QTest::addColumn<PressSweep::Scene>("scene");
        for (const PressSweep::Scene &scene : PressSweep::Bench::scenes(3, 4))
            QTest::newRow(qPrintable(scene.name)) << scene;
    }

    void everyPairActsOnce()
    {
        QFETCH(PressSweep::Scene, scene);
        const QStringList faults = m_bench.sweep(scene);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

private:
    TestHome m_home;
    PressSweep::Bench m_bench;
};

QTEST_MAIN(TestPressSweepD)
#include "tst_presssweep_d.moc"
