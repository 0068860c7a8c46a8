/*
 * Each value is the exact text of its own identifier, and both the shell and the screens that open
 * others go through these same constants, so changing a value changes the registered name and
 * every lookup of it together. The two groups differ in which factory kind makes the screen, and
 * MainBoard is used as a class name to search for, not as a scene to open.
 */
#pragma once

#include <QString>

// The names under which the shell registers every screen with the scene factory. A screen of one
// part is opened from another by one of these names, never by including its class: screens built in
// code are made under SceneFactory::kCode, the storyboard's scenes under SceneFactory::kMain.
namespace SceneNames {

// Built in code.
inline const QString AccountSafeBoard = QStringLiteral("AccountSafeBoard");
// As C++17 inline variables, each name is one QString shared by every file that includes this
// header; it is built during dynamic initialization, so another file's static initializer may run
// before it exists.
inline const QString AnswerAnalysisBoard = QStringLiteral("AnswerAnalysisBoard");
inline const QString AppealBoard = QStringLiteral("AppealBoard");
inline const QString ChangePasswordBoard = QStringLiteral("ChangePasswordBoard");
inline const QString ChangePhoneBoard = QStringLiteral("ChangePhoneBoard");
inline const QString ChatBoard = QStringLiteral("ChatBoard");
inline const QString CheckinBoard = QStringLiteral("CheckinBoard");
inline const QString ChooseRulerBoard = QStringLiteral("ChooseRulerBoard");
inline const QString ClassDetailBoard = QStringLiteral("ClassDetailBoard");
inline const QString ClassRoomBoard = QStringLiteral("ClassRoomBoard");
inline const QString ClassRoomMapBoard = QStringLiteral("ClassRoomMapBoard");
inline const QString CommentListBoard = QStringLiteral("CommentListBoard");
inline const QString CommunicationBoard = QStringLiteral("CommunicationBoard");
inline const QString CourseNoteBoard = QStringLiteral("CourseNoteBoard");
inline const QString CurriculumBoard = QStringLiteral("CurriculumBoard");
inline const QString EnterCodeBoard = QStringLiteral("EnterCodeBoard");
inline const QString ErrorExplainBoard = QStringLiteral("ErrorExplainBoard");
inline const QString FeedbackBoard = QStringLiteral("FeedbackBoard");
inline const QString FindPasswordBoard = QStringLiteral("FindPasswordBoard");
// The value keeps the identifier's spelling letter for letter, because a scene is matched by this
// exact text.
inline const QString GlodRuleViewController = QStringLiteral("GlodRuleViewController");
inline const QString LoginBoard = QStringLiteral("LoginBoard");
inline const QString MeBoard = QStringLiteral("MeBoard");
inline const QString MyCheckinBoard = QStringLiteral("MyCheckinBoard");
inline const QString NotesBoard = QStringLiteral("NotesBoard");
inline const QString NotesDetailBoard = QStringLiteral("NotesDetailBoard");
// The ViewController ending is part of the string like any other letters; nothing here treats
// Board names and ViewController names differently.
inline const QString PersonalCenterViewController = QStringLiteral("PersonalCenterViewController");
inline const QString PrivacySettingBoard = QStringLiteral("PrivacySettingBoard");
inline const QString PublicBoard = QStringLiteral("PublicBoard");
inline const QString PublicCreateSuccessBoard = QStringLiteral("PublicCreateSuccessBoard");
inline const QString PublicIntroBoard = QStringLiteral("PublicIntroBoard");
inline const QString PublishBoard = QStringLiteral("PublishBoard");
inline const QString PublishMediaBoard = QStringLiteral("PublishMediaBoard");
// Like every value here, the text is exactly the identifier, prefix included.
inline const QString QVPlaybackCourseViewController = QStringLiteral("QVPlaybackCourseViewController");
inline const QString RankingViewController = QStringLiteral("RankingViewController");
inline const QString ResetPasswordBoard = QStringLiteral("ResetPasswordBoard");
inline const QString ResetPasswordSuccessBoard = QStringLiteral("ResetPasswordSuccessBoard");
inline const QString SearchUserBoard = QStringLiteral("SearchUserBoard");
inline const QString SettingBoard = QStringLiteral("SettingBoard");
inline const QString SignupBoard = QStringLiteral("SignupBoard");
inline const QString StudentListBoard = QStringLiteral("StudentListBoard");
inline const QString StudentHomePageBoard = QStringLiteral("StudentHomePageBoard");
inline const QString UserInfoBoard = QStringLiteral("UserInfoBoard");
// This is the last of the names built in code; a screen added to this group is made under
// SceneFactory::kCode.
inline const QString VerifyBoard = QStringLiteral("VerifyBoard");

// Laid out in the storyboard "Main".
inline const QString MyClassBoard = QStringLiteral("MyClassBoard");
// From here on, screens are opened under SceneFactory::kMain, so a name belongs in this group only
// if Main lays out its scene.
inline const QString WrongListBoard = QStringLiteral("WrongListBoard");
inline const QString TestAnalysisBoard = QStringLiteral("TestAnalysisBoard");
inline const QString SelfStudyRoomBoard = QStringLiteral("SelfStudyRoomBoard");
inline const QString OnListenBoard = QStringLiteral("OnListenBoard");
inline const QString PaintViewController = QStringLiteral("PaintViewController");
inline const QString OnlineTestBoard = QStringLiteral("OnlineTestBoard");
inline const QString TeacherAskBoard = QStringLiteral("TeacherAskBoard");
inline const QString AnswerCardBoard = QStringLiteral("AnswerCardBoard");
inline const QString TestDetailAnalysisBoard = QStringLiteral("TestDetailAnalysisBoard");
// The storyboard group ends here; a name added after it but above MainBoard still belongs with the
// kMain scenes.
inline const QString AddClipNoteBoard = QStringLiteral("AddClipNoteBoard");

// Not a scene: the class of the one main screen, which screens that unwind the root stack look for.
inline const QString MainBoard = QStringLiteral("MainBoard");

} // namespace SceneNames
