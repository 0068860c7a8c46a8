#include "platform/SceneFactory.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

class TestSceneFactory : public QObject
{
    Q_OBJECT

private slots:
    void unknownSceneGivesNothing_data()
    {
        QTest::addColumn<QString>("storyboard");
        QTest::addColumn<QString>("identifier");
        QTest::newRow("unknown identifier") << "Main" << "NoSuchBoard";
        QTest::newRow("known identifier, other storyboard") << "Other" << "KnownBoard";
        QTest::newRow("interface file under the storyboard") << "Main" << "KnownHeadView";
    }

    void unknownSceneGivesNothing()
    {
        QFETCH(QString, storyboard);
        QFETCH(QString, identifier);
        SceneFactory::registerScene(SceneFactory::kMain, "KnownBoard", [] { return new QWidget; });
        SceneFactory::registerScene(SceneFactory::kInterfaceFiles, "KnownHeadView", [] { return new QWidget; });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no scene.*" + identifier + ".*" + storyboard));
        QCOMPARE(SceneFactory::make(storyboard, identifier), nullptr);
    }

    void eachMakeIsANewSceneOfTheLatestRegistration()
    {
        SceneFactory::registerScene("Main", "WrongListBoard", [] { return new QWidget; });
        SceneFactory::registerScene("Main", "WrongListBoard", [] { return new QLabel("wrong answers"); });
        QScopedPointer<QLabel> first(SceneFactory::make<QLabel>("Main", "WrongListBoard"));
        QScopedPointer<QLabel> second(SceneFactory::make<QLabel>("Main", "WrongListBoard"));
        QVERIFY(first && second && first != second);
        QCOMPARE(first->text(), QStringLiteral("wrong answers"));
        // Asking for the wrong class gives nothing rather than a mistyped scene.
        QCOMPARE(SceneFactory::make<QLineEdit>("Main", "WrongListBoard"), nullptr);
    }
};

QTEST_MAIN(TestSceneFactory)
#include "tst_scenefactory.moc"
