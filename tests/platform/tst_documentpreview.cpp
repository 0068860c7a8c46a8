/*
 * Tests DocumentPreview, which takes one file from a DocumentPreviewSource and judges it by its
 * bytes, not its name. It shows a PDF or a picture itself, hands some other files to a desktop
 * opener, and refuses the rest. init replaces the desktop opener with a recorder that logs each
 * URL and returns m_opens, and cleanup clears it with an empty function. Other tests cover
 * reloading a source, a desktop that opens nothing, closing the modal preview, and the keyboard
 * frame on each Tab stop.
 */
#include "platform/DocumentPreview.h"
#include "platform/KeyboardFocus.h"
#include "platform/ModalLayer.h"
#include "platform/Screen.h"
#include "support/TestDocuments.h"
#include "support/TestHome.h"
#include "support/TestPictures.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A source with exactly one item, whose URL is the local path; an empty title falls back to the
// base class's title for that index.
class OneFile : public DocumentPreviewSource
{
public:
    QString path;
    QString title;
    int numberOfPreviewItems() const override { return 1; }
    QUrl previewItemAtIndex(int) const override { return QUrl::fromLocalFile(path); }
    QString previewItemTitle(int index) const override
    {
        // The sorting test leaves title empty and expects the file's name back, so the base title
        // must match the name there.
        return title.isEmpty() ? DocumentPreviewSource::previewItemTitle(index) : title;
    }
};

// Close label, cannot-open message and opened-elsewhere message; the tests read them back by field
// name.
const DocumentPreview::Texts kTexts{QStringLiteral("关闭"), QStringLiteral("无法打开此文件"),
                                    QStringLiteral("已用其他应用打开此文件")};

// Encodes a 12×8 red image as JPEG in memory for the picture rows.
QByteArray jpeg()
{
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Whether the keyboard's frame shows along the widget's left edge.
bool framed(QWidget *widget)
{
    const QImage shot = widget->grab().toImage();
    // Samples the single pixel at x = 1, halfway down, against KeyboardFocus::kFrameRgb exactly.
    return shot.pixelColor(1, shot.height() / 2) == QColor::fromRgb(KeyboardFocus::kFrameRgb);
}

} // namespace

