/*
 * Checks that QtTranslation::install loads Chinese translations for Qt's own texts, both by
 * looking up source texts in their contexts and in the standard context menu of a line edit.
 */
#include "platform/QtTranslation.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <memory>

class TestQtTranslation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(QtTranslation::install());
        QVERIFY(QtTranslation::install());   // a second call changes nothing and still reports it
    }

    void qtTextsSpeakChinese_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("dialog button") << "QPlatformTheme" << "Cancel" << "取消";
        QTest::newRow("file dialog label") << "QFileDialog" << "Look in:" << "查找范围：";
        QTest::newRow("file dialog accept") << "QFileDialog" << "&Open" << "打开(&O)";
        QTest::newRow("text menu") << "QWidgetTextControl" << "Select All" << "全选";
    }

    void qtTextsSpeakChinese()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, chinese);
        // The contexts and sources are ASCII, so toLatin1 keeps them as translate expects them.
        QCOMPARE(QCoreApplication::translate(context.toLatin1().constData(), source.toLatin1().constData()), chinese);
    }

    void inputContextMenuSpeaksChinese()
    {
        QLineEdit edit(QStringLiteral("文字"));
        // createStandardContextMenu returns a menu the caller owns, so the unique_ptr deletes it.
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        // An entry may carry its shortcut after a tab.
        QStringList texts;
        for (const QAction *action : menu->actions()) {
            if (!action->isSeparator())
                texts << action->text().section(u'\t', 0, 0);
        }
        // On failure every entry text is printed, joined by commas.
        QVERIFY2(texts.contains(QStringLiteral("粘贴(&P)")), qPrintable(texts.join(u',')));
        QVERIFY2(texts.contains(QStringLiteral("全选")), qPrintable(texts.join(u',')));
    }
};

QTEST_MAIN(TestQtTranslation)
#include "tst_qttranslation.moc"
