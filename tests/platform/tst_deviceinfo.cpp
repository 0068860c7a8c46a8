/*
 * Checks the order in which DeviceInfo::deviceModel() picks a model. KELVARO_DEVICE_MODEL wins
 * over a device_model line in kelvaro.conf under Settings::configFolder(), which wins over
 * kPhoneModel.
 */
#include "platform/DeviceInfo.h"
#include "platform/Settings.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestDeviceInfo : public QObject
{
    Q_OBJECT

private slots:
    void modelFromEnvironmentElseConfElsePhone()
    {
        qunsetenv("KELVARO_DEVICE_MODEL");
        QCOMPARE(DeviceInfo::deviceModel(), DeviceInfo::kPhoneModel);

        QVERIFY(QDir().mkpath(Settings::configFolder()));
        QFile conf(Settings::configFolder() + QStringLiteral("/kelvaro.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("device_model=tablet\n");
        conf.close();
        QCOMPARE(DeviceInfo::deviceModel(), QStringLiteral("tablet"));

        qputenv("KELVARO_DEVICE_MODEL", "desktop");
        QCOMPARE(DeviceInfo::deviceModel(), QStringLiteral("desktop"));
        qunsetenv("KELVARO_DEVICE_MODEL");
    }

private:
    // Gives the test its own home, so the kelvaro.conf written here is never the machine user's.
    TestHome m_home;
};

QTEST_GUILESS_MAIN(TestDeviceInfo)
#include "tst_deviceinfo.moc"
