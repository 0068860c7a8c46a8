/*
 * Fills the scene factory with a constructor for each screen, under its scene name in one of two
 * tables, and installs the answer to a session beginning. registerAll() is the only entry here and
 * runs both steps once per process however often it is called; AppDelegate::launch() calls it
 * before anything else. Each registered factory builds a new screen when called, and a posted
 * session start puts the main screen on the stack that posted it.
 */
#include "app/AppScenes.h"

#include "app/AppDelegate.h"
#include "app/MainBoard.h"
#include "app/MessageArrivals.h"
#include "app/MeBoard.h"
#include "core/SceneNames.h"
#include "core/Session.h"
#include "data/messages/MessageRequest.h"
#include "platform/NotificationCenter.h"
#include "platform/SceneFactory.h"
#include "platform/ScreenStack.h"
#include "views/account/AccountSafeBoard.h"
#include "views/account/AppealBoard.h"
#include "views/account/ChangePasswordBoard.h"
#include "views/account/ChangePhoneBoard.h"
#include "views/account/ChooseRulerBoard.h"
#include "views/account/EnterCodeBoard.h"
#include "views/account/FeedbackBoard.h"
#include "views/account/FindPasswordBoard.h"
#include "views/account/GlodRuleViewController.h"
#include "views/account/LoginBoard.h"
#include "views/account/PersonalCenterViewController.h"
#include "views/account/PrivacySettingBoard.h"
#include "views/account/RankingViewController.h"
#include "views/account/ResetPasswordBoard.h"
#include "views/account/ResetPasswordSuccessBoard.h"
#include "views/account/SettingBoard.h"
#include "views/account/SignupBoard.h"
#include "views/account/UserInfoBoard.h"
#include "views/account/VerifyBoard.h"
#include "views/classroom/CheckinBoard.h"
#include "views/classroom/ClassDetailBoard.h"
#include "views/classroom/ClassRoomBoard.h"
#include "views/classroom/ClassRoomMapBoard.h"
#include "views/classroom/CurriculumBoard.h"
#include "views/classroom/MyCheckinBoard.h"
#include "views/classroom/MyClassBoard.h"
#include "views/classroom/SelfStudyRoomBoard.h"
#include "views/liveclass/AnswerAnalysisBoard.h"
#include "views/liveclass/AnswerCardBoard.h"
#include "views/liveclass/ErrorExplainBoard.h"
#include "views/liveclass/OnListenBoard.h"
#include "views/liveclass/OnlineTestBoard.h"
#include "views/liveclass/PaintViewController.h"
#include "views/liveclass/SocketData.h"
#include "views/liveclass/TeacherAskBoard.h"
#include "views/liveclass/TestAnalysisBoard.h"
#include "views/liveclass/TestDetailAnalysisBoard.h"
#include "views/liveclass/WrongListBoard.h"
#include "views/messages/ChatBoard.h"
#include "views/messages/CommunicationBoard.h"
#include "views/messages/SearchUserBoard.h"
#include "views/messages/StudentHomePageBoard.h"
#include "views/messages/StudentListBoard.h"
#include "views/playback/QVPlaybackCourseViewController.h"
#include "views/social/AddClipNoteBoard.h"
#include "views/social/CourseNoteBoard.h"
#include "views/social/NotesBoard.h"
#include "views/social/NotesDetailBoard.h"
#include "views/social/PublicBoard.h"
#include "views/social/PublicCreateSuccessBoard.h"
#include "views/social/PublishBoard.h"
#include "views/social/PublicIntroBoard.h"
#include "views/social/CommentListBoard.h"
#include "views/social/PublishMediaBoard.h"

