/*
 * Presses controls twice, 1 ms apart, across account, classroom, message and social screens, and
 * checks how many requests reach the ClassroomBench fake school server. In pressedTwice, a
 * DoublePress row's open builds and fills a screen and its control finds the widget. The reply for
 * the row's path is delayed 200 ms so both presses land before it, and the test compares the
 * request count, the change in stack depth, the open alerts and the tips seen. keysPressedTwice
 * takes KeyPress rows for menus and popups and compares a short text summary built by the row's
 * outcome function. cleanup answers alerts, dismisses tips and modal layers, pops to the first
 * screen and pauses, so rows do not leak into one another.
 */
#include "core/FaceTable.h"
#include "core/PostImage.h"
#include "core/SceneNames.h"
#include "core/Session.h"
#include "app/MeBoard.h"
#include "data/messages/MessageRecords.h"
#include "platform/AlertPopup.h"
#include "platform/ChoiceSheet.h"
#include "platform/ModalLayer.h"
#include "platform/NavBar.h"
#include "platform/PhotoPicker.h"
#include "platform/RemoteImageView.h"
#include "platform/SceneFactory.h"
#include "platform/SignalButton.h"
#include "platform/SignalTextView.h"
#include "platform/TipsCenter.h"
#include "support/TestHome.h"
#include "support/UserPause.h"
#include "views/account/AppealBoard.h"
#include "views/account/ChangePasswordBoard.h"
#include "views/account/ChangePhoneBoard.h"
#include "views/account/EnterCodeBoard.h"
#include "views/account/FeedbackBoard.h"
#include "views/account/PrivacySettingBoard.h"
#include "views/account/ResetPasswordBoard.h"
#include "views/account/SmsCode.h"
#include "views/classroom/ClassDetailBoard.h"
#include "views/classroom/ClassRoomBoard.h"
#include "views/classroom/ClassroomBench.h"
#include "views/classroom/CurriculumBoard.h"
#include "views/classroom/DownloadPopupView.h"
#include "views/classroom/ResourcePopups.h"
#include "views/classroom/StarPopupView.h"
#include "views/messages/StudentHomePageBoard.h"
#include "views/social/CreateAccountView.h"
#include "views/social/PublicIntroBoard.h"
#include "views/social/PublishBoard.h"
#include "widgets/BaseButton.h"
#include "widgets/NoteCommentBar.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

// A control pressed twice 1 ms apart, as a bouncing mouse, an impatient double click or Enter pressed
// twice does it, before the server has answered the first press.
struct DoublePress
{
    std::function<Screen *()> open;              // the screen pushed, its inputs filled, its opening answered
    std::function<QWidget *(Screen *)> control;  // what is pressed
    QString path;                                // what a press asks the school for
    FakeReply reply;                             // the school's answer to it
    // pressedTwice treats Key_unknown as "tap the control" and any other key as "focus it and
    // press that key".
    Qt::Key key = Qt::Key_unknown;               // pressed by that key on the focused control, else clicked
};

// Prefixed to each row's path to form the full request path on the fake server.
const QString kSchool = ClassroomBench::kSchool;

// A control that opens or closes something, pressed twice by a key 1 ms apart, and what the window
// shows after, in a few words.
struct KeyPress
{
    std::function<Screen *()> open;
    std::function<QWidget *(Screen *)> control;
    std::function<QString(Screen *)> outcome;
    // Left empty by most rows; keysPressedTwice calls it only after the first key press.
    std::function<void(Screen *)> between = {};   // what happens between the two presses
};

// The visible button of that accessible name, text or title on the screen or on its navigation bar.
std::function<QWidget *(Screen *)> named(const QString &name)
{
    // The lookup runs when the row is played, not when it is declared. Buttons on the screen are
    // searched before those on the stack's navigation bar, and the first visible match wins. It
    // returns nullptr when nothing matches, which the QVERIFY(control) checks catch.
    return [name](Screen *screen) -> QWidget * {
        QList<QAbstractButton *> buttons = screen->findChildren<QAbstractButton *>();
        if (ScreenStack *stack = screen->stack())
            buttons += stack->navBar()->findChildren<QAbstractButton *>();
        for (QAbstractButton *button : buttons) {
            // SignalButton carries a title apart from its text, so that title is matched as well.
            const auto *signal = qobject_cast<SignalButton *>(button);
            const bool named = button->accessibleName() == name || button->text() == name
                               || (signal && signal->title() == name);
            if (named && button->isVisible())
                return button;
        }
        return nullptr;
    };
}

