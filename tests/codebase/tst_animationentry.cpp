#include "codebase/SourceCode.h"

#include <QRegularExpression>
#include <QTest>

// Every animation of the program is started through one entry, ClockAnimation: it runs on the
// project's clock, so tests see what users see, and running is what holds the window's presses. An
// animation class of Qt's used anywhere else would run on real time beside the test clock and hold
// nothing, so this reads the sources for one.
namespace {

// The animation classes of Qt, by the names a source would use.
const QRegularExpression &animationClass()
{
    static const QRegularExpression name(QStringLiteral(
        R"(\b(QAbstractAnimation|QVariantAnimation|QPropertyAnimation|QAnimationGroup|QParallelAnimationGroup|)"
        R"(QSequentialAnimationGroup|QPauseAnimation|QTimeLine|QGraphicsItemAnimation)\b)"));
    return name;
}

// "line: name" for each use of an animation class in a source text.
QStringList animationClassesIn(const QString &text)
{
    const QString code = SourceCode::codeOnly(text);
    QStringList found;
    for (auto it = animationClass().globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        found.append(QStringLiteral("%1: %2").arg(code.left(match.capturedStart()).count(u'\n') + 1).arg(match.captured(1)));
    }
    return found;
}

} // namespace

class TestAnimationEntry : public QObject
{
    Q_OBJECT

private slots:
    void theReaderTellsTheUses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("an include") << "#include <QPropertyAnimation>\n" << QStringList{"1: QPropertyAnimation"};
        QTest::newRow("made and declared, over lines")
            << "auto *slide = new QParallelAnimationGroup(this);\n\nQVariantAnimation *knob;"
            << QStringList{"1: QParallelAnimationGroup", "3: QVariantAnimation"};
        QTest::newRow("a time line and a state") << "QTimeLine line(300); if (a->state() == QAbstractAnimation::Stopped) {}"
                                                 << QStringList{"1: QTimeLine", "1: QAbstractAnimation"};
        QTest::newRow("in comments and texts")
            << "// a QPropertyAnimation would run on real time\n/* QTimeLine */ f(\"QVariantAnimation\");"
            << QStringList{};
        QTest::newRow("longer names") << "MyQTimeLineHelper h; QPropertyAnimationFake f;" << QStringList{};
        QTest::newRow("the entry") << "ClockAnimation::start(this, 250, step);" << QStringList{};
    }

    void theReaderTellsTheUses()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QCOMPARE(animationClassesIn(text), found);
    }

    void everyAnimationGoesThroughTheEntry()
    {
        const QList<SourceCode::File> files = SourceCode::files(SourceCode::root(__FILE__), {"src"});
        QVERIFY(files.size() > 100);
        // The entry itself steps on the clock's timers and needs none of them either.
        QVERIFY(std::any_of(files.cbegin(), files.cend(),
                            [](const SourceCode::File &file) { return file.path == u"src/platform/ClockAnimation.cpp"; }));
        QStringList found;
        for (const SourceCode::File &file : files) {
            QVERIFY2(file.read, qPrintable(file.path));
            for (const QString &use : animationClassesIn(file.text))
                found.append(file.path + u':' + use);
        }
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("an animation not started through ClockAnimation at ")
                                             + found.join(QStringLiteral(", "))));
    }
};

QTEST_GUILESS_MAIN(TestAnimationEntry)
#include "tst_animationentry.moc"