// The document preview: what it shows, what it hands to the desktop and what it refuses.
class TestDocumentPreview : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_opened.clear();
        m_opens = true;
        // The recorder's return value is m_opens, so a test can make the desktop report that it
        // opened nothing.
        DocumentPreview::setDesktopOpenerForTesting([this](const QUrl &url) {
            m_opened.append(url);
            return m_opens;
        });
    }

    void cleanup() { DocumentPreview::setDesktopOpenerForTesting({}); }

    void byTheBytesAndOnlyOfficeOrTextToTheDesktop_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<DocumentPreview::Kind>("kind");
        using K = DocumentPreview::Kind;
        // The zip bytes serve both docx and odt, and the ole bytes serve doc, each padded with
        // zeros, so only the name differs between those rows.
        const QByteArray zip = QByteArray("PK\x03\x04", 4) + QByteArray(60, '\0');
        const QByteArray ole = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0');
        QTest::newRow("pdf") << "handout.pdf" << TestDocuments::pdf() << K::Pdf;
        // A PDF named .pptx is still shown as a PDF: the bytes decide the kind, not the extension.
        QTest::newRow("pdf named as a deck") << "handout.pptx" << TestDocuments::pdf() << K::Pdf;
        QTest::newRow("png") << "board.png" << TestPictures::png(Qt::blue) << K::Picture;
        QTest::newRow("jpeg named as text") << "board.txt" << jpeg() << K::Picture;
        QTest::newRow("docx") << "notes.docx" << zip << K::HandedOff;
        QTest::newRow("odt") << "notes.odt" << zip << K::HandedOff;
        QTest::newRow("doc") << "notes.doc" << ole << K::HandedOff;
        QTest::newRow("txt") << "notes.txt" << QByteArray("第一章 复习\n") << K::HandedOff;
        QTest::newRow("csv") << "marks.csv" << QByteArray("name,mark\nli,90\n") << K::HandedOff;
        QTest::newRow("rtf") << "notes.rtf" << QByteArray("{\\rtf1\\ansi hello}") << K::HandedOff;
        // A .txt name does not save bytes that form a script; they are refused.
        QTest::newRow("script named as text") << "notes.txt" << QByteArray("#!/bin/sh\nrm -rf ~\n") << K::Refused;
        QTest::newRow("desktop entry named as text")
            << "notes.txt" << QByteArray("[Desktop Entry]\nType=Application\nExec=sh -c id\n") << K::Refused;
        QTest::newRow("program named as a document") << "notes.doc" << QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(64, '\0') << K::Refused;
        // A deck name on plain text bytes is refused rather than handed off.
        QTest::newRow("text named as a deck") << "notes.pptx" << QByteArray("plain words\n") << K::Refused;
        QTest::newRow("script") << "run.sh" << QByteArray("echo hi\n") << K::Refused;
        QTest::newRow("web page") << "page.html" << QByteArray("<html><script>x()</script></html>") << K::Refused;
        // An empty file is refused even under a text name.
        QTest::newRow("empty") << "notes.txt" << QByteArray() << K::Refused;
    }

    void byTheBytesAndOnlyOfficeOrTextToTheDesktop()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(DocumentPreview::Kind, kind);
        QTemporaryDir dir;
        OneFile source;
        // The file's name is the row's name, which title() must return.
        source.path = dir.filePath(name);
        QFile file(source.path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        DocumentPreview preview(kTexts);
        preview.setDataSource(&source);
        QCOMPARE(preview.kind(), kind);
        QCOMPARE(preview.title(), name);
        // Only a handed-off file reaches the opener, exactly once, with its local URL.
        QCOMPARE(m_opened, kind == DocumentPreview::Kind::HandedOff ? QList<QUrl>{QUrl::fromLocalFile(source.path)}
                                                                     : QList<QUrl>{});
        // The message is openedElsewhere for a handed-off file, cannotOpen for a refused one, and
        // empty for a PDF or picture shown in place.
        const QString message = kind == DocumentPreview::Kind::HandedOff ? kTexts.openedElsewhere
                                : kind == DocumentPreview::Kind::Refused ? kTexts.cannotOpen
                                                                         : QString();
        QCOMPARE(preview.message(), message);
    }

    void showsPdfPagesAndPictures()
    {
        QTemporaryDir dir;
        OneFile source;
        source.title = QStringLiteral("第一讲.pdf");
        // The path has no extension, so the PDF is known only by its bytes, and the title comes
        // from source.title.
        source.path = dir.filePath(QStringLiteral("k1"));
        QFile pdf(source.path);
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write(TestDocuments::pdf());
        pdf.close();

        DocumentPreview preview(kTexts);
        preview.resize(320, 568);
        preview.setDataSource(&source);
        preview.show();
        QCOMPARE(preview.title(), source.title);
        // The PDF document reaches Ready later, so the test waits for it before counting the three
        // pages.
        QTRY_COMPARE(preview.pdfDocument()->status(), QPdfDocument::Status::Ready);
        QCOMPARE(preview.pdfDocument()->pageCount(), 3);
        QVERIFY(preview.pdfView()->isVisible());

        // The same source pointed at a picture: the page view gives way.
        source.path = dir.filePath(QStringLiteral("k2"));
        QFile png(source.path);
        QVERIFY(png.open(QIODevice::WriteOnly));
        png.write(TestPictures::png(Qt::green, QSize(30, 20)));
        png.close();
        // reloadData() rereads the same source, now a PNG; the page view hides and the PDF
        // document is emptied back to Null.
        preview.reloadData();
        QCOMPARE(preview.kind(), DocumentPreview::Kind::Picture);
        QCOMPARE(preview.picture().size(), QSize(30, 20));
        QVERIFY(!preview.pdfView()->isVisible());
        QCOMPARE(preview.pdfDocument()->status(), QPdfDocument::Status::Null);
    }

    void aDesktopThatOpensNothingLeavesTheTip()
    {
        QTemporaryDir dir;
        OneFile source;
        source.path = dir.filePath(QStringLiteral("notes.txt"));
        QFile file(source.path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("words\n");
        file.close();
        // With an opener that reports failure, the file is still offered once, and the preview
        // then turns Refused with the cannot-open message.
        m_opens = false;
        DocumentPreview preview(kTexts);
        preview.setDataSource(&source);
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(preview.kind(), DocumentPreview::Kind::Refused);
        QCOMPARE(preview.message(), kTexts.cannotOpen);
    }

    void closesByButtonOrEscape_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("close button") << false;
        QTest::newRow("Escape") << true;
    }

    void closesByButtonOrEscape()
    {
        QFETCH(bool, byKeyboard);
        QWidget window;
        window.resize(320, 568);
        auto *presenter = new Screen(&window);
        presenter->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *preview = new DocumentPreview(kTexts);
        QSignalSpy closed(preview, &DocumentPreview::closed);
        QCOMPARE(preview->closeButton()->accessibleName(), kTexts.close);
        presenter->presentModal(preview, false);
        QCOMPARE(ModalLayer::topOf(&window)->content(), preview);
        // Escape goes to the focused widget when there is one, else to the preview itself.
        if (byKeyboard)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : preview, Qt::Key_Escape);
        else
            preview->closeButton()->click();
        QCOMPARE(closed.size(), 1);
        // closed is emitted at once, but the test waits for the modal layer to go.
        QTRY_VERIFY(!ModalLayer::topOf(&window));
    }

    // Each stop that Tab reaches in the preview has a name and says it has the keyboard with the frame.
    void everyStopIsNamedAndFramed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("stops");
        QTest::newRow("pdf: 关闭 and the page") << TestDocuments::pdf() << 2;
        QTest::newRow("picture: 关闭") << TestPictures::png(Qt::green, QSize(30, 20)) << 1;
    }

    void everyStopIsNamedAndFramed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, stops);
        // Installed so that Tab moves draw the keyboard frame that framed() samples.
        KeyboardFocus::install();
        QTemporaryDir dir;
        OneFile source;
        source.title = QStringLiteral("第一讲");
        source.path = dir.filePath(QStringLiteral("k1"));
        QFile file(source.path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        QWidget window;
        window.resize(320, 568);
        auto *presenter = new Screen(&window);
        presenter->setGeometry(window.rect());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *preview = new DocumentPreview(kTexts);
        preview->setDataSource(&source);
        presenter->presentModal(preview, false);
        QSet<QWidget *> seen;
        // Four Tabs, more than the two stops of a PDF, so focus must cycle inside the preview and
        // never leave it.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : preview, Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus && preview->isAncestorOf(focus));
            QVERIFY2(!focus->accessibleName().isEmpty(), focus->metaObject()->className());
            QVERIFY2(framed(focus), focus->metaObject()->className());
            seen.insert(focus);
        }
        // A PDF offers 关闭 and the page view; a picture offers only 关闭.
        QCOMPARE(seen.size(), stops);
        // With the mouse the user's hand again, the frame goes.
        window.setAttribute(Qt::WA_KeyboardFocusChange, false);
        QVERIFY(!framed(QApplication::focusWidget()));
    }

private:
    TestHome m_home;
    QList<QUrl> m_opened;
    // Returned by the recording opener; init sets it back to true before each test.
    bool m_opens = true;
};

QTEST_MAIN(TestDocumentPreview)
#include "tst_documentpreview.moc"