// Lecture 503 with orderNum 3, the same id and order that the lecture-list reply in lectureBoard
// describes.
ScheduleEntry lecture()
{
    ScheduleEntry course = ClassroomBench::lecture(1, 2);
    course.set("id", "503");
    course.set("orderNum", 3);
    return course;
}

// A note by user 2048 with no pictures or comments, enough for a ClassDetailBoard to list it.
QJsonObject note(const QString &id)
{
    return {{"id", id}, {"userId", "2048"}, {"userNickName", QStringLiteral("小红")}, {"content", "笔记" + id},
            {"praiseNum", "0"}, {"commentNum", "0"}, {"pics", QJsonArray()}, {"comments", QJsonArray()}};
}

// A contact record; noteAuth "1" and friendAuth "0" are the permissions its pages read.
ContactRecord person(const QString &id)
{
    ContactRecord user;
    user.set("id", id);
    user.set("nickName", QStringLiteral("王立"));
    user.set("picUrl", "");
    user.set("noteAuth", "1");
    user.set("friendAuth", "0");
    return user;
}

} // namespace

// One press sends one request, through the screens a double press once sent twice from (and those
// that guarded themselves against it); the controls whose second press sends again keep doing so.
class TestDoublePress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid() && m_bench.isReady());
        // A one-entry face table.
        FaceTable::setShared(FaceTable::parse(QStringLiteral("s.png,[smile]")));
        qputenv("KELVARO_SMS_SIGN_KEY", "BA182B1072A821EF8F78017E80B80FFB");
        // Any path without a scripted reply gets an empty-array envelope, so the screens' opening
        // requests succeed.
        m_bench.server.setFallback([](const RecordedRequest &) { return FakeReply::envelope(QJsonArray()); });
    }

    void cleanup()
    {
        // Answers alerts until none is current, since one row can leave several open.
        while (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        TipsCenter::instance().dismissTips();
        PhotoPicker::clearScript();
        ModalLayer *layer = ModalLayer::topOf(m_bench.window.get());
        if (layer)
            layer->dismiss(false);
        // Back to the first screen without animation, so each row starts from the same stack.
        m_bench.root->popToFirst(false);
        m_bench.server.clearRequests();
        // The next row's presses come after a pause.
        pauseForInput(m_bench.window.get());
    }

    void pressedTwice_data()
    {
        QTest::addColumn<DoublePress>("press");
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("moved");   // screens pushed (popped: less than 0)
        QTest::addColumn<QStringList>("alerts");
        QTest::addColumn<QStringList>("tips");
        // A success envelope with no payload, used by rows whose screens need nothing back.
        const FakeReply done = FakeReply::envelope(QJsonValue());

        // One request, and the next screen pushed once.
        QTest::newRow("下一步 on 填写验证码")
            << DoublePress{[this] { return enterCode(); }, named("下一步"), EnterCodeBoard::kValidPath, done}
            << 1 << 1 << QStringList() << QStringList();
        QTest::newRow("Enter on 下一步")
            << DoublePress{[this] { return enterCode(); }, named("下一步"), EnterCodeBoard::kValidPath, done,
                           Qt::Key_Return}
            << 1 << 1 << QStringList() << QStringList();
        QTest::newRow("确 定 on 重置密码")
            << DoublePress{[this] { return resetPassword(); }, named("确 定"), ResetPasswordBoard::kPath, done}
            << 1 << 1 << QStringList() << QStringList{"修改密码成功"};
        QTest::newRow("发表 in the lecture's comment bar")
            << DoublePress{[this] { return lectureComment(); }, [](Screen *screen) -> QWidget * {
                               auto *board = qobject_cast<ClassDetailBoard *>(screen);
                               return board->toolBar() ? board->toolBar()->sendButton() : nullptr;
                           },
                           NoteActions::kCommentPath, done}
            << 1 << 0 << QStringList() << QStringList{"评论成功"};
        // A successful change pops the board once and leaves one alert open.
        QTest::newRow("修改密码")
            << DoublePress{[this] { return changePassword(); }, named("确 定"), ChangePasswordBoard::kPath, done}
            << 1 << -1 << QStringList{"修改密码成功"} << QStringList();
        QTest::newRow("更换手机号")
            << DoublePress{[this] { return changePhone(); }, named("完 成"), ChangePhoneBoard::kResetPath, done}
            << 1 << -1 << QStringList{"更改手机号成功"} << QStringList();
        QTest::newRow("加为好友 on a teacher's page")
            << DoublePress{[this] { return teacherPage(); }, named("加为好友"), CurriculumBoard::kFriendPath, done}
            << 1 << 0 << QStringList{"添加好友成功"} << QStringList();
        QTest::newRow("接受 on a home page")
            << DoublePress{[this] { return friendRequest(); }, named("接受"), StudentHomePageBoard::kProcessPath, done}
            << 1 << 0 << QStringList() << QStringList{"添加成功"};
        QTest::newRow("确定 on a public account's profile")
            << DoublePress{[this] { return publicProfile(); }, named(PublicIntroBoard::kSaveTitle),
                           PublicIntroBoard::kUpdatePath, done}
            << 1 << -1 << QStringList() << QStringList{"更新成功"};
        // The busy tip and then the done tip each appear once, and the board is popped once.
        QTest::newRow("发 布 a post")
            << DoublePress{[this] { return publish(); }, named("发 布"), PublishBoard::kPath, done}
            << 1 << -1 << QStringList() << QStringList{PublishBoard::kBusyTip, PublishBoard::kDoneTip};
        QTest::newRow("完成 on the application form")
            << DoublePress{[this] { return applicationForm(); }, named("完成"), CreateAccountView::kPath,
                           FakeReply::envelope(QJsonObject())}
            << 1 << 1 << QStringList() << QStringList{CreateAccountView::kBusyTip};

        // Their second press sends again, as it always has.
        QTest::newRow("获取验证码 on 更换手机号")
            << DoublePress{[this] { return phoneCode(); }, named("获取验证码"), SmsCode::kPath, done}
            << 2 << 0 << QStringList() << QStringList{"验证码发送成功", "验证码发送成功"};
        // The failure replies here keep the screens in place (moved 0) with no alert or tip.
        QTest::newRow("确定申诉")
            << DoublePress{[this] { return appeal(); }, named("确定申诉"), AppealBoard::kPath, FakeReply::failure(2, "")}
            << 2 << 0 << QStringList() << QStringList();
        QTest::newRow("完成 on 隐私")
            << DoublePress{[this] { return push(new PrivacySettingBoard); }, named("完成"), PrivacySettingBoard::kPath,
                           FakeReply::failure(110, "")}
            << 2 << 0 << QStringList() << QStringList();
        QTest::newRow("完成 on 意见反馈")
            << DoublePress{[this] { return feedback(); }, named("完成"), QStringLiteral("app/user/add_feed_back.action"),
                           FakeReply::failure(1, "")}
            << 2 << 0 << QStringList() << QStringList();
    }

    void pressedTwice()
    {
        QFETCH(DoublePress, press);
        QFETCH(int, sent);
        QFETCH(int, moved);
        QFETCH(QStringList, alerts);
        QFETCH(QStringList, tips);
        const QString path = kSchool + press.path;
        FakeReply reply = press.reply;
        // A 200 ms delay keeps both presses, 1 ms apart, ahead of any answer to the first.
        m_bench.server.setReply(path, reply.delayed(200));
        // Held as a QPointer so a screen deleted by being popped reads as null rather than
        // dangling.
        const QPointer<Screen> screen = press.open();
        QVERIFY(screen);
        // Opening replies are answered before the control is looked up, since some controls appear
        // only once data has loaded.
        ClassroomBench::waitForReplies(screen);
        QWidget *control = press.control(screen);
        QVERIFY(control);
        // What opening the screen showed (a sheet picking the logo) has long gone when the student presses.
        pauseForInput(m_bench.window.get());
        // Clears the requests made while opening, so only the presses are counted.
        m_bench.server.clearRequests();
        const int depth = m_bench.root->depth();
        QStringList shown;
        // tipWatch is the connection's context object, so the connection ends when it goes out of
        // scope. Only non-empty texts are recorded, and the same tip shown twice is recorded
        // twice, as in the 获取验证码 row.
        QObject tipWatch;
        connect(&TipsCenter::instance(), &TipsCenter::tipsChanged, &tipWatch, [&shown] {
            if (!TipsCenter::instance().currentText().isEmpty())
                shown.append(TipsCenter::instance().currentText());
        });

        for (int i = 0; i < 2; ++i) {
            if (press.key == Qt::Key_unknown) {
                // Both taps go to the same control found before the first press, 1 ms apart.
                m_bench.window->tap(control, 1);
            } else {
                control->setFocus();
                QTest::keyClick(m_bench.window->windowHandle(), press.key, {}, 1);
            }
        }
        // QTRY waits until the count reaches sent; recounting after waitForReplies catches a
        // request that arrives late.
        QTRY_COMPARE(m_bench.server.requestCount(path), sent);
        ClassroomBench::waitForReplies(screen);
        QCOMPARE(m_bench.server.requestCount(path), sent);
        // For example, 修改密码 pops its board, so depth minus the recorded depth is -1.
        QCOMPARE(m_bench.root->depth() - depth, moved);
        QCOMPARE(openAlerts(), alerts);
        QCOMPARE(shown, tips);
    }

    // A key pressed twice acts once, as a double click does: whatever the first press opened or closed
    // takes no second press before it has arrived.
    void keysPressedTwice_data()
    {
        QTest::addColumn<KeyPress>("press");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("outcome");
        // Expects one visible 关闭菜单 button and no screen pushed or popped after two presses.
        const KeyPress meMenu{[this] { return push(new MeBoard); }, named("菜单"), [this](Screen *) { return menus(); }};
        const KeyPress classMenu{[this] { return classroom(); }, named("菜单"), [this](Screen *) { return menus(); }};
        const QString oneMenu = QStringLiteral("menus 1, screens +0");
        QTest::newRow("Return Return on 菜单 of 我的") << meMenu << int(Qt::Key_Return) << oneMenu;
        QTest::newRow("Space Space on 菜单 of 我的") << meMenu << int(Qt::Key_Space) << oneMenu;
        QTest::newRow("Return Return on 菜单 of 课堂") << classMenu << int(Qt::Key_Return) << oneMenu;
        QTest::newRow("Space Space on 菜单 of 课堂") << classMenu << int(Qt::Key_Space) << oneMenu;

        // The first key opens the rating popup; the second must not light a star or send a rating.
        const KeyPress rate{[this] { return lectureBoard(); }, named("给老师评分"), &TestDoublePress::rating};
        QTest::newRow("Return Return on 给老师评分") << rate << int(Qt::Key_Return) << "popup, stars lit 0, ratings 0";
        QTest::newRow("Space Space on 给老师评分") << rate << int(Qt::Key_Space) << "popup, stars lit 0, ratings 0";
        // ratedLecture leaves the popup open with three stars chosen; two Returns must close it
        // and send exactly one rating.
        const KeyPress submit{[this] { return ratedLecture(); },
                              [](Screen *screen) -> QWidget * {
                                  StarPopupView *popup = qobject_cast<ClassDetailBoard *>(screen)->starPopup();
                                  return popup ? popup->submitButton() : nullptr;
                              },
                              [this](Screen *screen) {
                                  ClassroomBench::waitForReplies(screen);
                                  return rating(screen).replace(QStringLiteral("ratings 0"), QStringLiteral("ratings %1")
                                      .arg(m_bench.server.requestCount(kSchool + ClassDetailBoard::kRatePath)));
                              }};
        QTest::newRow("Return Return on the rating's 确定") << submit << int(Qt::Key_Return) << "no popup, stars lit 0, ratings 1";

        // A server as quick as the second key: the list's popup is there when it comes.
        const KeyPress play{[this] { return lessonsOfLecture(); }, named("播放轻课件"),
                            [this](Screen *screen) {
                                ClassroomBench::waitForReplies(screen);
                                return QStringLiteral("popups %1, lessons playing %2")
                                    .arg(screen->findChildren<DownloadPopupView *>().size())
                                    .arg(ModalLayer::topOf(m_bench.window.get()) ? 1 : 0);
                            },
                            [](Screen *screen) {
                                QTest::qWaitFor([screen] { return screen->findChild<DownloadPopupView *>(); });
                            }};
        QTest::newRow("Return Return on 播放轻课件") << play << int(Qt::Key_Return) << "popups 1, lessons playing 0";
    }

    void keysPressedTwice()
    {
        QFETCH(KeyPress, press);
        QFETCH(int, key);
        QFETCH(QString, outcome);
        const QPointer<Screen> screen = press.open();
        QVERIFY(screen);
        ClassroomBench::waitForReplies(screen);
        // What opened the screen has long arrived when the student presses.
        pauseForInput(m_bench.window.get());
        // Read by menus to report the change in stack depth relative to this point.
        m_depth = m_bench.root->depth();
        QWidget *control = press.control(screen);
        QVERIFY(control);
        control->setFocus();
        for (int i = 0; i < 2; ++i) {
            // Each key goes to the window with a 1 ms delay, landing on the focused control.
            QTest::keyClick(m_bench.window->windowHandle(), Qt::Key(key), {}, 1);
            if (i == 0 && press.between)
                press.between(screen);
        }
        QCOMPARE(press.outcome(screen), outcome);
    }

private:
    // Counts visible 关闭菜单 buttons across the whole window. The depth change keeps its sign, with
    // "+" added when it is not negative: unchanged gives "screens +0", one popped gives "screens
    // -1".
    QString menus() const
    {
        int shown = 0;
        for (QAbstractButton *button : m_bench.window->findChildren<QAbstractButton *>()) {
            if (button->accessibleName() == QStringLiteral("关闭菜单") && button->isVisible())
                ++shown;
        }
        return QStringLiteral("menus %1, screens %2%3").arg(shown).arg(m_bench.root->depth() >= m_depth ? "+" : "")
            .arg(m_bench.root->depth() - m_depth);
    }

    // A star counts as lit when its accessibleDescription is non-empty. A missing or hidden popup
    // reads "no popup", and "ratings 0" is fixed text that submit's outcome replaces with the real
    // count.
    static QString rating(Screen *screen)
    {
        StarPopupView *popup = qobject_cast<ClassDetailBoard *>(screen)->starPopup();
        int lit = 0;
        if (popup) {
            for (QAbstractButton *star : popup->starButtons())
                lit += !star->accessibleDescription().isEmpty();
        }
        return QStringLiteral("%1, stars lit %2, ratings 0").arg(popup && popup->isVisible() ? "popup" : "no popup").arg(lit);
    }

    Screen *classroom()
    {
        m_bench.server.setReply(kSchool + ClassRoomBoard::kTimetablePath, FakeReply::envelope(QJsonArray()));
        // A port nobody listens on: the classroom's socket is refused at once.
        m_bench.server.setReply(kSchool + ClassRoomBoard::kSocketInfoPath,
                                FakeReply::envelope(QJsonObject{{"host", "127.0.0.1"}, {"port", 9}, {"courseSchedId", "88"}}));
        return push(new ClassRoomBoard);
    }

    // The lecture-list reply describes lecture 503 as not yet rated (evaluateStatus false, score
    // 0).
    Screen *lectureBoard()
    {
        m_bench.server.setReply(kSchool + ClassDetailBoard::kLecturesPath,
                                FakeReply::envelope(QJsonArray{QJsonObject{{"id", "503"}, {"courseId", "C1"}, {"orderNum", 3},
                                                                           {"evaluateStatus", false}, {"evaluateScore", 0}}}));
        auto *board = new ClassDetailBoard;
        board->setDictCourse(lecture());
        return push(board);
    }

    // The lecture with its rating popup open and three stars chosen.
    Screen *ratedLecture()
    {
        // The rate path answers with score 3 for lecture 503, matching the three stars chosen
        // below.
        m_bench.server.setReply(kSchool + ClassDetailBoard::kRatePath,
                                FakeReply::envelope(QJsonObject{{"evaluateScore", 3}, {"courseSchedId", 503}}));
        auto *board = qobject_cast<ClassDetailBoard *>(lectureBoard());
        ClassroomBench::waitForReplies(board);
        // Opened by the keyboard: the focus goes back to 给老师评分 when the popup closes.
        board->info()->setFocus();
        board->info()->click();
        // Returns nullptr when the popup did not open, which fails the row's QVERIFY(screen).
        if (!board->starPopup())
            return nullptr;
        // Index 2 is the third star, so three stars are chosen.
        board->starPopup()->starButtons().at(2)->click();
        return board;
    }

    // One mp4 lesson whose master and lesson addresses both point at the fake server.
    Screen *lessonsOfLecture()
    {
        m_bench.server.setReply(kSchool + ResourcePopups::kVideosPath,
                                FakeReply::envelope(QJsonArray{QJsonObject{
                                    {"name", "第一讲"}, {"resExtName", "mp4"}, {"uuid", "lesson-1"},
                                    {"masterUrl", m_bench.server.url(QStringLiteral("master/"))},
                                    {"veUrl", m_bench.server.url(QStringLiteral("lessons/"))}}}));
        return lectureBoard();
    }

    // Pushes without animation and returns the screen so callers can chain.
    Screen *push(Screen *screen)
    {
        m_bench.root->push(screen, false);
        return screen;
    }

    // Only visible, unanswered alerts count; those closed by an answer are left out.
    QStringList openAlerts() const
    {
        QStringList messages;
        for (AlertPopup *alert : m_bench.window->findChildren<AlertPopup *>()) {
            if (alert->isVisible() && !alert->isAnswered())
                messages.append(alert->message());
        }
        return messages;
    }

    // The SMS code path gets a success reply as well as the row's path, and the code field is
    // filled before any press.
    Screen *enterCode()
    {
        m_bench.server.setReply(kSchool + SmsCode::kPath, FakeReply::envelope(QJsonValue()));
        auto *board = new EnterCodeBoard;
        board->setStrPhone("13800000000");
        push(board);
        board->codeField()->setText("1234");
        return board;
    }

    Screen *resetPassword()
    {
        auto *board = new ResetPasswordBoard;
        board->setStrPhone("13800000000");
        board->setStrCode("1234");
        push(board);
        board->passwordField()->setText("abc");
        board->confirmField()->setText("abc");
        return board;
    }

    // Waits until the one scripted note has loaded, returning nullptr on timeout. It then sends
    // the COMMENT signal with that note to open the comment bar and types the comment.
    Screen *lectureComment()
    {
        m_bench.server.setReply(kSchool + ClassDetailBoard::kNotesPath, FakeReply::envelope(QJsonArray{note("1")}));
        auto *board = new ClassDetailBoard;
        board->setDictCourse(lecture());
        push(board);
        if (!QTest::qWaitFor([board] { return board->arrayCourseNote().size() == 1; }))
            return nullptr;
        UiSignal::send(board, ClassDetailBoard::kClass, ClassDetailBoard::COMMENT,
                       QVariant::fromValue(board->arrayCourseNote().at(0)));
        board->toolBar()->field()->setText(QStringLiteral("好"));
        return board;
    }

    // Field 0 takes the old password; fields 1 and 2 take the same new one.
    Screen *changePassword()
    {
        auto *board = new ChangePasswordBoard;
        push(board);
        for (int i = 0; i < 3; ++i)
            board->field(i)->setText(i == 0 ? "old" : "new");
        return board;
    }

    // Password, new phone number and code go into fields 0 to 2 in that order.
    Screen *changePhone()
    {
        auto *board = new ChangePhoneBoard;
        push(board);
        const QStringList inputs{"pw", "13900000000", "1234"};
        for (int i = 0; i < 3; ++i)
            board->field(i)->setText(inputs.at(i));
        return board;
    }

    // Only the phone number is filled, which is all that requesting a code needs.
    Screen *phoneCode()
    {
        auto *board = new ChangePhoneBoard;
        push(board);
        board->field(1)->setText("13900000000");
        return board;
    }

    // Built through SceneFactory with the contact as dictUser and the Stranger type, so the page
    // offers 加为好友.
    Screen *teacherPage()
    {
        return push(SceneFactory::make<CurriculumBoard>(
            SceneFactory::kCode, SceneNames::CurriculumBoard,
            {{"dictUser", QVariant::fromValue<Record>(person("t-31"))}, {"type", CurriculumBoard::Stranger}}));
    }

    // A message of type 2 from user 2048, with that user's info scripted for the page to load.
    Screen *friendRequest()
    {
        ConversationRow row;
        row.set("id", "req-2048");
        row.set("sendId", "2048");
        row.set("msgType", 2);
        row.set("friendId", "2048");
        m_bench.server.setReply(kSchool + StudentHomePageBoard::kUserInfoPath, FakeReply::envelope(person("2048").toJson()));
        return push(SceneFactory::make<StudentHomePageBoard>(
            SceneFactory::kCode, SceneNames::StudentHomePageBoard,
            {{"type", 2}, {"dictMessage", QVariant::fromValue<Record>(row)}}));
    }

    // createUserId is the logged-in user's id, making the account the user's own.
    Screen *publicProfile()
    {
        auto *board = new PublicIntroBoard;
        board->setDictInfo(Record(QJsonObject{{"id", "42"}, {"name", "摄影社"}, {"description", "每周六外拍"},
                                              {"createUserId", Session::userInfo().id()}, {"publicOrgType", "1"}}));
        return push(board);
    }

    Screen *publish()
    {
        Record account;
        account.set("id", "A7");
        auto *board = new PublishBoard;
        board->setDictPublic(account);
        push(board);
        board->textView()->setText(QStringLiteral("只发一次"));
        return board;
    }

    // The form lives on the public-accounts screen; here on a plain one, with a logo picked.
    Screen *applicationForm()
    {
        // The image upload path answers with an id and address for the picked logo.
        m_bench.server.setReply(kSchool + PostImage::kPath,
                                FakeReply::envelope(QJsonObject{{"id", "5"}, {"url", "http://img.example/logo.jpg"}}));
        auto *host = push(new Screen);
        auto *form = new CreateAccountView(QRect(0, 50, 320, 404), host);
        form->loadContent();
        form->show();
        QImage logo(100, 100, QImage::Format_RGB32);
        logo.fill(Qt::darkCyan);
        // The next pick from PhotoPicker returns this 100 by 100 cyan image instead of asking the
        // user.
        PhotoPicker::scriptNextPick(logo);
        // Tapping the logo opens a ChoiceSheet; option 1 is then chosen and the test waits until
        // the picked image is held by the form.
        m_bench.window->tap(form->logo()->findChild<SignalButton *>());
        if (!ChoiceSheet::current())
            return nullptr;
        ChoiceSheet::current()->choose(1);
        if (!QTest::qWaitFor([form] { return !form->imgTemp().isNull(); }))
            return nullptr;
        form->field()->setText(QStringLiteral("摄影社"));
        form->textView()->setText(QStringLiteral("拍校园"));
        // Returns the host screen, since the form is a view on it and not a screen of its own.
        return host;
    }

    // Phone, uid and a reason are filled, so the only thing left is the press.
    Screen *appeal()
    {
        auto *board = new AppealBoard;
        board->setStrPhone("13800000000");
        board->setStrUid("31");
        push(board);
        board->reasonView()->setText(QStringLiteral("理由"));
        return board;
    }

    Screen *feedback()
    {
        auto *board = new FeedbackBoard;
        push(board);
        board->textView()->setText(QStringLiteral("意见"));
        return board;
    }

    TestHome m_home;
    ClassroomBench m_bench;
    // Set by keysPressedTwice before the presses and read by menus.
    int m_depth = 0;
};

QTEST_MAIN(TestDoublePress)
#include "tst_doublepress.moc"
