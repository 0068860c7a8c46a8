/*
 * Checks how CarrierInfo::current() reads the KELVARO_CARRIER environment setting. The setting
 * splits at its first colon into a network code and a carrier name, so "07:校园:移动" gives code 07
 * and name 校园:移动. A SIM is reported only when both halves are non-empty, and the class's defaults
 * apply when the setting is unset.
 */
#include "platform/CarrierInfo.h"
#include "support/TestHome.h"

#include <QTest>

class TestCarrierInfo : public QObject
{
    Q_OBJECT

private slots:
    // The variable is cleared after every row, so an unset row that follows a set one still sees
    // the defaults.
    void cleanup() { qunsetenv("KELVARO_CARRIER"); }

    void readsTheSetting_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hasSim");
        QTest::newRow("unset: a provider with both") << QByteArray() << CarrierInfo::kDefaultNetworkCode
                                                     << CarrierInfo::kDefaultName << true;
        QTest::newRow("code and name") << QByteArray("07:校园:移动") << "07" << "校园:移动" << true;
        QTest::newRow("none") << QByteArray("none") << "" << "" << false;
        QTest::newRow("no code") << QByteArray(":校园移动") << "" << "校园移动" << false;
        QTest::newRow("no name") << QByteArray("07:") << "07" << "" << false;
        QTest::newRow("no colon") << QByteArray("07") << "07" << "" << false;
    }

    void readsTheSetting()
    {
        QFETCH(QByteArray, setting);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(bool, hasSim);
        // An empty setting stands for unset: the variable is never written, so current() must fall
        // back to kDefaultNetworkCode and kDefaultName.
        if (!setting.isEmpty())
            qputenv("KELVARO_CARRIER", setting);
        const CarrierInfo carrier = CarrierInfo::current();
        QCOMPARE(carrier.mobileNetworkCode, code);
        QCOMPARE(carrier.carrierName, name);
        QCOMPARE(carrier.hasSim(), hasSim);
    }

private:
    TestHome m_home;   // no conf file of the machine's user is read
};

QTEST_GUILESS_MAIN(TestCarrierInfo)
#include "tst_carrierinfo.moc"
