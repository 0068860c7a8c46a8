#pragma once

#include "support/FakeHttpServer.h"
#include "support/HandWrittenPdf.h"

#include <QByteArray>
#include <QColor>
#include <QList>

// Small real documents for the handout download and the document preview.
namespace TestDocuments {

// A PDF of one page per title.
inline QByteArray pdf(const QList<QByteArray> &titles = {"Handout", "Chapter 1", "Chapter 2"})
{
    QList<QByteArray> pages;
    for (const QByteArray &title : titles)
        pages.append("BT /F1 28 Tf 40 796 Td (" + title + ") Tj ET\n");
    return handWrittenPdf(pages);
}

// A PDF whose pages are each filled with one colour, so that a grab shows which page is up.
inline QByteArray solidPages(const QList<QColor> &colors)
{
    QList<QByteArray> pages;
    for (const QColor &color : colors) {
        pages.append(QByteArray::number(color.redF(), 'f', 3) + ' ' + QByteArray::number(color.greenF(), 'f', 3) + ' '
                     + QByteArray::number(color.blueF(), 'f', 3) + " rg 0 0 595 842 re f\n");
    }
    return handWrittenPdf(pages);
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
