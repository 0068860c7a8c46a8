#include "PressSweep.h"
#include "support/TestHome.h"

// The screens of one part of the sweep ("KELVARO_SWEEP_SHARD=<part>/<parts>", every screen without it),
// so that the parts run side by side as tests of their own.
class TestPressSweep : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_home.isValid() && m_bench.isReady()); }

    void everyPairActsOnce_data()
    {
        QTest::addColumn<PressSweep::Scene>("scene");
        const QStringList shard = qEnvironmentVariable("KELVARO_SWEEP_SHARD", QStringLiteral("0/1")).split(u'/');
        const int part = shard.value(0).toInt();
        const int parts = std::max(1, shard.value(1).toInt());
        for (const PressSweep::Scene &scene : PressSweep::Bench::scenes(part, parts))
            QTest::newRow(qPrintable(scene.name)) << scene;
    }

    void everyPairActsOnce()
    {
        QFETCH(PressSweep::Scene, scene);
        const QStringList faults = m_bench.sweep(scene);
        // One line each: a long message would be cut.
        for (const QString &fault : faults)
            qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 pairs went wrong, listed above").arg(faults.size())));
    }

private:
    TestHome m_home;
    PressSweep::Bench m_bench;
};

QTEST_MAIN(TestPressSweep)
#include "tst_presssweep.moc"
