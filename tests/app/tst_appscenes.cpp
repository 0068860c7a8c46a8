/*
 * Checks the scene registration after AppScenes::registerAll. Each listed name, made from its
 * storyboard, must produce an object whose class name is that name. Names from the code storyboard
 * must also produce Screens. The playback screen must take its lesson and video type from the
 * named values passed to make.
 */
#include "app/AppScenes.h"
#include "core/SceneNames.h"
#include "platform/SceneFactory.h"
#include "platform/Screen.h"
#include "support/TestHome.h"

#include <QTest>

class TestAppScenes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // The registration is done once for the whole test case, since every row uses the same
        // factory.
        AppScenes::registerAll();
    }

    // A name that is missing from the registration, or registered to another class, would only show
    // when a user taps the row that opens it.
    void everyNameMakesItsOwnScreen_data()
    {
        QTest::addColumn<QString>("storyboard");
        QTest::addColumn<QString>("name");
        const QStringList inCode = {
            SceneNames::AccountSafeBoard, SceneNames::AnswerAnalysisBoard, SceneNames::AppealBoard,
            SceneNames::ChangePasswordBoard, SceneNames::ChangePhoneBoard, SceneNames::ChatBoard, SceneNames::CheckinBoard,
            SceneNames::ChooseRulerBoard,
            SceneNames::ClassDetailBoard, SceneNames::ClassRoomBoard, SceneNames::ClassRoomMapBoard,
            SceneNames::CommentListBoard, SceneNames::CommunicationBoard, SceneNames::CurriculumBoard,
            SceneNames::EnterCodeBoard, SceneNames::ErrorExplainBoard, SceneNames::FeedbackBoard,
            SceneNames::FindPasswordBoard, SceneNames::GlodRuleViewController, SceneNames::LoginBoard,
            SceneNames::MeBoard, SceneNames::MyCheckinBoard, SceneNames::NotesBoard, SceneNames::NotesDetailBoard,
            SceneNames::PersonalCenterViewController, SceneNames::PrivacySettingBoard, SceneNames::PublicBoard,
            SceneNames::PublicCreateSuccessBoard, SceneNames::PublicIntroBoard, SceneNames::PublishBoard,
            SceneNames::PublishMediaBoard,
            SceneNames::QVPlaybackCourseViewController, SceneNames::RankingViewController,
            SceneNames::ResetPasswordBoard, SceneNames::ResetPasswordSuccessBoard, SceneNames::SettingBoard,
            SceneNames::SignupBoard, SceneNames::StudentHomePageBoard, SceneNames::StudentListBoard,
            SceneNames::UserInfoBoard,
            SceneNames::VerifyBoard};
        // Each code-storyboard name becomes one data row, named after the scene.
        for (const QString &name : inCode)
            QTest::newRow(qPrintable(name)) << SceneFactory::kCode << name;
        // These rows use the main storyboard and are not required to produce Screens.
        for (const QString &name : {SceneNames::MyClassBoard, SceneNames::WrongListBoard, SceneNames::TestAnalysisBoard,
                                    SceneNames::SelfStudyRoomBoard, SceneNames::OnListenBoard, SceneNames::PaintViewController,
                                    SceneNames::OnlineTestBoard, SceneNames::TeacherAskBoard,
                                    SceneNames::AnswerCardBoard, SceneNames::TestDetailAnalysisBoard,
                                    SceneNames::AddClipNoteBoard})
            QTest::newRow(qPrintable(name)) << SceneFactory::kMain << name;
    }

    void everyNameMakesItsOwnScreen()
    {
        QFETCH(QString, storyboard);
        QFETCH(QString, name);
        // The scoped pointer deletes each scene when its row ends, so rows do not accumulate
        // widgets.
        QScopedPointer<QWidget> scene(SceneFactory::make(storyboard, name));
        QVERIFY(scene);
        // Comparing the class name exactly catches a name that was registered to another class.
        QCOMPARE(QString::fromLatin1(scene->metaObject()->className()), name);
        if (storyboard == SceneFactory::kCode)
            QVERIFY(qobject_cast<Screen *>(scene.get()));
    }

    void playbackScreenTakesItsLessonByName()
    {
        // The values are passed by property name. Only course_id and videoType are checked here;
        // the two server addresses only need to be given.
        QScopedPointer<Screen> screen(SceneFactory::make<Screen>(
            SceneFactory::kCode, SceneNames::QVPlaybackCourseViewController,
            {{"course_id", QStringLiteral("lesson-7")},
             {"schoolServerAddress", QStringLiteral("http://127.0.0.1:9/school/")},
             {"veServerAddress", QStringLiteral("http://127.0.0.1:9/ve/")},
             {"videoType", QStringLiteral("4")}}));
        QVERIFY(screen);
        QCOMPARE(screen->property("course_id").toString(), QStringLiteral("lesson-7"));
        // The video type stays text and is not turned into a number.
        QCOMPARE(screen->property("videoType").toString(), QStringLiteral("4"));
    }

private:
    TestHome m_home;
};

QTEST_MAIN(TestAppScenes)
#include "tst_appscenes.moc"
