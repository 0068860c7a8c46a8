#pragma once

#include "support/FakeHttpServer.h"

#include <QByteArray>
#include <QList>

// Small real documents for the handout download and the document preview.
namespace TestDocuments {

// A PDF written out by hand, one page per title: Helvetica needs no embedded font.
inline QByteArray pdf(const QList<QByteArray> &titles = {"Handout", "Chapter 1", "Chapter 2"})
{
    QList<QByteArray> objects;
    objects.append("<< /Type /Catalog /Pages 2 0 R >>");
    QByteArray kids;
    const int pageCount = int(titles.size());
    for (int i = 0; i < pageCount; ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    objects.append("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pageCount) + " >>");
    objects.append("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int i = 0; i < pageCount; ++i) {
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
                       "/Contents " + QByteArray::number(5 + 2 * i) + " 0 R >>");
        const QByteArray content = "BT /F1 28 Tf 40 796 Td (" + titles[i] + ") Tj ET\n";
        objects.append("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream");
    }

    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// A file served as the server would serve a download, whatever its bytes.
inline FakeReply reply(const QByteArray &bytes, const QByteArray &contentType = "application/pdf")
{
    FakeReply answer;
    answer.contentType = contentType;
    answer.body = bytes;
    return answer;
}

} // namespace TestDocuments
