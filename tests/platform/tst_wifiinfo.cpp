/*
 * Checks WifiInfo::readRouterInfo, which answers once, and later, with the current access point's
 * hardware address, or with kNoWifiAddress. When the environment setting is present, the address
 * comes from it. Otherwise it comes through a Bus that lists devices and reads properties. FakeBus
 * sends each answer through the asker's context object with a queued call, so the answer comes
 * only after the event loop turns, as on a real bus. init installs the fake before each test, and
 * cleanup removes it and clears the setting, so no row sees another row's state. The rows check
 * the padding of one-digit parts, kept letter case, and each path that ends in no Wi-Fi.
 */
#include "platform/WifiInfo.h"

#include <QHash>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// NetworkManager as the bus shows it: devices, each wireless one's active access point, each point's
// address. Answers come later, as the bus's do.
class FakeBus : public WifiInfo::Bus
{
public:
    bool connected = true;
    std::optional<QStringList> deviceList;
    QVariantMap properties;   // "<path> <property>" -> value; absent: the call fails
    // Counts every device and property request, so a row can show that the setting alone answered
    // without touching the bus.
    int calls = 0;

    bool isConnected() const override { return connected; }

    void devices(QObject *context, std::function<void(std::optional<QStringList>)> done) override
    {
        ++calls;
        // The list is copied when asked, and the queued call runs in context's thread; if context
        // is destroyed first, Qt drops the call and done never runs.
        QMetaObject::invokeMethod(context, [done, list = deviceList] { done(list); }, Qt::QueuedConnection);
    }

    void property(const QString &path, const QString &, const QString &name, QObject *context,
                  std::function<void(const QVariant &)> done) override
    {
        ++calls;
        // A key that is missing gives an invalid QVariant, which stands for a failed call; the
        // interface argument is not used.
        const QVariant value = properties.value(path + u' ' + name);
        QMetaObject::invokeMethod(context, [done, value] { done(value); }, Qt::QueuedConnection);
    }
};

const QString kWired = QStringLiteral("/org/freedesktop/NetworkManager/Devices/1");
const QString kWireless = QStringLiteral("/org/freedesktop/NetworkManager/Devices/2");
const QString kPoint = QStringLiteral("/org/freedesktop/NetworkManager/AccessPoint/7");

QVariantMap associated(const QString &address)
{
    // Only the wireless device and the point get entries, so reads on the wired device come back
    // invalid.
    return {{kWireless + " ActiveAccessPoint", kPoint}, {kPoint + " HwAddress", address}};
}

} // namespace

class TestWifiInfo : public QObject
{
    Q_OBJECT

private slots:
    void init() { WifiInfo::setBus(&m_bus); }

    void cleanup()
    {
        WifiInfo::setBus(nullptr);
        qunsetenv("KELVARO_WIFI_BSSID");
    }

    void routerInfoPerSource_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<bool>("busConnected");
        QTest::addColumn<std::optional<QStringList>>("devices");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QString>("expected");
        const QString padded = QStringLiteral("00:1a:2b:03:4c:5d");
        const QString none = WifiInfo::kNoWifiAddress;
        const std::optional<QStringList> both = QStringList{kWired, kWireless};
        // The setting wins over the bus: its address is padded, and the bus's ff address is never
        // read.
        QTest::newRow("setting: one-digit parts padded") << QByteArray("0:1a:2b:3:4c:5d") << true << both
                                                         << associated("ff:ff:ff:ff:ff:ff") << padded;
        // Each one-character part gains a leading zero and letters keep their case: "A" becomes
        // "0A", "0" becomes "00", "bC" stays as it is.
        QTest::newRow("setting: case kept") << QByteArray("A:bC:d:EF:0:f") << true << both << QVariantMap()
                                            << "0A:bC:0d:EF:00:0f";
        // "none" in the setting means no Wi-Fi, without asking the bus.
        QTest::newRow("setting none: no Wi-Fi") << QByteArray("none") << true << both
                                                << associated("ff:ff:ff:ff:ff:ff") << none;
        QTest::newRow("bus: the wireless device's point, padded") << QByteArray() << true << both
                                                                  << associated("0:1a:2b:3:4c:5d") << padded;
        QTest::newRow("bus: case kept") << QByteArray() << true << both << associated("AA:b:Cc:d:E:ff")
                                        << "AA:0b:Cc:0d:0E:ff";
        QTest::newRow("bus: whole address unchanged") << QByteArray() << true << both
                                                      << associated("00:1A:2B:03:4C:5D") << "00:1A:2B:03:4C:5D";
        // An active point of "/" means the wireless device is not associated.
        QTest::newRow("bus: not associated") << QByteArray() << true << both
                                             << QVariantMap{{kWireless + " ActiveAccessPoint", "/"}} << none;
        QTest::newRow("bus: only a wired device") << QByteArray() << true << std::optional(QStringList{kWired})
                                                  << QVariantMap() << none;
        // An empty optional is a device list call that failed.
        QTest::newRow("bus: no NetworkManager") << QByteArray() << true << std::optional<QStringList>()
                                                << QVariantMap() << none;
        // With no system bus connected, nothing is read even though the fake holds an address.
        QTest::newRow("no system bus") << QByteArray() << false << both << associated("0:1a:2b:3:4c:5d") << none;
    }

    void routerInfoPerSource()
    {
        QFETCH(QByteArray, setting);
        QFETCH(bool, busConnected);
        QFETCH(std::optional<QStringList>, devices);
        QFETCH(QVariantMap, properties);
        QFETCH(QString, expected);
        // With no setting for this row, the variable stays unset, since cleanup removed it after
        // the last row.
        if (!setting.isEmpty())
            qputenv("KELVARO_WIFI_BSSID", setting);
        m_bus.connected = busConnected;
        m_bus.deviceList = devices;
        m_bus.properties = properties;
        m_bus.calls = 0;

        QObject context;
        QStringList answers;
        WifiInfo::readRouterInfo(&context, [&](const QString &routerInfo) { answers.append(routerInfo); });
        // Waits, because the answer arrives only through queued calls.
        QTRY_COMPARE(answers, QStringList{expected});
        if (!setting.isEmpty())
            QCOMPARE(m_bus.calls, 0);
        // Nothing more arrives once answered (the other devices' reads included).
        QTRY_VERIFY(context.children().isEmpty());
        QCOMPARE(answers.size(), 1);
    }

    void answerAfterTheAskerIsGoneReachesNobody()
    {
        m_bus.connected = true;
        m_bus.deviceList = QStringList{kWireless};
        m_bus.properties = associated("00:11:22:33:44:55");
        auto context = std::make_unique<QObject>();
        bool answered = false;
        WifiInfo::readRouterInfo(context.get(), [&](const QString &) { answered = true; });
        // The asker goes before its queued device list is delivered; processEvents then runs what
        // is left, and the callback must not run.
        context.reset();
        QCoreApplication::processEvents();
        QVERIFY(!answered);
    }

private:
    FakeBus m_bus;
};

QTEST_GUILESS_MAIN(TestWifiInfo)
#include "tst_wifiinfo.moc"
