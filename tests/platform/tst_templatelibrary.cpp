/*
 * Checks TemplateLibrary and TemplateView: malformed XML templates are refused with an error
 * naming the reason and a warning, and external entities are not expanded. A zip package registers
 * only well-formed .xml entries by their base name, skipping unsafe paths, bad names, other files
 * and oversized entries. Entries are read in memory, and a packaged template replaces a
 * compiled-in one until reset. cleanup resets the library after each test so registrations do not
 * carry over.
 */
#include "platform/TemplateLibrary.h"
#include "platform/TemplateView.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

namespace {

// A minimal valid template: a 10x10 root with one image element.
const QByteArray kSmall = R"(<template w="10" h="10"><image id="i" x="0" y="0" w="10" h="10" image="tabbar_bg"/></template>)";

// Writes a zip with the entries as named, odd names included (zip tools would refuse to make them).
bool writeZip(const QString &path, const QList<QPair<QByteArray, QByteArray>> &entries)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    for (const auto &[name, bytes] : entries) {
        // A zeroed fileinfo stores each entry with no date or attributes.
        zip_fileinfo info{};
        // The name is passed as given, so entries such as "../Escaped.xml" are stored unchanged.
        if (zipOpenNewFileInZip64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 0) != ZIP_OK
            || zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())) != ZIP_OK
            || zipCloseFileInZip(zip) != ZIP_OK)
            return false;
    }
    return zipClose(zip, nullptr) == ZIP_OK;
}

} // namespace

class TestTemplateLibrary : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { TemplateLibrary::reset(); }

    void malformedTemplatesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("why");
        QTest::newRow("not xml") << QByteArray("<template w=\"1\" h=\"1\"><image") << "line";
        // The empty reason is contained in any string, so this row checks only that the template
        // is refused.
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("other root") << QByteArray("<view w=\"1\" h=\"1\"/>") << "not <template>";
        QTest::newRow("unknown kind") << QByteArray("<template w=\"1\" h=\"1\"><slider id=\"s\" x=\"0\" y=\"0\" w=\"1\" h=\"1\"/></template>")
                                      << "unknown element <slider>";
        QTest::newRow("frame missing") << QByteArray("<template w=\"1\" h=\"1\"><label id=\"l\" x=\"0\" y=\"0\" w=\"1\"/></template>")
                                       << "h is missing";
        QTest::newRow("not a number") << QByteArray("<template w=\"1\" h=\"1\"><label id=\"l\" x=\"a\" y=\"0\" w=\"1\" h=\"1\"/></template>")
                                      << "x=\"a\"";
        QTest::newRow("id twice") << QByteArray("<template w=\"1\" h=\"1\"><label id=\"l\" x=\"0\" y=\"0\" w=\"1\" h=\"1\"/>"
                                                "<image id=\"l\" x=\"0\" y=\"0\" w=\"1\" h=\"1\"/></template>")
                                  << "used twice";
        QTest::newRow("element in a label") << QByteArray("<template w=\"1\" h=\"1\"><label x=\"0\" y=\"0\" w=\"1\" h=\"1\">"
                                                          "<image x=\"0\" y=\"0\" w=\"1\" h=\"1\"/></label></template>")
                                            << "only a <view>";
    }

    void malformedTemplatesAreRefused()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, why);
        QString error;
        QVERIFY(!TemplateLibrary::parse("Broken", xml, &error));
        QVERIFY2(error.contains(why), qPrintable(error));

        // QTest fails the test if an ignored warning is never printed, so each of these also
        // checks that the warning appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("template.*Broken.*not taken"));
        QVERIFY(!TemplateLibrary::registerTemplate("Broken", xml));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no view template named.*Broken"));
        // A name whose template was refused gives a view that is not loaded and has no children.
        TemplateView view("Broken");
        QVERIFY(!view.isLoaded());
        QVERIFY(view.children().isEmpty());
    }

    void externalEntitiesAreNotRead()
    {
        QTemporaryDir dir;
        QFile secret(dir.filePath("secret.txt"));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("top secret");
        secret.close();
        // An internal DTD declares an entity that points at the secret file, and the label's text
        // refers to it.
        const QByteArray xml = "<?xml version=\"1.0\"?><!DOCTYPE template [<!ENTITY e SYSTEM \""
            + QUrl::fromLocalFile(secret.fileName()).toEncoded()
            + "\">]><template w=\"1\" h=\"1\"><label id=\"l\" x=\"0\" y=\"0\" w=\"1\" h=\"1\" text=\"&e;\"/></template>";
        const auto parsed = TemplateLibrary::parse("Entity", xml);
        // Either a refusal or a parse whose text lacks the file's contents passes.
        if (parsed)
            QVERIFY(!parsed->elements.value(0).attribute("text").contains("secret"));
    }

    void packageRegistersItsTemplatesAndNothingElse()
    {
        QTemporaryDir dir;
        const QString inner = dir.filePath("packages");
        QVERIFY(QDir().mkpath(inner));
        const QString zip = inner + "/views.zip";
        const QByteArray restyledBar = R"(<template w="320" h="44"><button id="btn_tab0" x="0" y="0" w="64" h="44"/></template>)";
        QVERIFY(writeZip(zip, {
            {"PackedView.xml", kSmall},
            {"styles/deep/AppTabbar_iPhone.xml", restyledBar},
            {"../Escaped.xml", kSmall},
            {"/abs/Absolute.xml", kSmall},
            {"C:Drive.xml", kSmall},
            {"Broken.xml", "<template"},
            {"bad-name.xml", kSmall},
            {"readme.txt", "not a template"},
            {"Huge.xml", QByteArray(int(TemplateLibrary::kMaxTemplateBytes) + 10, ' ') + kSmall},
        }));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("entry skipped.*Escaped"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("entry skipped.*Absolute"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("entry skipped.*Drive"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("template.*Broken.*not taken"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("entry skipped.*bad-name"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("entry skipped.*readme"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("too large.*Huge"));
        // Only PackedView and the restyled tab bar are taken; the other seven entries each
        // produced one of the warnings above.
        QCOMPARE(TemplateView::loadPackage(zip), 2);

        QVERIFY(TemplateView("PackedView").isLoaded());
        // A package restyles a compiled-in view.
        TemplateView bar("AppTabbar_iPhone");
        // The entry lies under styles/deep/, yet it registers under its base name and overrides
        // the compiled-in view's size.
        QCOMPARE(bar.templateSize(), QSize(320, 44));
        // The view holds only the packaged template's elements, and it has no img_tab0.
        QVERIFY(!bar.element("img_tab0"));
        QVERIFY(!TemplateLibrary::find("Escaped"));
        // Entries are read into memory only: nothing appears beside or above the package.
        QCOMPARE(QDir(inner).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"views.zip"});
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"packages"});

        TemplateLibrary::reset();
        // After reset the compiled-in tab bar is back at 320x50.
        QCOMPARE(TemplateView("AppTabbar_iPhone").templateSize(), QSize(320, 50));
    }

    void unreadablePackageTakesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("missing") << QByteArray();
        // The bytes begin like a zip entry but hold no valid archive.
        QTest::newRow("not a zip") << QByteArray("PK\x03\x04 garbage that only looks like a zip");
    }

    void unreadablePackageTakesNothing()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("package.zip");
        // An empty row writes no file, so the path does not exist.
        if (!bytes.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be opened"));
        QCOMPARE(TemplateLibrary::loadPackage(path), 0);
    }
};

QTEST_MAIN(TestTemplateLibrary)
#include "tst_templatelibrary.moc"
