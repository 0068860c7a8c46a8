#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

// The project's own sources as the code-base tests read them: as code, with what is not code (comments,
// string and character literals) blanked out, so that a name mentioned in a comment or a text is no use.
namespace SourceCode {

// The checkout's top folder, from the path of a test that lies in a folder of tests/ (its __FILE__, which
// the build gives whole; a header's may be relative to wherever the compiler ran).
inline QString root(const char *testFile)
{
    return QDir::cleanPath(QFileInfo(QString::fromUtf8(testFile)).absolutePath() + QStringLiteral("/../.."));
}

// The text with comments, string and character literals blanked out, line breaks kept.
inline QString codeOnly(const QString &text)
{
    QString out = text;
    const qsizetype size = text.size();
    auto blank = [&out](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            if (out[i] != u'\n')
                out[i] = u' ';
        }
    };
    auto partOfName = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    qsizetype i = 0;
    while (i < size) {
        const QChar c = text[i];
        const QChar next = i + 1 < size ? text[i + 1] : QChar();
        if (c == u'/' && next == u'/') {
            const qsizetype end = text.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? size : end;
            blank(i, stop);
            i = stop;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? size : end + 2;
            blank(i, stop);
            i = stop;
        } else if (c == u'"' && i > 0 && text[i - 1] == u'R'
                   && (i < 2 || !partOfName(text[i - 2]) || QStringLiteral("uUL8").contains(text[i - 2]))) {
            // A raw string ends at )delimiter".
            const qsizetype open = text.indexOf(u'(', i);
            const QString closing = u')' + text.mid(i + 1, open - i - 1) + u'"';
            const qsizetype end = open < 0 ? -1 : text.indexOf(closing, open);
            const qsizetype stop = end < 0 ? size : end + closing.size();
            blank(i, stop);
            i = stop;
        } else if (c == u'"' || c == u'\'') {
            // A quote inside a number is a digit separator (1'000), not a character literal.
            qsizetype start = i;
            while (start > 0 && (partOfName(text[start - 1]) || text[start - 1] == u'\''))
                --start;
            if (c == u'\'' && start < i && text[start].isDigit()) {
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < size && text[j] != c && text[j] != u'\n')
                j += text[j] == u'\\' ? 2 : 1;
            const qsizetype stop = std::min(size, j + 1);
            blank(i, stop);
            i = stop;
        } else {
            ++i;
        }
    }
    return out;
}

struct File
{
    QString path;   // relative to the top folder
    QString text;
    bool read = false;
};

// Every C++ source and header in those folders of the checkout, each read whole, in path order.
inline QList<File> files(const QString &root, const QStringList &folders)
{
    const QDir top(root);
    QList<File> out;
    for (const QString &folder : folders) {
        QDirIterator it(top.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            const bool read = file.open(QIODevice::ReadOnly);
            out.append({top.relativeFilePath(path), read ? QString::fromUtf8(file.readAll()) : QString(), read});
        }
    }
    std::sort(out.begin(), out.end(), [](const File &a, const File &b) { return a.path < b.path; });
    return out;
}

} // namespace SourceCode
