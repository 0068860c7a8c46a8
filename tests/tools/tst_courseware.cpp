#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTest>

// The demo's courseware is a committed file, drawn by a tool outside the build; the demo's classroom
// pushes it as five landscape pages and places its drawings on that page shape.
class TestCourseware : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fivePagesInOrder_data();
    void fivePagesInOrder();

private:
    QPdfDocument m_document;
};

void TestCourseware::initTestCase()
{
    const QString path = QStringLiteral(KELVARO_COURSEWARE_PDF);
    // Served to every student at each class start: it stays small although it carries its font.
    QVERIFY(QFileInfo(path).size() > 0);
    QVERIFY2(QFileInfo(path).size() < 200 * 1024, "the courseware has grown past 200 KB");
    QCOMPARE(m_document.load(path), QPdfDocument::Error::None);
    QCOMPARE(m_document.pageCount(), 5);
}

void TestCourseware::fivePagesInOrder_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("heading");

    QTest::newRow("title page") << 0 << QStringLiteral("第一章 线性表");
    QTest::newRow("sequential list") << 1 << QStringLiteral("1.1 顺序表");
    QTest::newRow("linked list") << 2 << QStringLiteral("1.2 链表");
    QTest::newRow("stack and queue") << 3 << QStringLiteral("1.3 栈与队列");
    QTest::newRow("summary and exercises") << 4 << QStringLiteral("小结与习题");
}

void TestCourseware::fivePagesInOrder()
{
    QFETCH(int, page);
    QFETCH(QString, heading);

    const QSizeF size = m_document.pagePointSize(page);
    QCOMPARE(qRound(size.width()), 842);
    QCOMPARE(qRound(size.height()), 595);
    // The font draws some ideographs and their radical twins (一 and ⼀) with one glyph, and the text
    // layer may name the twin: compared in the compatibility form, both read the same.
    const QString text = m_document.getAllText(page).text().normalized(QString::NormalizationForm_KC);
    QVERIFY2(text.contains(heading), qPrintable(text.left(80)));
    QVERIFY(text.contains(QStringLiteral("%1 / 5").arg(page + 1)));
}

QTEST_GUILESS_MAIN(TestCourseware)
#include "tst_courseware.moc"
