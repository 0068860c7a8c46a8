/*
 * Tests the identity-check board against a fake server, through a bench that pushes screens and
 * records every request. Each test calls open(), which stubs the school and academy lists, pushes
 * a VerifyBoard and waits for its first replies. pick() then chooses rows in the chooser that a
 * field opens. The school must be picked before the academy, because the academy list is only
 * asked for after a school is chosen. Tests check the school stored in Session, the fields sent to
 * the valid-user path, and which board ends on top. cleanup() clears the bench and the session
 * school after each test.
 */
#include "views/account/VerifyBoard.h"

#include "AccountBench.h"
#include "support/TestHome.h"
#include "support/UserPause.h"
#include "views/account/LoginBoard.h"
#include "views/account/SignupBoard.h"

#include "platform/InputHold.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QJsonArray>
#include <QLineEdit>

namespace {
// The school list is reached under "central/" because initTestCase points KELVARO_CENTRAL_URL at
// that directory of the fake server; the academy and user paths go through AccountBench::path
// instead.
const QString kSchoolList = QStringLiteral("central/") + VerifyBoard::kSchoolListPath;
const QString kAcademies = AccountBench::path(VerifyBoard::kAcademyListPath);
const QString kValidUser = AccountBench::path(VerifyBoard::kValidUserPath);

// Builds one school-list entry. verificationType is always "0" here, and url is the service
// address the board uses for that school, which onlyAWebAddressServesASchool varies.
QJsonObject school(const QString &id, const QString &name, const QString &url)
{
    return {{"schoolId", id}, {"schoolName", name}, {"schoolServiceURL", url}, {"verificationType", "0"}};
}
} // namespace

class TestVerifyBoard : public QObject
{
    Q_OBJECT

private:
    // The identity check with the school list arrived.
    VerifyBoard *open(const QJsonArray &extraSchools = {})
    {
        // Both default schools point at the fake server's "school/" directory, so the academy and
        // user requests that follow a pick reach replies the tests have set.
        QJsonArray schools{school("1001", "演示大学", m_bench.server.url("school/")),
                           school("1002", "第二大学", m_bench.server.url("school/"))};
        // Extra schools are appended after the two defaults, so 1001 and 1002 keep their places at
        // the head of the list.
        for (const QJsonValue &extra : extraSchools)
            schools.append(extra);
        // The replies must be set before the board is pushed, because the board asks for the
        // school list as it opens.
        m_bench.server.setReply(kSchoolList, FakeReply::envelope(schools));
        // The academy reply is stubbed here but only requested once a school is picked, as the
        // zero count in nothingWithoutASchool shows; ids 11 and 12 are what later tests compare.
        m_bench.server.setReply(kAcademies, FakeReply::envelope(QJsonArray{
                                                QJsonObject{{"id", "11"}, {"name", "计算机学院"}},
                                                QJsonObject{{"id", "12"}, {"name", "外国语学院"}}}));
        auto *board = m_bench.push(new VerifyBoard);
        AccountBench::waitForReplies(board);
        return board;
    }

