/*
 * Builds a whole PDF in memory from raw page content streams. Objects are listed in a fixed order
 * (catalog, page tree, font, then a page and its content for each input) and written out while
 * their byte offsets are recorded for the cross-reference table. Every reference written here
 * depends on an object's number being its list position plus one.
 */
#pragma once

#include <QByteArray>
#include <QList>

// A PDF written out by hand, one page of A4 per content stream, with Helvetica as font /F1: the
// standard font needs no embedding, and the test programs lay out no text.
inline QByteArray handWrittenPdf(const QList<QByteArray> &pageContents)
{
    QList<QByteArray> objects;
    objects.append("<< /Type /Catalog /Pages 2 0 R >>");
    QByteArray kids;
    const int pageCount = int(pageContents.size());
    // Page i is object 4 + 2i and its content is 5 + 2i; with two pages the kids are 4 and 6, the
    // contents 5 and 7.
    for (int i = 0; i < pageCount; ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    objects.append("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pageCount) + " >>");
    objects.append("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int i = 0; i < pageCount; ++i) {
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
                       "/Contents " + QByteArray::number(5 + 2 * i) + " 0 R >>");
        const QByteArray &content = pageContents[i];
        // /Length counts the content alone and endstream follows it directly, so a content ending
        // in a line feed puts endstream on its own line.
        objects.append("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream");
    }

    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Entry 0 heads the free list and is counted, so with one page (five objects) the count and
    // /Size are both 6.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}
