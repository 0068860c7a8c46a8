/*
 * Tests that LocalFile::kind and LocalFile::read, with a bound of 10 bytes, report each kind of
 * path made in a fresh temporary folder, and that bytes come back only for regular files within
 * the bound. Each data row names what to make at defaults.json. The test function builds it, then
 * compares the reported kind, status and bytes with the row.
 */
#include "platform/LocalFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>


// The files read at start are read only when they are regular files within their bound: a FIFO or a
// device in their place answers at once, as what it is.
class TestLocalFile : public QObject
{
    Q_OBJECT

private slots:
    void readsOnlyRegularFilesWithinTheBound_data()
    {
        // made picks the branch below that builds the path; kind, status and bytes are what
        // LocalFile must report for it.
        QTest::addColumn<QString>("made");
        QTest::addColumn<LocalFile::Kind>("kind");
        QTest::addColumn<LocalFile::Status>("status");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("a file") << "file" << LocalFile::Kind::RegularFile << LocalFile::Status::Read << QByteArray("0123456789");
        QTest::newRow("a link to a file") << "link" << LocalFile::Kind::RegularFile << LocalFile::Status::Read
                                          << QByteArray("0123456789");
        QTest::newRow("an empty file") << "empty" << LocalFile::Kind::RegularFile << LocalFile::Status::Read << QByteArray("");
        // The "large" branch writes 11 bytes, one past the bound of 10 passed to read, so nothing
        // is returned.
        QTest::newRow("past the bound") << "large" << LocalFile::Kind::RegularFile << LocalFile::Status::TooLarge
                                        << QByteArray();
        QTest::newRow("nothing") << "missing" << LocalFile::Kind::Missing << LocalFile::Status::Missing << QByteArray();
        QTest::newRow("a link to nothing") << "dangling" << LocalFile::Kind::Missing << LocalFile::Status::Missing
                                           << QByteArray();
        // Here path becomes target/defaults.json where target is a regular file; a path through a
        // file is expected to read as Missing, not as an error.
        QTest::newRow("under a file") << "under a file" << LocalFile::Kind::Missing << LocalFile::Status::Missing
                                      << QByteArray();
        QTest::newRow("a folder") << "folder" << LocalFile::Kind::Folder << LocalFile::Status::NotAFile << QByteArray();
        QTest::newRow("a FIFO nobody writes to") << "fifo" << LocalFile::Kind::Other << LocalFile::Status::NotAFile
                                                 << QByteArray();
        // Reading /dev/zero would never end: the link leads to a device, so the row expects Other
        // and no bytes.
        QTest::newRow("a link to an endless device") << "zero" << LocalFile::Kind::Other << LocalFile::Status::NotAFile
                                                     << QByteArray();
    }

    void readsOnlyRegularFilesWithinTheBound()
    {
        QFETCH(QString, made);
        QFETCH(LocalFile::Kind, kind);
        QFETCH(LocalFile::Status, status);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Not const: the "under a file" branch replaces it.
        QString path = dir.filePath(QStringLiteral("defaults.json"));
        const QString target = dir.filePath(QStringLiteral("target"));
        // A QVERIFY inside the lambda returns only from the lambda; its failure is still recorded
        // for the test.
        const auto write = [](const QString &at, const QByteArray &content) {
            QFile file(at);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        };
        if (made == "file" || made == "empty") {
            write(path, bytes);
        } else if (made == "link") {
            write(target, bytes);
            // The link stands at path and points to target, so both kind and read are expected to
            // follow it to the regular file.
            QVERIFY(QFile::link(target, path));
        } else if (made == "large") {
            write(path, QByteArray(11, 'x'));
        } else if (made == "dangling") {
            QVERIFY(QFile::link(target, path));
        } else if (made == "under a file") {
            write(target, "a file");
            path = target + QStringLiteral("/defaults.json");
        } else if (made == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (made == "fifo") {
            // A FIFO made with mode 0600 has no writer; a read that opened it would wait for one,
            // and the row expects NotAFile at once.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (made == "zero") {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        }

        QCOMPARE(LocalFile::kind(path), kind);
        // 10 is the byte bound: a file of up to 10 bytes is Read, and one of 11 is TooLarge.
        const LocalFile::Contents contents = LocalFile::read(path, 10);
        QCOMPARE(contents.status, status);
        QCOMPARE(contents.bytes, bytes);
    }
};

QTEST_GUILESS_MAIN(TestLocalFile)
#include "tst_localfile.moc"
