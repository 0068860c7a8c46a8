#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

// Every connection to a functor names a context object, so that it dies with what it calls. The build
// sets QT_NO_CONTEXTLESS_CONNECT, which makes the Qt of 6.7 and later refuse the other overloads; the
// Qt this builds on knows no such switch, so this reads the sources for them: a call of connect with
// three arguments (sender, signal, functor) and no old-style SIGNAL text.
namespace {

// The text with comments, string and character literals blanked out, line breaks kept.
QString codeOnly(const QString &text)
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

// The top-level arguments of the call whose "(" is at open; empty when it does not close.
QStringList arguments(const QString &code, qsizetype open)
{
    QStringList out;
    QString opened;
    qsizetype start = open + 1;
    for (qsizetype i = open + 1; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'(' || c == u'[' || c == u'{') {
            opened.append(c);
        } else if (c == u'<' && opened.isEmpty()) {
            // Between the call's own commas, "<" opens template arguments (qOverload<int, bool>): a
            // comparison has no place there.
            opened.append(c);
        } else if (c == u'>' && opened.endsWith(u'<') && code[i - 1] != u'-') {
            opened.chop(1);
        } else if (c == u')' || c == u']' || c == u'}') {
            while (opened.endsWith(u'<'))
                opened.chop(1);
            if (opened.isEmpty()) {
                if (c != u')')
                    return {};
                const QString last = code.mid(start, i - start).trimmed();
                if (!last.isEmpty() || !out.isEmpty())
                    out.append(last);
                return out;
            }
            opened.chop(1);
        } else if (c == u',' && opened.isEmpty()) {
            out.append(code.mid(start, i - start).trimmed());
            start = i + 1;
        }
    }
    return {};
}

// The lines (1-based) of the context-less connects in a source text.
QList<int> contextlessConnects(const QString &text)
{
    static const QRegularExpression call(QStringLiteral(R"((\.|->)?\s*\bconnect\s*\()"));
    const QString code = codeOnly(text);
    QList<int> lines;
    for (auto it = call.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // A member call on an object (client.connect(), bus.connect(...)) is some other class's.
        if (!match.captured(1).isEmpty())
            continue;
        const QStringList args = arguments(code, match.capturedEnd() - 1);
        if (args.size() == 3 && !args.at(1).contains(QStringLiteral("SIGNAL")))
            lines.append(int(code.left(match.capturedEnd()).count(u'\n')) + 1);
    }
    return lines;
}

QString sourceRoot()
{
    return QDir::cleanPath(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../.."));
}

} // namespace

class TestConnectContext : public QObject
{
    Q_OBJECT

private slots:
    void theReaderTellsTheCalls_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("functor") << "connect(a, &A::s, [] { f(); });" << QList<int>{1};
        QTest::newRow("qualified, over lines")
            << "x();\nQObject::connect(a, &A::s,\n    [this](int v) { f(v, w); });" << QList<int>{2};
        QTest::newRow("function with template arguments")
            << "connect(a, qOverload<int, bool>(&A::s), &freeFunction);" << QList<int>{1};
        QTest::newRow("lambda with a return type") << "connect(a, &A::s, []() -> int { return 1; });"
                                                   << QList<int>{1};
        QTest::newRow("with context") << "connect(a, &A::s, this, [this] { f(1, 2); });" << QList<int>{};
        QTest::newRow("with context and type")
            << "QObject::connect(a, &A::s, b, &B::t, Qt::QueuedConnection);" << QList<int>{};
        QTest::newRow("in a comment") << "// connect(a, &A::s, [] {});\n/* connect(a, b, c) */" << QList<int>{};
        QTest::newRow("in strings") << "f(\"connect(a, b, c)\", R\"x(connect(a, \"b\", c))x\");" << QList<int>{};
        QTest::newRow("after a separated number and a character")
            << "int n = 1'000; char c = ','; connect(a, &A::s, this, [] {});" << QList<int>{};
        QTest::newRow("a member call of another class") << "client.connect(); bus.connect(a, b, c);"
                                                        << QList<int>{};
        QTest::newRow("a declaration") << "void connect() override;\nvoid SocketData::connect()\n{"
                                       << QList<int>{};
        QTest::newRow("old style") << "connect(a, SIGNAL(s()), SLOT(t()));" << QList<int>{};
    }

    void theReaderTellsTheCalls()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, lines);
        QCOMPARE(contextlessConnects(text), lines);
    }

    void everyConnectHasAContext()
    {
        const QString root = sourceRoot();
        QVERIFY2(QFileInfo::exists(root + QStringLiteral("/src/main.cpp")), qPrintable(root));
        QStringList found;
        int files = 0;
        for (const QString &folder : {"src", "tests", "tools", "bench", "fuzz"}) {
            QDirIterator it(root + u'/' + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                QFile file(path);
                QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
                ++files;
                for (int line : contextlessConnects(QString::fromUtf8(file.readAll())))
                    found.append(QStringLiteral("%1:%2").arg(QDir(root).relativeFilePath(path)).arg(line));
            }
        }
        QVERIFY(files > 100);
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("connect without a context at ") + found.join(", ")));
    }
};

QTEST_GUILESS_MAIN(TestConnectContext)
#include "tst_connectcontext.moc"
