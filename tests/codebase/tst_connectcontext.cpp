#include "codebase/SourceCode.h"

#include <QRegularExpression>
#include <QTest>

// Every connection to a functor names a context object, so that it dies with what it calls. The build
// sets QT_NO_CONTEXTLESS_CONNECT, which makes the Qt of 6.7 and later refuse the other overloads; the
// Qt this builds on knows no such switch, so this reads the sources for them: a call of connect with
// three arguments (sender, signal, functor) and no old-style SIGNAL text.
namespace {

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
    const QString code = SourceCode::codeOnly(text);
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
        const QString root = SourceCode::root(__FILE__);
        QVERIFY2(QFileInfo::exists(root + QStringLiteral("/src/main.cpp")), qPrintable(root));
        QStringList found;
        const QList<SourceCode::File> files = SourceCode::files(root, {"src", "tests", "tools", "bench", "fuzz"});
        for (const SourceCode::File &file : files) {
            QVERIFY2(file.read, qPrintable(file.path));
            for (int line : contextlessConnects(file.text))
                found.append(QStringLiteral("%1:%2").arg(file.path).arg(line));
        }
        QVERIFY(files.size() > 100);
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("connect without a context at ") + found.join(", ")));
    }
};

QTEST_GUILESS_MAIN(TestConnectContext)
#include "tst_connectcontext.moc"
