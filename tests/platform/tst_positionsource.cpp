/*
 * Checks that PositionSource::create gives no source, and logs a warning, when the environment
 * variable it reads names something other than a regular file: a path that does not exist, a FIFO
 * with no writer, or a link to /dev/zero.
 */
#include "platform/PositionSource.h"

#include <QFile>
#include <QGeoPositionInfoSource>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Anything but a regular file where the setting names the position log gives no source, at once (the
// log itself is replayed in tst_appdelegate).
class TestPositionSource : public QObject
{
    Q_OBJECT

private slots:
    // Unsets the variable after each row, so no other test sees a path in a removed temporary
    // directory.
    void cleanup() { qunsetenv("KELVARO_NMEA_FILE"); }

    void noSourceFromWhatIsNotALog_data()
    {
        QTest::addColumn<QString>("made");
        QTest::newRow("nothing there") << "missing";
        QTest::newRow("a FIFO nobody writes to") << "fifo";
        QTest::newRow("a link to an endless device") << "device";
    }

    void noSourceFromWhatIsNotALog()
    {
        QFETCH(QString, made);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fix.nmea"));
        // Opening a FIFO for reading blocks until a writer appears and /dev/zero never ends, so
        // the test hangs unless create turns them away before reading.
        if (made == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (made == "device")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        qputenv("KELVARO_NMEA_FILE", QFile::encodeName(path));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^cannot read the position log")));
        QObject owner;
        QCOMPARE(PositionSource::create(&owner), nullptr);
    }
};

QTEST_GUILESS_MAIN(TestPositionSource)
#include "tst_positionsource.moc"
