/*
 * Tests SceneFactory, which keeps a registry of scene makers keyed by storyboard and identifier.
 * The cases check that make calls the latest maker for the pair on every request and that the
 * typed make gives null when the made object is not of the asked class. Named inputs are written
 * onto the new scene as Qt properties, and any input that cannot be written makes the factory give
 * nothing, with a warning. pushOnRoot makes a scene and pushes it onto the ScreenStack named
 * kRootStack. LessonScreen supplies the properties these input checks write through.
 */
#include "platform/Record.h"
#include "platform/SceneFactory.h"
#include "platform/Screen.h"
#include "platform/ScreenStack.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

// A screen of another part, as the caller sees it: only a name and the names of its inputs.
class LessonScreen : public Screen
{
    Q_OBJECT
    Q_PROPERTY(Record dictCourse READ dictCourse WRITE setDictCourse)
    Q_PROPERTY(QString course_id READ course_id WRITE setCourse_id)
    Q_PROPERTY(QString title READ title)
public:
    // Plain accessors for the Q_PROPERTY declarations, which is how the factory reaches these
    // inputs by name.
    Record dictCourse() const { return m_course; }
    void setDictCourse(const Record &course) { m_course = course; }
    QString course_id() const { return m_courseId; }
    void setCourse_id(const QString &id) { m_courseId = id; }

private:
    Record m_course;
    QString m_courseId;
};

class TestSceneFactory : public QObject
{
    Q_OBJECT

private slots:
    void unknownSceneGivesNothing_data()
    {
        QTest::addColumn<QString>("storyboard");
        QTest::addColumn<QString>("identifier");
        // Each row asks for a pair that was never registered together, so lookup must match
        // storyboard and identifier together, not the identifier alone.
        QTest::newRow("unknown identifier") << "Main" << "NoSuchBoard";
        QTest::newRow("known identifier, other storyboard") << "Other" << "KnownBoard";
        QTest::newRow("interface file under the storyboard") << "Main" << "KnownHeadView";
    }

    void unknownSceneGivesNothing()
    {
        QFETCH(QString, storyboard);
        QFETCH(QString, identifier);
        // Registered again on every data row; re-registering the same pair is allowed, as the next
        // test shows the latest registration taking over.
        SceneFactory::registerScene(SceneFactory::kMain, "KnownBoard", [] { return new QWidget; });
        SceneFactory::registerScene(SceneFactory::kInterfaceFiles, "KnownHeadView", [] { return new QWidget; });
        // The warning must name the identifier and then the storyboard, in that order.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no scene.*" + identifier + ".*" + storyboard));
        QCOMPARE(SceneFactory::make(storyboard, identifier), nullptr);
    }

    void eachMakeIsANewSceneOfTheLatestRegistration()
    {
        SceneFactory::registerScene("Main", "WrongListBoard", [] { return new QWidget; });
        // Same pair as the line above, so this maker replaces the QWidget one.
        SceneFactory::registerScene("Main", "WrongListBoard", [] { return new QLabel("wrong answers"); });
        QScopedPointer<QLabel> first(SceneFactory::make<QLabel>("Main", "WrongListBoard"));
        QScopedPointer<QLabel> second(SceneFactory::make<QLabel>("Main", "WrongListBoard"));
        // Two distinct objects, so each make calls the maker anew; the scoped pointers own and
        // delete them.
        QVERIFY(first && second && first != second);
        QCOMPARE(first->text(), QStringLiteral("wrong answers"));
        // Asking for the wrong class gives nothing rather than a mistyped scene.
        QCOMPARE(SceneFactory::make<QLineEdit>("Main", "WrongListBoard"), nullptr);
    }

    void inputsAreHandedByName()
    {
        SceneFactory::registerScene(SceneFactory::kCode, "LessonScreen", [] { return new LessonScreen; });
        Record course;
        course.set("courseName", QStringLiteral("数据结构"));
        // Inputs go as a list of name and value pairs, matched to properties by name; the record
        // travels wrapped in a QVariant.
        QScopedPointer<LessonScreen> screen(SceneFactory::make<LessonScreen>(
            SceneFactory::kCode, "LessonScreen",
            {{"dictCourse", QVariant::fromValue(course)}, {"course_id", QStringLiteral("42")}}));
        QVERIFY(screen);
        QCOMPARE(screen->course_id(), QStringLiteral("42"));
        // The screen holds the caller's record, not a copy: a change on either side shows on the other.
        screen->dictCourse().set("evaluateStatus", 1);
        QCOMPARE(course.integer("evaluateStatus"), 1);
    }

    void inputsThatCannotBeSetRefuseTheScene_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QVariant>("value");
        // The three ways an input fails: the name is no property, the property has no WRITE
        // accessor, or the value's type does not fit the property.
        QTest::newRow("misspelt name") << QByteArray("dictCourses") << QVariant::fromValue(Record());
        QTest::newRow("read-only property") << QByteArray("title") << QVariant(QStringLiteral("课程"));
        QTest::newRow("record for a text") << QByteArray("course_id") << QVariant::fromValue(Record());
    }

    void inputsThatCannotBeSetRefuseTheScene()
    {
        QFETCH(QByteArray, name);
        QFETCH(QVariant, value);
        SceneFactory::registerScene(SceneFactory::kCode, "LessonScreen", [] { return new LessonScreen; });
        // The warning names the screen, the word "input" and the offending name, in that order.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("LessonScreen.*input.*" + QString::fromLatin1(name)));
        QCOMPARE(SceneFactory::make(SceneFactory::kCode, "LessonScreen", {{name, value}}), nullptr);
    }

    void pushOnRootPutsTheScreenOnTheRootStack()
    {
        SceneFactory::registerScene(SceneFactory::kCode, "LessonScreen", [] { return new LessonScreen; });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no root stack"));
        // No stack named kRootStack exists yet, so nothing is made or pushed and a warning is
        // given.
        QCOMPARE(SceneFactory::pushOnRoot("LessonScreen"), nullptr);

        QWidget window;
        // A second stack in the same window under another name, to show pushOnRoot picks the stack
        // by name rather than taking any stack it finds.
        auto *other = new ScreenStack("schoolChooser", new Screen, &window);
        auto *root = new ScreenStack(SceneFactory::kRootStack, new Screen, &window);
        Screen *pushed = SceneFactory::pushOnRoot("LessonScreen", {{"course_id", QStringLiteral("7")}}, false);
        QVERIFY(qobject_cast<LessonScreen *>(pushed));
        QCOMPARE(root->top(), pushed);
        // The other stack still holds only its first screen.
        QCOMPARE(other->depth(), 1);
        // The input is also readable through the generic property interface of the pushed screen.
        QCOMPARE(pushed->property("course_id").toString(), QStringLiteral("7"));
    }
};

QTEST_MAIN(TestSceneFactory)
#include "tst_scenefactory.moc"