    // A touch on the input, then the row of that name in the chooser it opens.
    void pick(VerifyBoard *board, VerifyBoard::Field field, const QString &name)
    {
        // After a pause: the chooser that the last pick closed has slid away.
        pauseForInput(m_bench.window.get());
        // The chooser's title tells the school chooser from the academy one, and any field other
        // than School is expected to open the academy chooser.
        QTest::mouseClick(board->field(field), Qt::LeftButton);
        ZVRSchoolChooseViewController *chooser = m_bench.chooser();
        QVERIFY(chooser);
        QCOMPARE(chooser->title(), field == VerifyBoard::School ? QStringLiteral("选择学校") : QStringLiteral("选择学院"));
        QVERIFY2(m_bench.pickInChooser(name), qPrintable(name));
        // Polling until the chooser is gone keeps the next pick or click from landing on a chooser
        // that is still closing.
        QTRY_VERIFY(!m_bench.chooser());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_bench.isReady());
        // Set once for the whole run, before any board exists, so the school-list request of every
        // board goes to the fake server.
        qputenv("KELVARO_CENTRAL_URL", m_bench.server.url("central/").toUtf8());
    }

    void cleanup()
    {
        m_bench.clear();
        // A pick stores its school in Session, so without this reset a later test would start with
        // the school left by an earlier one.
        Session::setSchool(Record());
    }

    void asksForTheSchoolListOnce()
    {
        VerifyBoard *board = open();
        // The list is asked for exactly once, by POST, with no form fields and no sessionId
        // header.
        QCOMPARE(m_bench.server.requestCount(kSchoolList), 1);
        const RecordedRequest request = m_bench.server.requests(kSchoolList).first();
        QCOMPARE(request.method, QByteArray("POST"));
        QVERIFY(request.fieldNames().isEmpty());
        QVERIFY(request.header("sessionId").isEmpty());
        QCOMPARE(board->arraySchools().size(), 2);
        QCOMPARE(board->title(), QStringLiteral("身份验证"));
    }

    void nothingWithoutASchool()
    {
        VerifyBoard *board = open();
        // With no school chosen, the button raises an alert with a single button and sends
        // nothing; answering it closes the alert so the next tap can raise it again.
        AccountBench::button(board, "身份验证")->click();
        QCOMPARE(AccountBench::alert(), VerifyBoard::kChooseSchoolFirst);
        QCOMPARE(AlertPopup::current()->buttonTitles(), QStringList{"确定"});
        AlertPopup::current()->answer(0);

        // A tap on the academy field raises the same alert and leaves the field without focus;
        // neither the academy list nor the user check is requested.
        QTest::mouseClick(board->field(VerifyBoard::Academy), Qt::LeftButton);
        QCOMPARE(AccountBench::alert(), VerifyBoard::kChooseSchoolFirst);
        QVERIFY(!board->field(VerifyBoard::Academy)->hasFocus());
        QCOMPARE(m_bench.server.requestCount(kValidUser), 0);
        QCOMPARE(m_bench.server.requestCount(kAcademies), 0);
    }

    // What is typed right after an alert goes arrives whole: the window holds back only what would
    // press something while the alert fades.
    void typingRightAfterAnAlertArrivesWhole()
    {
        VerifyBoard *board = open();
        // The pause lets earlier input settle, so the tap on the academy field is not held back.
        pauseForInput(m_bench.window.get());
        QWindow *handle = m_bench.window->windowHandle();
        m_bench.window->tap(board->field(VerifyBoard::Academy));
        QCOMPARE(AccountBench::alert(), VerifyBoard::kChooseSchoolFirst);
        // The student reads the alert, then answers it and goes on typing at once.
        pauseForInput(m_bench.window.get());
        // Return answers the alert, and the window then holds input, as checked next; Tab and the
        // five letters must still all reach the Name field.
        QTest::keyClick(handle, Qt::Key_Return);
        QVERIFY(!AlertPopup::current());
        QVERIFY(InputHold::isHolding(m_bench.window.get()));
        // Tab moves the focus on to the Name field, as the focus check after the typing confirms.
        QTest::keyClick(handle, Qt::Key_Tab);
        for (const char letter : {'a', 'b', 'c', 'd', 'e'})
            QTest::keyClick(handle, letter);
        QCOMPARE(QApplication::focusWidget(), board->field(VerifyBoard::Name));
        QCOMPARE(board->field(VerifyBoard::Name)->text(), QStringLiteral("abcde"));
    }

    void aChosenSchoolIsStoredAndAsked()
    {
        VerifyBoard *board = open();
        // A pick fills the field, stores school 1001 in Session and starts the academy request;
        // waiting lets its two rows arrive.
        pick(board, VerifyBoard::School, "演示大学");
        QCOMPARE(board->field(VerifyBoard::School)->text(), QStringLiteral("演示大学"));
        QCOMPARE(Session::school().schoolId(), QStringLiteral("1001"));
        AccountBench::waitForReplies(board);
        QCOMPARE(m_bench.server.requestCount(kAcademies), 1);
        QCOMPARE(board->arrayAcademy().size(), 2);

        pick(board, VerifyBoard::Academy, "计算机学院");
        QCOMPARE(board->dictAcademy().id(), QStringLiteral("11"));

        // Another school drops the academy of the one before.
        pick(board, VerifyBoard::School, "第二大学");
        // The academy field is emptied and hasAcademy turns false, while Session takes the new
        // school, 1002.
        QCOMPARE(board->field(VerifyBoard::Academy)->text(), QString());
        QVERIFY(!board->hasAcademy());
        QCOMPARE(Session::school().schoolId(), QStringLiteral("1002"));
    }

    // Each row gives a school address that is not a web address with a host: another scheme, no
    // host, or an empty string.
    void onlyAWebAddressServesASchool_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("ftp") << "ftp://127.0.0.1/school/";
        QTest::newRow("script") << "javascript:alert(1)//";
        QTest::newRow("file") << "file:///etc/";
        QTest::newRow("no host") << "http:///school/";
        QTest::newRow("empty") << "";
    }

    void onlyAWebAddressServesASchool()
    {
        QFETCH(QString, url);
        // The good pick comes first so that Session holds 1001; clearing the recorded requests
        // then isolates whatever the bad pick sends.
        VerifyBoard *board = open({school("1003", "坏地址大学", url)});
        pick(board, VerifyBoard::School, "演示大学");
        AccountBench::waitForReplies(board);
        m_bench.server.clearRequests();

        pick(board, VerifyBoard::School, "坏地址大学");
        // The bad pick shows a tip, empties the field and clears hasSchool, yet Session keeps
        // 1001; the button then behaves as if no school was chosen, and the board starts no
        // HttpRequest.
        QCOMPARE(AccountBench::tip(), VerifyBoard::kUnusableSchool);
        QCOMPARE(board->field(VerifyBoard::School)->text(), QString());
        QVERIFY(!board->hasSchool());
        QCOMPARE(Session::school().schoolId(), QStringLiteral("1001"));
        AccountBench::button(board, "身份验证")->click();
        QCOMPARE(AccountBench::alert(), VerifyBoard::kChooseSchoolFirst);
        QVERIFY(board->findChildren<HttpRequest *>().isEmpty());
    }

    void identityCheckSendsWhatIsChosenAndTyped_data()
    {
        QTest::addColumn<bool>("academy");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::newRow("academy chosen") << true << "李雷" << "2023001";
        QTest::newRow("no academy, empty inputs") << false << "" << "";
    }

    void identityCheckSendsWhatIsChosenAndTyped()
    {
        QFETCH(bool, academy);
        QFETCH(QString, name);
        QFETCH(QString, number);
        // A refusal makes the check end with a tip on the same screen, so only the request it sent
        // is examined.
        m_bench.server.setReply(kValidUser, FakeReply::failure(1, "查无此人"));
        VerifyBoard *board = open();
        pick(board, VerifyBoard::School, "演示大学");
        AccountBench::waitForReplies(board);
        if (academy)
            pick(board, VerifyBoard::Academy, "外国语学院");
        // Text is set directly rather than typed; in the second row the empty strings are still
        // sent as empty name and stuNum fields.
        board->field(VerifyBoard::Name)->setText(name);
        board->field(VerifyBoard::StudentNumber)->setText(number);
        AccountBench::button(board, "身份验证")->click();
        AccountBench::waitForReplies(board);

        const RecordedRequest request = m_bench.server.requests(kValidUser).first();
        // Fields must come in this order; academyId is left out when no academy was chosen. Its
        // value "12" is the second academy's id.
        QStringList names{"userType", "academyId", "name", "stuNum"};
        if (!academy)
            names.removeAll("academyId");
        QCOMPARE(request.fieldNames(), names);
        QCOMPARE(request.field("userType"), QStringLiteral("1"));
        if (academy)
            QCOMPARE(request.field("academyId"), QStringLiteral("12"));
        QCOMPARE(request.field("name"), name);
        QCOMPARE(request.field("stuNum"), number);
        QCOMPARE(AccountBench::tip(), QStringLiteral("查无此人"));
    }

    void theAnswerLeadsToLoginOrRegistration_data()
    {
        // validStatus true or the string "1" leads to LoginBoard; false or a missing key leads to
        // SignupBoard.
        QTest::addColumn<QJsonValue>("validStatus");
        QTest::addColumn<bool>("login");
        QTest::newRow("true") << QJsonValue(true) << true;
        QTest::newRow("\"1\"") << QJsonValue("1") << true;
        QTest::newRow("false") << QJsonValue(false) << false;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
    }

    void theAnswerLeadsToLoginOrRegistration()
    {
        QFETCH(QJsonValue, validStatus);
        QFETCH(bool, login);
        QJsonObject person{{"id", "31"}, {"phone", "13800000000"}};
        // For the Undefined row the key is left out of the person object entirely.
        if (!validStatus.isUndefined())
            person.insert("validStatus", validStatus);
        m_bench.server.setReply(kValidUser, FakeReply::envelope(person));
        VerifyBoard *board = open();
        pick(board, VerifyBoard::School, "演示大学");
        AccountBench::waitForReplies(board);
        AccountBench::button(board, "身份验证")->click();
        AccountBench::waitForReplies(board);

        // Whichever board opens next receives the person (id 31) and the chosen school (1001).
        Screen *top = m_bench.root->top();
        if (login) {
            auto *next = qobject_cast<LoginBoard *>(top);
            QVERIFY(next);
            QCOMPARE(next->dictUser().id(), QStringLiteral("31"));
            QCOMPARE(next->dictSchool().schoolId(), QStringLiteral("1001"));
        } else {
            auto *next = qobject_cast<SignupBoard *>(top);
            QVERIFY(next);
            QCOMPARE(next->dictUser().id(), QStringLiteral("31"));
            QCOMPARE(next->dictSchool().schoolId(), QStringLiteral("1001"));
        }
        // Back on the identity check, everything is as it was.
        m_bench.root->pop(false);
        // After the next board is popped, the identity board still shows the school that was
        // picked.
        QCOMPARE(board->field(VerifyBoard::School)->text(), QStringLiteral("演示大学"));
    }

    // A double click asks once and opens one screen.
    void aDoubleClickOpensOneScreen()
    {
        // The 100 ms delay keeps the first request pending while the second tap lands.
        m_bench.server.setReply(kValidUser, FakeReply::envelope(QJsonObject{{"id", "31"}, {"validStatus", true}}).delayed(100));
        VerifyBoard *board = open();
        pick(board, VerifyBoard::School, "演示大学");
        AccountBench::waitForReplies(board);
        // The stack depth before the taps lets the test check that exactly one screen was added.
        const int depth = m_bench.root->depth();
        m_bench.window->tap(AccountBench::button(board, "身份验证"), 1);
        m_bench.window->tap(AccountBench::button(board, "身份验证"), 1);
        AccountBench::waitForReplies(board);
        QCOMPARE(m_bench.server.requestCount(kValidUser), 1);
        QCOMPARE(m_bench.root->depth(), depth + 1);
        QVERIFY(qobject_cast<LoginBoard *>(m_bench.root->top()));
    }

    // A transport failure shows the network alert; a refusal shows its message as a tip; code 110
    // (in either place the row names give) and status 2 show neither; an array where a person is
    // expected shows the malformed-reply tip.
    void failuresKeepTheScreen_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("tip");
        QTest::newRow("transport") << FakeReply::httpStatus(500) << kNetworkAlertText << "";
        QTest::newRow("refused") << FakeReply::failure(1, "查无此人") << "" << "查无此人";
        QTest::newRow("ERRCODE 110") << FakeReply::failure(1, "x", 110) << "" << "";
        QTest::newRow("STATUS 110") << FakeReply::failure(110, "x") << "" << "";
        QTest::newRow("STATUS 2") << FakeReply::failure(2, "x") << "" << "";
        QTest::newRow("no person in the answer") << FakeReply::envelope(QJsonArray{}) << "" << kMalformedReplyText;
    }

    void failuresKeepTheScreen()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, alert);
        QFETCH(QString, tip);
        m_bench.server.setReply(kValidUser, reply);
        VerifyBoard *board = open();
        pick(board, VerifyBoard::School, "演示大学");
        AccountBench::waitForReplies(board);
        AccountBench::button(board, "身份验证")->click();
        AccountBench::waitForReplies(board);
        QCOMPARE(AccountBench::alert(), alert);
        QCOMPARE(AccountBench::tip(), tip);
        // In every row the identity board stays on top.
        QCOMPARE(m_bench.root->top(), board);
    }

    // A damaged defaults file signed the student out: the identity screen says so, once.
    void aSavedSignInThatCannotBeReadIsSaidOnce()
    {
        // The file is cut off inside userInfo with hasLogin true, so reload cannot parse it and
        // must log a warning containing "moved aside", which the test expects.
        QFile damaged(UserDefaults::instance().filePath());
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("{\"hasLogin\":true,\"userInfo\":\"{\\\"id");
        damaged.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("moved aside")));
        UserDefaults::instance().reload();
        m_bench.setSchool(QStringLiteral("0"));

        // The first board shows kSavedSignInUnreadable with one button; after the bench is
        // cleared, a second board shows no alert, so the notice is given only once.
        open();
        QCOMPARE(AccountBench::alert(), VerifyBoard::kSavedSignInUnreadable);
        QCOMPARE(AlertPopup::current()->buttonTitles(), QStringList{"确定"});
        AlertPopup::current()->answer(0);
        m_bench.clear();

        open();
        QVERIFY(!AlertPopup::current());
    }

    void anEmptyListSaysWhy()
    {
        // The school list fails with HTTP 500: the board shows the network alert.
        m_bench.server.setReply(kSchoolList, FakeReply::httpStatus(500));
        auto *board = m_bench.push(new VerifyBoard);
        AccountBench::waitForReplies(board);
        QCOMPARE(AccountBench::alert(), kNetworkAlertText);
        AlertPopup::current()->answer(0);

        // A tap on the empty school field then shows a hint alert, yet the chooser still opens
        // with no schools, isSelSchool is true and the field stays empty.
        QTest::mouseClick(board->field(VerifyBoard::School), Qt::LeftButton);
        AlertPopup *alert = AlertPopup::current();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("温馨提示"));
        QCOMPARE(alert->message(), QStringLiteral("选学校时需要开启一下手机网络\n完成后即可用教室wifi"));
        QVERIFY(board->isSelSchool());
        QVERIFY(m_bench.chooser());
        QVERIFY(m_bench.chooser()->schoolArray().isEmpty());
        QCOMPARE(board->field(VerifyBoard::School)->text(), QString());
    }

private:
    // Declared before m_bench, so it is constructed before the bench and destroyed after it;
    // initTestCase checks isValid before anything else runs.
    TestHome m_home;
    AccountBench m_bench;
};

// QTEST_MAIN builds the application and runs the private slots in order, calling cleanup after
// each test function and after each of its data rows.
QTEST_MAIN(TestVerifyBoard)
#include "tst_verifyboard.moc"
