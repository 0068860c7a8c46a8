/*
 * Checks PdfPageView against PDFs written into a temporary folder: the static openDocument accepts
 * only a readable PDF, and a view built on it shows one page at a time, counted from 1, scaled to
 * the view's height and centred, with renderCount telling how often a page was actually drawn. The
 * three-page fixture is written once in initTestCase, so it exists before any _data function reads
 * m_pdf.
 */
#include "platform/PdfPageView.h"
#include "support/TestDocuments.h"

#include <QPdfDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QColor kColors[] = {QColor(200, 40, 40), QColor(40, 200, 40), QColor(40, 40, 200)};

// A tolerance of 6 per channel lets rendered colours differ slightly from the fill colours.
bool near(const QColor &seen, const QColor &expected)
{
    return std::abs(seen.red() - expected.red()) <= 6 && std::abs(seen.green() - expected.green()) <= 6
           && std::abs(seen.blue() - expected.blue()) <= 6;
}

} // namespace

// One page of a PDF in a view: pages counted from 1, fitted and centred, rendered only when needed.
class TestPdfPageView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Page n is filled with kColors[n - 1], which lets a sampled centre colour tell which page
        // is shown.
        m_pdf = write("three.pdf", TestDocuments::solidPages({kColors[0], kColors[1], kColors[2]}));
    }

    void onlyAPdfOpens_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("opens");
        QTest::newRow("a PDF") << m_pdf << true;
        // The extension alone must not make a file open.
        QTest::newRow("a web page") << write("page.pdf", "<html><body>维护中</body></html>") << false;
        // The first 60 bytes of a valid PDF.
        QTest::newRow("a truncated PDF") << write("cut.pdf", TestDocuments::pdf().left(60)) << false;
        QTest::newRow("an empty file") << write("empty.pdf", QByteArray()) << false;
        QTest::newRow("no file") << m_dir.filePath("missing.pdf") << false;
    }

    void onlyAPdfOpens()
    {
        QFETCH(QString, path);
        QFETCH(bool, opens);
        QCOMPARE(PdfPageView::openDocument(path) != nullptr, opens);
    }

    void pagesCountFromOne()
    {
        PdfPageView view(PdfPageView::openDocument(m_pdf));
        view.resize(320, 446);
        QCOMPARE(view.pageCount(), 3);
        // No page is shown until showPage is called.
        QCOMPARE(view.currentPage(), 0);
        QVERIFY(view.showPage(3));
        QVERIFY(near(color(view), kColors[2]));
        // Outside the document: the page shown stays.
        for (int page : {0, 4, -1}) {
            // Valid pages are 1 to 3 here; 0, 4 and -1 return false.
            QVERIFY(!view.showPage(page));
            QCOMPARE(view.currentPage(), 3);
        }
        QVERIFY(view.showPage(1));
        QVERIFY(near(color(view), kColors[0]));
    }

    // An A4 page in a 320 × 446 area: as high as the area, centred across it.
    void thePageIsFittedAndCentred()
    {
        PdfPageView view(PdfPageView::openDocument(m_pdf));
        view.setBackgroundColor(Qt::black);
        view.resize(320, 446);
        view.showPage(1);
        const QRect page = view.pageRect();
        QCOMPARE(page.height(), 446);
        // A4 is 210 by 297, so the width is 446 × 210 / 297 ≈ 315.4, checked within one pixel.
        QVERIFY(qAbs(page.width() - 315) <= 1);
        // page.right() is left + width - 1, so 320 - right - 1 is the right margin; each margin is
        // about 2 or 3 pixels.
        QVERIFY(qAbs(page.left() - (320 - page.right() - 1)) <= 1);
        const QImage shown = view.grab().toImage();
        // Column 0 lies in the left margin, so it shows the black background.
        QCOMPARE(shown.pixelColor(0, 200), QColor(Qt::black));
        QVERIFY(near(shown.pixelColor(page.center()), kColors[0]));
        // The page has an edge of its own, a mid grey, wherever it meets the background.
        for (const QPoint &edge : {QPoint(page.left(), 200), QPoint(page.right(), 200), QPoint(page.center().x(), 0)}) {
            const QColor c = shown.pixelColor(edge);
            // Equal channels between 100 and 230 rule out the black background, the coloured page
            // and white.
            QVERIFY2(c.red() == c.green() && c.green() == c.blue() && c.red() > 100 && c.red() < 230,
                     qPrintable(c.name()));
        }
    }

    // A drawing over the page repaints it often: the render is kept until the page or size changes.
    void aPageIsRenderedOnlyWhenItChanges()
    {
        PdfPageView view(PdfPageView::openDocument(m_pdf));
        view.resize(320, 446);
        view.showPage(1);
        view.grab();
        view.grab();
        // Two grabs of the same page at the same size render once.
        QCOMPARE(view.renderCount(), 1);
        view.showPage(1);
        view.grab();
        // Showing the page already shown keeps the render.
        QCOMPARE(view.renderCount(), 1);
        view.showPage(2);
        view.grab();
        QCOMPARE(view.renderCount(), 2);
        view.resize(300, 400);
        view.grab();
        view.grab();
        // A new size renders again, and only once.
        QCOMPARE(view.renderCount(), 3);
    }

private:
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return file.fileName();
    }

    static QColor color(PdfPageView &view)
    {
        return view.grab().toImage().pixelColor(view.pageRect().center());
    }

    QTemporaryDir m_dir;
    QString m_pdf;
};

QTEST_MAIN(TestPdfPageView)
#include "tst_pdfpageview.moc"