namespace {

// Registers under SceneFactory::kCode a factory that makes a fresh T with new on each call;
// nothing is kept here, and the template keeps each registration below to one line.
template <typename T>
void inCode(const QString &name)
{
    SceneFactory::registerScene(SceneFactory::kCode, name, [] { return new T; });
}

// Same as inCode() except that the factory goes into the SceneFactory::kMain table.
template <typename T>
void inStoryboard(const QString &name)
{
    SceneFactory::registerScene(SceneFactory::kMain, name, [] { return new T; });
}

// Each screen type is paired with the SceneNames entry of the same name; the first group goes in
// the kCode table, the second in kMain.
void registerScreens()
{
    inCode<AccountSafeBoard>(SceneNames::AccountSafeBoard);
    inCode<AnswerAnalysisBoard>(SceneNames::AnswerAnalysisBoard);
    inCode<AppealBoard>(SceneNames::AppealBoard);
    inCode<ChangePasswordBoard>(SceneNames::ChangePasswordBoard);
    inCode<ChangePhoneBoard>(SceneNames::ChangePhoneBoard);
    inCode<ChatBoard>(SceneNames::ChatBoard);
    inCode<CheckinBoard>(SceneNames::CheckinBoard);
    inCode<ChooseRulerBoard>(SceneNames::ChooseRulerBoard);
    inCode<ClassDetailBoard>(SceneNames::ClassDetailBoard);
    inCode<ClassRoomBoard>(SceneNames::ClassRoomBoard);
    inCode<ClassRoomMapBoard>(SceneNames::ClassRoomMapBoard);
    inCode<CommunicationBoard>(SceneNames::CommunicationBoard);
    inCode<CourseNoteBoard>(SceneNames::CourseNoteBoard);
    inCode<CurriculumBoard>(SceneNames::CurriculumBoard);
    inCode<EnterCodeBoard>(SceneNames::EnterCodeBoard);
    inCode<ErrorExplainBoard>(SceneNames::ErrorExplainBoard);
    inCode<FeedbackBoard>(SceneNames::FeedbackBoard);
    inCode<FindPasswordBoard>(SceneNames::FindPasswordBoard);
    inCode<GlodRuleViewController>(SceneNames::GlodRuleViewController);
    inCode<LoginBoard>(SceneNames::LoginBoard);
    inCode<MeBoard>(SceneNames::MeBoard);
    inCode<MyCheckinBoard>(SceneNames::MyCheckinBoard);
    inCode<NotesBoard>(SceneNames::NotesBoard);
    inCode<NotesDetailBoard>(SceneNames::NotesDetailBoard);
    inCode<PersonalCenterViewController>(SceneNames::PersonalCenterViewController);
    inCode<PrivacySettingBoard>(SceneNames::PrivacySettingBoard);
    inCode<PublicBoard>(SceneNames::PublicBoard);
    inCode<PublicCreateSuccessBoard>(SceneNames::PublicCreateSuccessBoard);
    inCode<PublishBoard>(SceneNames::PublishBoard);
    inCode<PublicIntroBoard>(SceneNames::PublicIntroBoard);
    inCode<PublishMediaBoard>(SceneNames::PublishMediaBoard);
    inCode<CommentListBoard>(SceneNames::CommentListBoard);
    inCode<QVPlaybackCourseViewController>(SceneNames::QVPlaybackCourseViewController);
    inCode<RankingViewController>(SceneNames::RankingViewController);
    inCode<ResetPasswordBoard>(SceneNames::ResetPasswordBoard);
    inCode<ResetPasswordSuccessBoard>(SceneNames::ResetPasswordSuccessBoard);
    inCode<SearchUserBoard>(SceneNames::SearchUserBoard);
    inCode<SettingBoard>(SceneNames::SettingBoard);
    inCode<SignupBoard>(SceneNames::SignupBoard);
    inCode<StudentHomePageBoard>(SceneNames::StudentHomePageBoard);
    inCode<StudentListBoard>(SceneNames::StudentListBoard);
    inCode<UserInfoBoard>(SceneNames::UserInfoBoard);
    inCode<VerifyBoard>(SceneNames::VerifyBoard);

    // These screens are registered in kMain only, not in kCode.
    inStoryboard<MyClassBoard>(SceneNames::MyClassBoard);
    inStoryboard<WrongListBoard>(SceneNames::WrongListBoard);
    inStoryboard<TestAnalysisBoard>(SceneNames::TestAnalysisBoard);
    inStoryboard<TestDetailAnalysisBoard>(SceneNames::TestDetailAnalysisBoard);
    inStoryboard<SelfStudyRoomBoard>(SceneNames::SelfStudyRoomBoard);
    inStoryboard<OnListenBoard>(SceneNames::OnListenBoard);
    inStoryboard<PaintViewController>(SceneNames::PaintViewController);
    inStoryboard<OnlineTestBoard>(SceneNames::OnlineTestBoard);
    inStoryboard<TeacherAskBoard>(SceneNames::TeacherAskBoard);
    inStoryboard<AnswerCardBoard>(SceneNames::AnswerCardBoard);
    inStoryboard<AddClipNoteBoard>(SceneNames::AddClipNoteBoard);

    // The classroom tab reaches the socket client through the core seam, never by its header.
    SocketData::registerAsClassroomSocket();
}

// The account screens do not know the main screen: they post that a session began, and the shell puts
// the main screen over the stack that signed in, asks for today's check-in windows and restarts the
// message poll for the new user.
void answerSessionStart()
{
    // The observer is registered against AppDelegate's instance, which is never deleted, and
    // registerAll()'s flag keeps this to one registration, so one posted session start leads to
    // exactly one push.
    NotificationCenter::instance().addObserver(
        AppDelegate::instance(), Session::kDidBeginNotification, [](const Notification &notification) {
            // The notification's object must be the ScreenStack that signed in; a notification
            // posted with no object or with any other kind of object is ignored.
            auto *stack = qobject_cast<ScreenStack *>(notification.object);
            if (!stack)
                return;
            // On a launch without a saved login, finishLaunching() built no main screen, so one is
            // made here.
            MainBoard *main = MainBoard::createSharedInstance();
            stack->push(main, true);
            // The steps finishLaunching() takes for a signed-in launch: today's check-in windows
            // asked for, message arrivals attached, and the message request's model set to false.
            main->getSignTime();
            MessageArrivals::attach();
            MessageRequest::sharedInstance()->setModel(false);
        });
}

} // namespace

namespace AppScenes {

// The flag is set before the work, so a second call returns at once and no scene or observer is
// registered twice.
void registerAll()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerScreens();
    answerSessionStart();
}

} // namespace AppScenes
