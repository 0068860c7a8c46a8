/*
 * Runs a demo school server inside the test process and checks that the replies of its different
 * requests agree with each other and with the time the server was started. Each test starts a
 * fresh server through start(). The server's clock is a lambda that reads m_now, so a test moves
 * the demo's time by assigning m_now between requests, without restarting the server. ask() and
 * askByGet() build a RecordedRequest, hand it straight to the school's answer(), and parse the
 * body as a JSON object; the other helpers read STATUS and result, find a row, or fetch a
 * timetable, course or history. SMS codes are read by redirecting stderr around the send request
 * in console(). Each *_data function adds rows that the test of the same name fetches with QFETCH.
 */
#include "DemoServer.h"
#include "DemoSchool.h"

#include "platform/Md5.h"
#include "support/TestPictures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

// The demo school tells one student's story on every screen: the replies of its requests, asked as
// the app asks them, must agree with each other on any day and at any time the demo is started.
class TestDemoSchool : public QObject
{
    Q_OBJECT

private slots:
    // Each *_data slot fills the rows that QTest feeds, one run per row, into the slot of the same
    // name without the suffix.
    void theDayFitsThePeriodTable_data();
    void theDayFitsThePeriodTable();
    void everyStartOfADayNamesTheSameLectures();
    void checkInWindowsOpenSoonAfterEachStart();
    void historyFollowsTheLecturesAndTheCheckIns();
    void myCoursesAreTheTimetables();
    void aCourseCardCountsTheLecturesItOpensTo();
    void roomsAreTakenByTheStudentsLectures();
    void passwordChangeIsCheckedAndKept();
    void phoneChangeNeedsTheTextedCode();
    void avatarAndChatLinesNameTheSender();
    void publishedPostHeadsTheTimeline();
    void timelineCampusListAndClubRankingShareTheAccounts();
    void eachStudentHasFiguresOfTheirOwn_data();
    void eachStudentHasFiguresOfTheirOwn();
    void aTestHandedInJoinsTheStatistics();
    void friendChangesShowEverywhere_data();
    void friendChangesShowEverywhere();
    void everyQuestionPageCanBeEnded_data();
    void everyQuestionPageCanBeEnded();
    void aRunningServerTellsTheAppsSettingsAgain();

private:
    // The clock every server made by start() reads. Assigning it later moves that server's time.
    // Two servers alive at once share it, so starting a second server also moves the first one's
    // time.
    QDateTime m_now;

    // Listening, on free ports, so that the addresses in the replies are the running server's.
    std::unique_ptr<DemoServer> start(const QDateTime &at)
    {
        m_now = at;
        // The lambda captures this and returns m_now on each call, so the demo's time stands still
        // until a test assigns m_now. The demo data directory comes from a macro set at build
        // time.
        auto server = std::make_unique<DemoServer>(QStringLiteral(KELVARO_DEMO_DATA_DIR), [this] { return m_now; });
        QString error;
        // If the server fails to start, qFatal aborts the whole test run, not just the current
        // test, and prints the error the server filled in.
        if (!server->start(0, 0, &error))
            qFatal("the demo server does not start: %s", qPrintable(error));
        return server;
    }

    // The request's path carries the "school/" prefix, but answer() is given the bare path. If the
    // body is not a JSON object, the result is an empty object, so status() gives an empty string
    // and list() an empty array; the comparisons that follow then fail instead of crashing.
    static QJsonObject ask(DemoServer &server, const QString &path, const QList<QPair<QString, QString>> &form = {},
                           const QList<UploadedFile> &files = {})
    {
        RecordedRequest request;
        request.method = "POST";
        request.path = QStringLiteral("school/") + path;
        request.form = form;
        request.files = files;
        return QJsonDocument::fromJson(server.school().answer(path, request).body).object();
    }

    // Reads STATUS as a string; the tests below expect "0" where a request is accepted and "1"
    // where it is refused. A non-string STATUS would read as an empty string.
    static QString status(const QJsonObject &reply) { return reply.value(QLatin1String("STATUS")).toString(); }
    static QJsonArray list(const QJsonObject &reply) { return reply.value(QLatin1String("result")).toArray(); }

    // Asks for student 10001's lectures. With no day, no dateStr is sent and the server picks the
    // day; theDayFitsThePeriodTable expects it to be the start's day. With a day, the date goes as
    // yyyyMMdd.
    static QJsonArray timetable(DemoServer &server, const QDate &day = {})
    {
        if (!day.isValid())
            return list(ask(server, QStringLiteral("app/course/get_stu_course_sched.action"), {{"id", "10001"}}));
        return list(ask(server, QStringLiteral("app/course/get_stu_course_sched.action"),
                        {{"id", "10001"}, {"dateStr", day.toString(QStringLiteral("yyyyMMdd"))}}));
    }

    // Scans the student's course list by courseName and returns the first match. With no match it
    // returns an empty object, so every value read from it is empty.
    static QJsonObject myCourse(DemoServer &server, const QString &name)
    {
        for (const QJsonValue &course : list(ask(server, QStringLiteral("app/my/get_my_course.action"), {{"id", "10001"}}))) {
            if (course.toObject().value(QLatin1String("courseName")).toString() == name)
                return course.toObject();
        }
        return {};
    }

    // The check-in records of one course for student 10001, as the 我的签到 page asks for them.
    static QJsonArray history(DemoServer &server, const QString &courseId)
    {
        return list(ask(server, QStringLiteral("app/my/get_my_course_sign_detail.action"),
                        {{"id", "10001"}, {"courseId", courseId}}));
    }

    // Both the caller and the tests read only STATUS and result from this reply, so one helper
    // serves failed and successful logins alike.
    static QJsonObject login(DemoServer &server, const QString &phone, const QString &password)
    {
        return ask(server, QStringLiteral("app/user/login.action"), {{"phone", phone}, {"password", password}});
    }

    // What the demo server prints on its console while run() runs: it "texts" its SMS codes there.
    static QString console(const std::function<void()> &run)
    {
        // If the temporary file cannot be opened, run() is never called. A send wrapped in it is
        // then never made, and textedCode() returns an empty code.
        QTemporaryFile file;
        if (!file.open())
            return {};
        // Flushing before the redirect keeps earlier buffered output out of the file; flushing
        // after run() pushes its output into the file before stderr is restored.
        std::fflush(stderr);
        // A duplicate of the real stderr is kept so that dup2 can put it back afterwards; it is
        // then closed so no descriptor leaks per call.
        const int saved = ::dup(STDERR_FILENO);
        ::dup2(file.handle(), STDERR_FILENO);
        run();
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        // The writes through stderr share this file's offset and leave it at the end, so the file
        // is rewound before it is read back.
        file.seek(0);
        return QString::fromUtf8(file.readAll());
    }

    static QString textedCode(DemoServer &server, const QString &phone, const QString &smsType)
    {
        const QString printed = console([&] {
            // QCOMPARE returns only from this lambda on failure, so a refused send marks the test
            // failed while textedCode() goes on and matches against whatever was printed. The sign
            // is the upper-case hex MD5 of the phone number followed by the server's SmsSignKey.
            QCOMPARE(status(ask(server, QStringLiteral("app/user/send_sms.action"),
                                {{"phone", phone},
                                 {"smsType", smsType},
                                 {"sign", Md5::hexUpper(phone + QString::fromLatin1(DemoServer::SmsSignKey))}})),
                     QStringLiteral("0"));
        });
        // Compiled once for all calls. When nothing matched, captured(1) is an empty string, and
        // phoneChangeNeedsTheTextedCode checks for that.
        static const QRegularExpression code(QStringLiteral("your code is (\\d+)"));
        return code.match(printed).captured(1);
    }

    // Turns "HH:mm" into minutes after midnight. For example, "10:30" is 37,800,000 ms, and
    // dividing by 60,000 gives 630.
    static int minutes(const QString &hhmm) { return QTime::fromString(hhmm, QStringLiteral("HH:mm")).msecsSinceStartOfDay() / 60000; }

    // The personal centre's requests are GETs with the user's id in the query.
    static QJsonObject askByGet(DemoServer &server, const QString &path, const QString &userId)
    {
        // Builds the same request for every personal-centre path: a GET with no form, carrying id
        // and userType=1 in the query string.
        RecordedRequest request;
        request.method = "GET";
        request.query.addQueryItem(QStringLiteral("id"), userId);
        request.query.addQueryItem(QStringLiteral("userType"), QStringLiteral("1"));
        return QJsonDocument::fromJson(server.school().answer(path, request).body).object();
    }

    // Returns the first row whose key holds the value as a string, or an empty object. Callers use
    // !row(...).isEmpty() as a membership test.
    static QJsonObject row(const QJsonArray &rows, const QString &key, const QString &value)
    {
        for (const QJsonValue &candidate : rows) {
            if (candidate.toObject().value(key).toString() == value)
                return candidate.toObject();
        }
        return {};
    }
};

void TestDemoSchool::theDayFitsThePeriodTable_data()
{
    // The starts fall on different days of one week and range from just after midnight to just
    // before it, so the lecture under way has to be found at any hour.
    QTest::addColumn<QDateTime>("started");

    QTest::newRow("a Monday morning") << QDateTime(QDate(2026, 12, 14), QTime(10, 30));
    QTest::newRow("just after midnight") << QDateTime(QDate(2026, 12, 15), QTime(0, 3));
    QTest::newRow("before the first bell") << QDateTime(QDate(2026, 12, 16), QTime(7, 50));
    QTest::newRow("mid-afternoon") << QDateTime(QDate(2026, 12, 17), QTime(15, 45));
    QTest::newRow("a Sunday evening") << QDateTime(QDate(2026, 12, 13), QTime(20, 9));
    QTest::newRow("late at night") << QDateTime(QDate(2026, 12, 18), QTime(23, 52));
}

// On the start's day 数据结构 is the one lecture under way, the highlight the grid gives; no two
// lectures overlap, and each is held in the periods of the school's period table.
void TestDemoSchool::theDayFitsThePeriodTable()
{
    QFETCH(QDateTime, started);
    const auto server = start(started);
    const QJsonArray periods = list(ask(*server, QStringLiteral("app/common/get_course_time.action")));
    // The school day has twelve periods. previousEnd starts at -1 so a first period beginning at
    // 00:00 still passes; each period must end after it begins and begin after the previous one
    // ends.
    QCOMPARE(periods.size(), 12);
    int previousEnd = -1;
    for (const QJsonValue &period : periods) {
        const int begin = minutes(period.toObject().value(QLatin1String("beginTime")).toString());
        const int end = minutes(period.toObject().value(QLatin1String("endTime")).toString());
        QVERIFY(begin > previousEnd && end > begin);
        previousEnd = end;
    }

    const QJsonArray lectures = timetable(*server);
    QCOMPARE(lectures.size(), 3);
    // The start time in the same minutes as minutes() gives, for example 15:45 → 945. For the
    // check below to pass at both 00:03 (3) and 23:52 (1432), the period table has to follow the
    // start time.
    const int now = started.time().hour() * 60 + started.time().minute();
    QStringList underWay;
    int lastPeriod = 0;
    for (const QJsonValue &value : lectures) {
        const QJsonObject lecture = value.toObject();
        const int first = lecture.value(QLatin1String("classNumBegin")).toInt();
        const int last = lecture.value(QLatin1String("classNumEnd")).toInt();
        // Each lecture's first period must come after the previous lecture's last one. This keeps
        // lectures from sharing a period and requires them to arrive in period order.
        QVERIFY(first > lastPeriod && last >= first);
        lastPeriod = last;
        // The period numbers count from 1, hence first - 1 and last - 1 as indices into the period
        // table.
        QCOMPARE(lecture.value(QLatin1String("classBeginTime")).toString(),
                 periods.at(first - 1).toObject().value(QLatin1String("beginTime")).toString());
        QCOMPARE(lecture.value(QLatin1String("classEndTime")).toString(),
                 periods.at(last - 1).toObject().value(QLatin1String("endTime")).toString());
        QCOMPARE(lecture.value(QLatin1String("teachTime")).toString(), started.date().toString(QStringLiteral("yyyyMMdd")));
        // Both ends count as under way. With the 10:30 start, a lecture held 10:00–11:40 contains
        // 630, because 600 ≤ 630 ≤ 700.
        if (minutes(lecture.value(QLatin1String("classBeginTime")).toString()) <= now
            && now <= minutes(lecture.value(QLatin1String("classEndTime")).toString()))
            underWay << lecture.value(QLatin1String("courseName")).toString();
    }
    // Exactly one lecture may be under way, and it must be 数据结构. A second match would also make
    // the lists differ.
    QCOMPARE(underWay, QStringList{QStringLiteral("数据结构")});
}

// A second start on the same day draws another period table around its own time, but names every
// lecture as the first did, so what the phone kept from the first (its check-in list) still fits.
void TestDemoSchool::everyStartOfADayNamesTheSameLectures()
{
    const QDate day(2026, 12, 14);
    // Each lecture becomes "id courseName", so both the identity and the name must stay the same
    // between starts.
    const auto ids = [](const QJsonArray &lectures) {
        QStringList found;
        for (const QJsonValue &lecture : lectures)
            found << lecture.toObject().value(QLatin1String("id")).toString() + u' '
                            + lecture.toObject().value(QLatin1String("courseName")).toString();
        // The lectures keep their names, not their order: a late start moves the lecture under way
        // to a later pair.
        found.sort();
        return found;
    };
    // The morning and next-day lists are read while m_now is still 09:00. Starting the second
    // server sets m_now to 16:40 for both servers.
    const auto first = start(QDateTime(day, QTime(9, 0)));
    const QStringList morning = ids(timetable(*first));
    const QStringList nextDay = ids(timetable(*first, day.addDays(1)));
    const auto second = start(QDateTime(day, QTime(16, 40)));
    QCOMPARE(ids(timetable(*second)), morning);
    QCOMPARE(ids(timetable(*second, day.addDays(1))), nextDay);
    // The lecture id starts with the day's date in yyyyMMdd form; 201 is the number it carries for
    // 数据结构.
    QVERIFY(morning.contains(QStringLiteral("20261214-201 数据结构")));
    // The live class's group is the lecture under way.
    QCOMPARE(ask(*second, QStringLiteral("app/service/get_socket_info.action"), {{"id", "10001"}})
                     .value(QLatin1String("result")).toObject().value(QLatin1String("courseSchedId")).toString(),
             QStringLiteral("20261214-201"));
}

// Whenever the demo starts, the day's windows open the lecture under way's check-in two minutes after
// the phone first asks, and asking again gives the same list; the second attempt checks the student in.
void TestDemoSchool::checkInWindowsOpenSoonAfterEachStart()
{
    // The second start has seconds, which tests rounding to whole minutes. Take 14:52:30: plus 40
    // s is 14:53:10, and the window must open between 14:55:10 and 14:56:10, so at 14:56. From
    // 10:30 the time becomes 10:30:40, and the window opens at 10:33.
    for (const QTime &at : {QTime(10, 30), QTime(14, 52, 30)}) {
        const auto server = start(QDateTime(QDate(2026, 12, 14), at));
        m_now = m_now.addSecs(40);   // the student signs in
        const QJsonArray windows = list(ask(*server, QStringLiteral("app/common/get_stu_sign_time.action"), {{"id", "10001"}}));
        QVERIFY(!windows.isEmpty());
        const QJsonObject first = windows.first().toObject();
        const QDateTime opens = QDateTime::fromString(first.value(QLatin1String("signBeginTime")).toString(),
                                                      QStringLiteral("yyyyMMdd HH:mm"));
        const QDateTime closes = QDateTime::fromString(first.value(QLatin1String("signEndTime")).toString(),
                                                       QStringLiteral("yyyyMMdd HH:mm"));
        QVERIFY2(opens >= m_now.addSecs(120) && opens <= m_now.addSecs(180), qPrintable(opens.toString()));
        // A window stays open for exactly four minutes.
        QCOMPARE(opens.secsTo(closes), 4 * 60);
        const QString lecture = first.value(QLatin1String("id")).toString();
        // The first window belongs to the first lecture on the day's timetable, so the check-in
        // and the timetable name the same lecture.
        QCOMPARE(lecture, timetable(*server).first().toObject().value(QLatin1String("id")).toString());

        // Ninety seconds into the window, the list must be identical; asking again must not move
        // the window.
        m_now = opens.addSecs(90);
        QCOMPARE(list(ask(*server, QStringLiteral("app/common/get_stu_sign_time.action"), {{"id", "10001"}})), windows);
        const auto attempt = [&] {
            return ask(*server, QStringLiteral("app/course/stu_auto_sign.action"), {{"id", "10001"}, {"courseSchedId", lecture}})
                    .value(QLatin1String("result")).toObject().value(QLatin1String("stuSignStatus")).toBool();
        };
        QVERIFY(!attempt());
        // signStatus is the string "0" before check-in and "1" after it, as the timetable shows
        // it.
        QCOMPARE(timetable(*server).first().toObject().value(QLatin1String("signStatus")).toString(), QStringLiteral("0"));
        QVERIFY(attempt());
        QCOMPARE(timetable(*server).first().toObject().value(QLatin1String("signStatus")).toString(), QStringLiteral("1"));
        // Another day's lecture takes no check-in.
        QVERIFY(!ask(*server, QStringLiteral("app/course/stu_auto_sign.action"),
                     {{"id", "10001"}, {"courseSchedId", QStringLiteral("20261207-201")}})
                         .value(QLatin1String("result")).toObject().value(QLatin1String("stuSignStatus")).toBool());
    }
}

// 我的签到 lists a course's lectures that have begun, week by week from its first, each as the
// timetable shows it, and counts the ones not checked in; a check-in made shows there at once.
void TestDemoSchool::historyFollowsTheLecturesAndTheCheckIns()
{
    const auto server = start(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    const QJsonObject course = myCourse(*server, QStringLiteral("数据结构"));
    const QJsonArray before = history(*server, QStringLiteral("c-201"));
    // Six lectures of this course have begun by the start. Each record's teachTime must be exactly
    // seven days after the previous one, starting from the card's beginDate.
    QCOMPARE(before.size(), 6);
    QDate expected = QDate::fromString(course.value(QLatin1String("beginDate")).toString(), QStringLiteral("yyyyMMdd"));
    int unchecked = 0;
    for (const QJsonValue &record : before) {
        QCOMPARE(record.toObject().value(QLatin1String("teachTime")).toString(), expected.toString(QStringLiteral("yyyyMMdd")));
        unchecked += record.toObject().value(QLatin1String("signStatus")).toString() == QLatin1String("0") ? 1 : 0;
        expected = expected.addDays(7);
    }
    // The last record is today's lecture, which is under way and not yet checked in.
    QCOMPARE(before.last().toObject().value(QLatin1String("signStatus")).toString(), QStringLiteral("0"));
    // The card's count of lectures not checked in must equal the number of "0" records counted
    // above.
    QCOMPARE(course.value(QLatin1String("myNoSignNum")).toString(), QString::number(unchecked));

    const QString today = timetable(*server).first().toObject().value(QLatin1String("id")).toString();
    // Two attempts because the first one is refused, as checkInWindowsOpenSoonAfterEachStart
    // shows, and the second checks the student in.
    for (int i = 0; i < 2; ++i)
        ask(*server, QStringLiteral("app/course/stu_auto_sign.action"), {{"id", "10001"}, {"courseSchedId", today}});
    QCOMPARE(history(*server, QStringLiteral("c-201")).last().toObject().value(QLatin1String("signStatus")).toString(),
             QStringLiteral("1"));
    QCOMPARE(myCourse(*server, QStringLiteral("数据结构")).value(QLatin1String("myNoSignNum")).toString(),
             QString::number(unchecked - 1));

    // A course of eighteen lectures that began in the term's first week has had eleven by now; the
    // later lecture of today joins the list once it begins.
    QCOMPARE(history(*server, QStringLiteral("c-118")).size(), 10);
    // The same server, moved to late evening, now counts the later lecture of the day as begun.
    m_now = QDateTime(QDate(2026, 12, 14), QTime(23, 0));
    QCOMPARE(history(*server, QStringLiteral("c-118")).size(), 11);
    QCOMPARE(myCourse(*server, QStringLiteral("大学英语")).value(QLatin1String("courseCharacters")).toString(),
             QStringLiteral("18"));
    const QJsonObject nextTerm = ask(*server, QStringLiteral("app/my/get_my_course_sign_detail.action"),
                                     {{"id", "10001"}, {"courseId", "c-410"}});
    // A course of the next term gives an accepted reply with an empty list, not an error.
    QCOMPARE(status(nextTerm), QStringLiteral("0"));
    QVERIFY(list(nextTerm).isEmpty());
}

// The courses marked as the student's are the ones on the week's timetable, and every course on it is.
void TestDemoSchool::myCoursesAreTheTimetables()
{
    const QDate monday(2026, 12, 14);
    const auto server = start(QDateTime(monday, QTime(10, 30)));
    QSet<QString> onTimetable;
    // Every day of the week from Monday is asked, and the courses are gathered into a set, so a
    // course held on several days counts once.
    for (int day = 0; day < 7; ++day) {
        for (const QJsonValue &lecture : timetable(*server, monday.addDays(day)))
            onTimetable.insert(lecture.toObject().value(QLatin1String("courseId")).toString());
    }
    QSet<QString> mine, listed;
    for (const QJsonValue &value : list(ask(*server, QStringLiteral("app/my/get_my_course.action"), {{"id", "10001"}}))) {
        const QJsonObject course = value.toObject();
        listed.insert(course.value(QLatin1String("id")).toString());
        if (course.value(QLatin1String("isMyCourse")).toBool())
            mine.insert(course.value(QLatin1String("id")).toString());
    }
    // The timetable's courseId and the card's id must be the same identifiers for these sets to be
    // equal.
    QCOMPARE(mine, onTimetable);
    // The check-in history lists the same courses, so a course not yet held is not among them.
    QCOMPARE(listed, mine);
    // The student takes six courses in this term.
    QCOMPARE(mine.size(), 6);
}

// A course card's "共N讲" and dates are the lectures it opens to, from the first to the last, for this
// term's courses and for the teacher's course of next term, which has not begun.
void TestDemoSchool::aCourseCardCountsTheLecturesItOpensTo()
{
    const auto server = start(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    QJsonArray cards = list(ask(*server, QStringLiteral("app/my/get_my_course.action"), {{"id", "10001"}}));
    // Cards from the teacher t-31's page are appended, so the course of next term is checked by
    // the same loop.
    const QJsonArray teachersPage = list(ask(*server, QStringLiteral("app/my/get_teacher_course.action"),
                                             {{"id", "10001"}, {"userId", "t-31"}}));
    for (const QJsonValue &card : teachersPage)
        cards.append(card);
    QDate lastOfTheTerm;
    for (const QJsonValue &value : cards) {
        const QJsonObject card = value.toObject();
        const QString id = card.value(QLatin1String("id")).toString();
        const QJsonArray lectures = list(ask(*server, QStringLiteral("app/my/get_simple_course_char.action"),
                                             {{"id", "10001"}, {"courseId", id}}));
        // A card with no lectures fails here, and the failure names its id.
        QVERIFY2(!lectures.isEmpty(), qPrintable(id));
        QCOMPARE(card.value(QLatin1String("courseCharacters")).toString(), QString::number(lectures.size()));
        QCOMPARE(card.value(QLatin1String("beginDate")).toString(),
                 lectures.first().toObject().value(QLatin1String("teachTime")).toString());
        QCOMPARE(card.value(QLatin1String("endDate")).toString(),
                 lectures.last().toObject().value(QLatin1String("teachTime")).toString());
        // An invalid QDate compares below every valid one, so lastOfTheTerm starts empty and ends
        // as the latest endDate among the student's own courses.
        if (card.value(QLatin1String("isMyCourse")).toBool())
            lastOfTheTerm = std::max(lastOfTheTerm, QDate::fromString(card.value(QLatin1String("endDate")).toString(),
                                                                      QStringLiteral("yyyyMMdd")));
    }
    const QJsonObject nextTerm = row(teachersPage, QStringLiteral("id"), QStringLiteral("c-410"));
    QCOMPARE(nextTerm.value(QLatin1String("courseName")).toString(), QStringLiteral("软件工程导论"));
    QCOMPARE(nextTerm.value(QLatin1String("courseCharacters")).toString(), QStringLiteral("16"));
    QCOMPARE(nextTerm.value(QLatin1String("isMyCourse")).toBool(), false);
    // The next term's course must begin after every course of this term has ended.
    QVERIFY(QDate::fromString(nextTerm.value(QLatin1String("beginDate")).toString(), QStringLiteral("yyyyMMdd"))
            > lastOfTheTerm);
    // A course that has not begun counts no lecture as missed.
    QCOMPARE(nextTerm.value(QLatin1String("myNoSignNum")).toString(), QStringLiteral("0"));
}

// A room is not offered for self-study while one of the student's lectures is held in it, and its
// free times leave those periods out.
void TestDemoSchool::roomsAreTakenByTheStudentsLectures()
{
    const QDate day(2026, 12, 14);
    const auto server = start(QDateTime(day, QTime(10, 30)));
    // Searches the start's day for rooms free from period first to period last; the loop below
    // asks one period at a time.
    const auto search = [&](int first, int last) {
        return ask(*server, QStringLiteral("app/studyroom/search_study_room.action"),
                   {{"id", "10001"}, {"beginNum", QString::number(first)}, {"endNum", QString::number(last)},
                    {"dateStr", day.toString(QStringLiteral("yyyyMMdd"))}});
    };
    for (const QJsonValue &value : timetable(*server)) {
        const QJsonObject lecture = value.toObject();
        const QString room = lecture.value(QLatin1String("classroomName")).toString();
        const int first = lecture.value(QLatin1String("classNumBegin")).toInt();
        const int last = lecture.value(QLatin1String("classNumEnd")).toInt();
        const int begins = minutes(lecture.value(QLatin1String("classBeginTime")).toString());
        bool listedSometime = false;
        for (int period = 1; period <= 12; ++period) {
            // Results come grouped by building, and each building lists its free rooms under
            // classRoomInfo.
            for (const QJsonValue &building : list(search(period, period))) {
                for (const QJsonValue &free : building.toObject().value(QLatin1String("classRoomInfo")).toArray()) {
                    if (free.toObject().value(QLatin1String("classroomName")).toString() != room)
                        continue;
                    listedSometime = true;
                    // A room that is listed must be free for the searched period, so that period
                    // must lie outside the lecture held in it.
                    QVERIFY2(period < first || period > last, qPrintable(room));
                    // freeTime holds one "HH:mm-HH:mm" stretch per line. The lecture's start must
                    // lie outside each stretch, so no listed free time covers the lecture.
                    for (const QString &stretch : free.toObject().value(QLatin1String("freeTime")).toString().split(u'\n')) {
                        QVERIFY2(begins < minutes(stretch.section(u'-', 0, 0)) || begins > minutes(stretch.section(u'-', 1, 1)),
                                 qPrintable(room + u' ' + stretch));
                    }
                }
            }
        }
        // The room must be free in at least one period, so the checks above have actually run for
        // it.
        QVERIFY2(listedSometime, qPrintable(room));
    }
    // Every room is taken at some time of the day.
    QCOMPARE(status(search(1, 12)), QStringLiteral("2"));
}

// A wrong old password is refused, as the login refuses it; a changed password is the one the next
// login wants.
void TestDemoSchool::passwordChangeIsCheckedAndKept()
{
    const auto server = start(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    const auto change = [&](const QString &old, const QString &next) {
        return ask(*server, QStringLiteral("app/user/upd_user_pwd.action"),
                   {{"id", "10001"}, {"oldPassword", old}, {"newPassword", next}, {"confirmPwd", next}});
    };
    const QJsonObject wrong = change(QStringLiteral("not-my-password"), QStringLiteral("new-secret"));
    // A refusal is STATUS "1" with the message in ERRMSG. The login that follows shows the old
    // password still works.
    QCOMPARE(status(wrong), QStringLiteral("1"));
    QCOMPARE(wrong.value(QLatin1String("ERRMSG")).toString(), QStringLiteral("原密码错误"));
    QCOMPARE(status(login(*server, QStringLiteral("13800000001"), QStringLiteral("kelvaro123"))), QStringLiteral("0"));

    // The change persists in this server, so the old password is refused and the new one accepted
    // from then on.
    QCOMPARE(status(change(QStringLiteral("kelvaro123"), QStringLiteral("new-secret"))), QStringLiteral("0"));
    QCOMPARE(status(login(*server, QStringLiteral("13800000001"), QStringLiteral("kelvaro123"))), QStringLiteral("1"));
    QCOMPARE(status(login(*server, QStringLiteral("13800000001"), QStringLiteral("new-secret"))), QStringLiteral("0"));
}

// The phone moves only with the account's password and the code texted to the new number, once; the
// login then wants the new number.
void TestDemoSchool::phoneChangeNeedsTheTextedCode()
{
    const auto server = start(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    const QString next = QStringLiteral("13900000009");
    const auto change = [&](const QString &password, const QString &code) {
        return ask(*server, QStringLiteral("app/user/reset_phone.action"),
                   {{"phone", next}, {"id", "10001"}, {"password", password}, {"validCode", code}});
    };
    // Before any code has been sent, a guessed code is refused even with the right password.
    QCOMPARE(status(change(QStringLiteral("kelvaro123"), QStringLiteral("123456"))), QStringLiteral("1"));
    // smsType "3" is the code type this change accepts. The code is read from what the server
    // prints.
    const QString code = textedCode(*server, next, QStringLiteral("3"));
    QVERIFY(!code.isEmpty());
    // The right code is refused with a wrong password. The wrong try must not use the code up,
    // because the next call uses it successfully.
    QCOMPARE(status(change(QStringLiteral("wrong"), code)), QStringLiteral("1"));
    QCOMPARE(status(change(QStringLiteral("kelvaro123"), code)), QStringLiteral("0"));
    // Used once, the code is spent, and repeating the same change is refused.
    QCOMPARE(status(change(QStringLiteral("kelvaro123"), code)), QStringLiteral("1"));

    QCOMPARE(status(login(*server, QStringLiteral("13800000001"), QStringLiteral("kelvaro123"))), QStringLiteral("1"));
    const QJsonObject moved = login(*server, next, QStringLiteral("kelvaro123"));
    QCOMPARE(status(moved), QStringLiteral("0"));
    // The login reply carries the account's phone number, which is now the new one.
    QCOMPARE(moved.value(QLatin1String("result")).toObject().value(QLatin1String("phone")).toString(), next);
    // Another account's number cannot be taken.
    QCOMPARE(status(ask(*server, QStringLiteral("app/user/send_sms.action"),
                        {{"phone", next},
                         {"smsType", "3"},
                         {"sign", Md5::hexUpper(next + QString::fromLatin1(DemoServer::SmsSignKey))}})),
             QStringLiteral("1"));
}

// The student's own chat line comes back with the student's name and picture, and an avatar uploaded
// from the profile is that picture from then on, at the next login too.
void TestDemoSchool::avatarAndChatLinesNameTheSender()
{
    const auto server = start(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    // The seeded avatar is served by this server under /school/, so its address changes with the
    // port the server got.
    const QString seeded = login(*server, QStringLiteral("13800000001"), QStringLiteral("kelvaro123"))
                                   .value(QLatin1String("result")).toObject().value(QLatin1String("picUrl")).toString();
    QVERIFY(seeded.startsWith(server->base() + QStringLiteral("/school/")));

    // A 64×64 JPEG made in memory. It is uploaded as the multipart field "file", with bisType 1
    // marking it as an avatar.
    const QByteArray jpeg = TestPictures::encoded(Qt::darkCyan, QSize(64, 64), "JPEG");
    const QJsonObject uploaded = ask(*server, QStringLiteral("app/common/upload_pic.action"),
                                     {{"bisType", "1"}, {"id", "10001"}},
                                     {UploadedFile{QStringLiteral("file"), QStringLiteral("image.jpg"), "image/jpeg", jpeg}});
    QCOMPARE(status(uploaded), QStringLiteral("0"));
    const QString avatar = uploaded.value(QLatin1String("result")).toObject().value(QLatin1String("url")).toString();
    // The upload must give a new address, not the seeded one.
    QVERIFY(avatar != seeded);

    const QJsonObject user = login(*server, QStringLiteral("13800000001"), QStringLiteral("kelvaro123"))
                                     .value(QLatin1String("result")).toObject();
    QCOMPARE(user.value(QLatin1String("picUrl")).toString(), avatar);
    // A line sent to user 10013 with talkType 1. The reply carries the line as stored, with the
    // sender's name and picture filled in.
    const QJsonObject line = ask(*server, QStringLiteral("app/talk/send_msg.action"),
                                 {{"id", "10001"}, {"bisId", "10013"}, {"talkType", "1"}, {"talkContent", "你好"}})
                                     .value(QLatin1String("result")).toObject();
    QCOMPARE(line.value(QLatin1String("sendUserId")).toString(), QStringLiteral("10001"));
    QCOMPARE(line.value(QLatin1String("sendUserName")).toString(), QStringLiteral("张明"));
    // The chat line uses the uploaded avatar, not the seeded picture.
    QCOMPARE(line.value(QLatin1String("sendUserPic")).toString(), avatar);
}

// A post published to the student's own account heads the timeline under the account's name; nobody
// publishes to an account of someone else's.
void TestDemoSchool::publishedPostHeadsTheTimeline()
{
    const auto server = start(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    QString own, other;
    for (const QJsonValue &value : list(ask(*server, QStringLiteral("app/publicorg/get_public_org_list.action"), {{"id", "10001"}}))) {
        const QJsonObject account = value.toObject();
        // own ends as the last account the student created, and other as the first account made by
        // someone else.
        if (account.value(QLatin1String("createUserId")).toString() == QLatin1String("10001"))
            own = account.value(QLatin1String("id")).toString();
        else if (other.isEmpty())
            other = account.value(QLatin1String("id")).toString();
    }
    QVERIFY(!own.isEmpty() && !other.isEmpty());
    const auto publish = [&](const QString &account) {
        return ask(*server, QStringLiteral("app/publicorg/add_public_org_msg.action"),
                   {{"id", "10001"}, {"publicOrgId", account}, {"content", "周六外拍的照片整理好了[微笑]"}});
    };
    // Publishing to another user's account is refused with STATUS "1".
    QCOMPARE(status(publish(other)), QStringLiteral("1"));
    const QJsonObject published = publish(own);
    QCOMPARE(status(published), QStringLiteral("0"));

    const QJsonArray timeline = list(ask(*server, QStringLiteral("app/publicorg/get_all_public_org_msg_list.action"),
                                         {{"id", "10001"}, {"pageOffset", "0"}, {"pageSize", "10"}}));
    // A first page of ten posts must be full, so the timeline holds at least ten.
    QCOMPARE(timeline.size(), 10);
    const QJsonObject first = timeline.first().toObject();
    QCOMPARE(first.value(QLatin1String("id")).toString(),
             published.value(QLatin1String("result")).toObject().value(QLatin1String("id")).toString());
    QCOMPARE(first.value(QLatin1String("publicOrgId")).toString(), own);
    QCOMPARE(first.value(QLatin1String("publicOrgName")).toString(), QStringLiteral("摄影社"));
    QCOMPARE(first.value(QLatin1String("content")).toString(), QStringLiteral("周六外拍的照片整理好了[微笑]"));
    QCOMPARE(first.value(QLatin1String("createUserId")).toString(), QStringLiteral("10001"));
    // It takes comments like any other post.
    QCOMPARE(status(ask(*server, QStringLiteral("app/publicorg/add_public_org_msg_comment.action"),
                        {{"id", "10002"}, {"content", "拍得真好"}, {"publicOrgId", own},
                         {"publicOrgMsgId", first.value(QLatin1String("id")).toString()}})),
             QStringLiteral("0"));
}

// The timeline's posts come from the campus list's accounts, under their names and logos; the club
// ranking ranks the campus list's clubs, with the student's own club at the figure his credits give.
void TestDemoSchool::timelineCampusListAndClubRankingShareTheAccounts()
{
    const auto server = start(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    QHash<QString, QJsonObject> accounts;
    QSet<QString> clubs;
    QString ownClub;
    for (const QJsonValue &value : list(ask(*server, QStringLiteral("app/publicorg/get_public_org_list.action"), {{"id", "10001"}}))) {
        const QJsonObject account = value.toObject();
        accounts.insert(account.value(QLatin1String("id")).toString(), account);
        // publicOrgType "1" marks a club; only clubs are expected in the club ranking below.
        if (account.value(QLatin1String("publicOrgType")).toString() == QLatin1String("1"))
            clubs.insert(account.value(QLatin1String("name")).toString());
        if (account.value(QLatin1String("createUserId")).toString() == QLatin1String("10001"))
            ownClub = account.value(QLatin1String("name")).toString();
    }
    // Reads the first thirty posts in three pages of ten.
    for (int offset = 0; offset < 30; offset += 10) {
        for (const QJsonValue &value : list(ask(*server, QStringLiteral("app/publicorg/get_all_public_org_msg_list.action"),
                                                {{"id", "10001"}, {"pageOffset", QString::number(offset)}, {"pageSize", "10"}}))) {
            const QJsonObject post = value.toObject();
            // A post from an account not in the campus list gives an empty account, and then the
            // name comparison fails.
            const QJsonObject account = accounts.value(post.value(QLatin1String("publicOrgId")).toString());
            QCOMPARE(post.value(QLatin1String("publicOrgName")).toString(), account.value(QLatin1String("name")).toString());
            QCOMPARE(post.value(QLatin1String("publicOrgPic")).toString(), account.value(QLatin1String("picUrl")).toString());
            QCOMPARE(post.value(QLatin1String("createUserId")).toString(), account.value(QLatin1String("createUserId")).toString());
            for (const QJsonValue &picture : post.value(QLatin1String("pics")).toArray())
                QVERIFY(picture.toObject().value(QLatin1String("url")).toString().startsWith(server->base() + QStringLiteral("/school/")));
        }
    }

    // The same GET askByGet() builds for the personal centre, written out here.
    RecordedRequest credits;
    credits.method = "GET";
    credits.query.addQueryItem(QStringLiteral("id"), QStringLiteral("10001"));
    credits.query.addQueryItem(QStringLiteral("userType"), QStringLiteral("1"));
    const QString pubScore = QJsonDocument::fromJson(
                                     server->school().answer(QStringLiteral("app/integral/get_integral_by_id_and_type.action"), credits).body)
                                     .object().value(QLatin1String("result")).toObject().value(QLatin1String("pubScore")).toString();
    QSet<QString> ranked;
    QString ownCount;
    // userType "0" asks for the club ranking; eachStudentHasFiguresOfTheirOwn asks with "1" for
    // the ranking of people.
    for (const QJsonValue &value : list(ask(*server, QStringLiteral("app/integral/get_integral_list.action"), {{"userType", "0"}}))) {
        const QString name = value.toObject().value(QLatin1String("name")).toString();
        ranked.insert(name);
        if (name == ownClub)
            ownCount = value.toObject().value(QLatin1String("integralCount")).toString();
    }
    // Compares sets, so order and repeats in the ranking do not count; every club must be ranked
    // and nothing else.
    QCOMPARE(ranked, clubs);
    QCOMPARE(ownClub, QStringLiteral("摄影社"));
    // The student's club ranks at the pubScore the student's credits report.
    QCOMPARE(ownCount, pubScore);
}

void TestDemoSchool::eachStudentHasFiguresOfTheirOwn_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("club");
    QTest::addColumn<QString>("nowSort");

    // 张明 shares his count with the two ranked above him and takes the first one's rank.
    QTest::newRow("张明") << QStringLiteral("10001") << QStringLiteral("摄影社") << QStringLiteral("4");
    // The second student's rank, checked the same way, shows that the figures are not shared
    // between accounts.
    QTest::newRow("李小红") << QStringLiteral("10002") << QStringLiteral("读书会") << QStringLiteral("16");
}

// The personal centre's figures are the student's own in the rankings: the coins and the rank the
// personal ranking gives, the sum of the student's own records, and the coins of the student's club in
// the club ranking.
void TestDemoSchool::eachStudentHasFiguresOfTheirOwn()
{
    QFETCH(QString, userId);
    QFETCH(QString, club);
    QFETCH(QString, nowSort);
    const auto server = start(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    const QJsonObject info = askByGet(*server, QStringLiteral("app/integral/get_integral_by_id_and_type.action"), userId)
                                     .value(QLatin1String("result")).toObject();
    // The student's own row in the personal ranking, found by userId.
    const QJsonObject ranked = row(list(ask(*server, QStringLiteral("app/integral/get_integral_list.action"), {{"userType", "1"}})),
                                   QStringLiteral("userId"), userId);
    QCOMPARE(info.value(QLatin1String("totalScore")).toString(), ranked.value(QLatin1String("integralCount")).toString());
    QCOMPARE(info.value(QLatin1String("nowSort")).toString(), nowSort);
    // The ranks arrive as strings and are compared as numbers. The historic rank is never worse,
    // which means never higher, than the current one.
    QVERIFY(info.value(QLatin1String("hisSort")).toString().toInt() <= nowSort.toInt());

    int sum = 0;
    // Each record's integralScore is a string; adding them all must give exactly totalScore.
    for (const QJsonValue &record : list(askByGet(*server, QStringLiteral("app/integral/get_integral_by_type.action"), userId)))
        sum += record.toObject().value(QLatin1String("integralScore")).toString().toInt();
    QCOMPARE(QString::number(sum), info.value(QLatin1String("totalScore")).toString());

    // The club is found among the accounts as the one this student created.
    const QJsonObject owned = row(list(ask(*server, QStringLiteral("app/publicorg/get_public_org_list.action"), {{"id", userId}})),
                                  QStringLiteral("createUserId"), userId);
    QCOMPARE(owned.value(QLatin1String("name")).toString(), club);
    QCOMPARE(info.value(QLatin1String("hasPub")).toString(), QStringLiteral("1"));
    QCOMPARE(info.value(QLatin1String("pubScore")).toString(),
             row(list(ask(*server, QStringLiteral("app/integral/get_integral_list.action"), {{"userType", "0"}})),
                 QStringLiteral("name"), club).value(QLatin1String("integralCount")).toString());
}

// A class test handed in during the run is one more test of 数据结构 in the statistics, in the course's
// test list and, with its wrong answer, in the wrong-answer list; handing it in again replaces it.
void TestDemoSchool::aTestHandedInJoinsTheStatistics()
{
    const auto server = start(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    // Each lambda asks again on every call, so the figures read after a hand-in show its effect.
    const auto statistics = [&] {
        return row(list(ask(*server, QStringLiteral("app/exam/stu_get_exam_abstr.action"), {{"id", "10001"}})),
                   QStringLiteral("courseId"), QStringLiteral("c-201"));
    };
    const auto courseTests = [&] {
        return list(ask(*server, QStringLiteral("app/exam/stu_get_exam_abstr_list_by_course_id.action"),
                        {{"id", "10001"}, {"courseId", "c-201"}}));
    };
    const auto wrongTests = [&] {
        return row(list(ask(*server, QStringLiteral("app/exam/stu_get_error_abstr.action"), {{"id", "10001"}})),
                   QStringLiteral("courseName"), QStringLiteral("数据结构"))
                .value(QLatin1String("errorQuestionData")).toArray();
    };
    // QCOMPARE returns only from this lambda, so a refused hand-in fails the test while the checks
    // after it still run.
    const auto handIn = [&](const QString &test, const QString &answers) {
        QCOMPARE(status(ask(*server, QStringLiteral("app/exam/stu_save_exam_answer.action"),
                            {{"examRecordId", test}, {"id", "10001"}, {"answers", answers}})),
                 QStringLiteral("0"));
    };
    const QJsonObject before = statistics();
    // The counts before the hand-in; every check below is relative to them, whatever the seeded
    // data holds.
    const int listed = int(courseTests().size());
    const int withWrongAnswers = int(wrongTests().size());

    // Question 3 wrong, the other four right; first handed in with one answer missing.
    handIn(QStringLiteral("exam-1"), QStringLiteral("1:A;2:A;3:A;4:ABD;5:"));
    // The minute moves forward, so the second hand-in gets a later time; the answer card below
    // must show it.
    m_now = m_now.addSecs(60);
    handIn(QStringLiteral("exam-1"), QStringLiteral("1:A;2:A;3:A;4:ABD;5:B"));
    const QJsonObject after = statistics();
    // The test is counted once although handed in twice, and its figures are those of the complete
    // hand-in: 4 right and 1 wrong.
    QCOMPARE(after.value(QLatin1String("examNum")).toInt(), before.value(QLatin1String("examNum")).toInt() + 1);
    QCOMPARE(after.value(QLatin1String("rightNum")).toInt(), before.value(QLatin1String("rightNum")).toInt() + 4);
    QCOMPARE(after.value(QLatin1String("errorNum")).toInt(), before.value(QLatin1String("errorNum")).toInt() + 1);

    const QJsonArray tests = courseTests();
    QCOMPARE(tests.size(), listed + 1);
    // A test handed in during the run is appended at the end of the course's list.
    const QJsonObject handedIn = tests.last().toObject();
    QCOMPARE(handedIn.value(QLatin1String("examRecordId")).toString(), QStringLiteral("exam-1"));
    QCOMPARE(handedIn.value(QLatin1String("examName")).toString(), QStringLiteral("第6讲 随堂测验"));
    QCOMPARE(handedIn.value(QLatin1String("totalNum")).toInt(), 5);
    QCOMPARE(handedIn.value(QLatin1String("correctNum")).toInt(), 4);
    // spaceNum 0 shows the blank answer of the first hand-in was replaced, not kept.
    QCOMPARE(handedIn.value(QLatin1String("spaceNum")).toInt(), 0);
    QCOMPARE(handedIn.value(QLatin1String("errorNum")).toInt(), 1);
    const QJsonObject card = ask(*server, QStringLiteral("app/exam/stu_get_answer_card.action"),
                                 {{"id", "10001"}, {"examRecordId", "exam-1"}})
                                     .value(QLatin1String("result")).toObject();
    QCOMPARE(card.value(QLatin1String("correctNum")).toInt(), 4);
    // The card's time is that of the later hand-in, to the minute.
    QCOMPARE(card.value(QLatin1String("currTime")).toString(), m_now.toString(QStringLiteral("yyyy-MM-dd HH:mm")));

    const QJsonArray wrong = wrongTests();
    QCOMPARE(wrong.size(), withWrongAnswers + 1);
    // Its row of wrong answers is also appended last and counts one wrong question.
    QCOMPARE(wrong.last().toObject().value(QLatin1String("examRecordId")).toString(), QStringLiteral("exam-1"));
    QCOMPARE(wrong.last().toObject().value(QLatin1String("errorNum")).toInt(), 1);

    // A second test without a wrong answer is a test more, but no row of wrong answers.
    handIn(QStringLiteral("exam-2"), QStringLiteral("1:A;2:A;3:C;4:ABD;5:B"));
    QCOMPARE(statistics().value(QLatin1String("examNum")).toInt(), before.value(QLatin1String("examNum")).toInt() + 2);
    QCOMPARE(courseTests().last().toObject().value(QLatin1String("examRecordId")).toString(), QStringLiteral("exam-2"));
    QCOMPARE(wrongTests().size(), withWrongAnswers + 1);
}

void TestDemoSchool::friendChangesShowEverywhere_data()
{
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("friendStatus");

    // Each change is "accept" or "delete <userId>". Each row then names one person and the
    // friendStatus expected for them: 1 for a friend, 0 for not.
    QTest::newRow("a friend left alone") << QStringList{"delete 10048"} << "10013" << "周子涵" << 1;
    QTest::newRow("a friend deleted") << QStringList{"delete 10048"} << "10048" << "_小鱼" << 0;
    QTest::newRow("a request accepted") << QStringList{"accept"} << "10034" << "林雨桐" << 1;
    QTest::newRow("accepted, then deleted") << QStringList{"accept", "delete 10034"} << "10034" << "林雨桐" << 0;
    // The last two rows apply the same two changes in opposite orders, so the result must depend
    // on the order.
    QTest::newRow("deleted, then accepted") << QStringList{"delete 10034", "accept"} << "10034" << "林雨桐" << 1;
}

// What the run changes of the friends, a deletion or an accepted request, shows alike in the friend
// list, the classmates grid, the search and the person's home page.
void TestDemoSchool::friendChangesShowEverywhere()
{
    QFETCH(QStringList, changes);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(int, friendStatus);
    const auto server = start(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    for (const QString &change : changes) {
        // "accept" processes the request msg-4. Otherwise, mid(7) skips "delete " and keeps the
        // user id.
        const QJsonObject done = change == QLatin1String("accept")
                ? ask(*server, QStringLiteral("app/reqmsg/process_msg.action"), {{"id", "10001"}, {"reqMsgId", "msg-4"}})
                : ask(*server, QStringLiteral("app/friend/del_friend.action"), {{"id", "10001"}, {"delUserId", change.mid(7)}});
        QCOMPARE(status(done), QStringLiteral("0"));
    }

    const QJsonArray friends = list(ask(*server, QStringLiteral("app/friend/stu_get_stu_friend_list.action"), {{"id", "10001"}}));
    // The person is in the friend list exactly when the expected status is 1.
    QCOMPARE(!row(friends, QStringLiteral("id"), id).isEmpty(), friendStatus == 1);
    const auto statusIn = [&](const QJsonObject &reply) {
        // A person missing from the list yields -1, which fails against both 0 and 1, so the
        // person must be listed as well as have the right status.
        return row(list(reply), QStringLiteral("id"), id).value(QLatin1String("friendStatus")).toInt(-1);
    };
    QCOMPARE(statusIn(ask(*server, QStringLiteral("app/friend/get_classmate_student.action"), {{"id", "10001"}})), friendStatus);
    // The search uses the person's name as the keyword.
    QCOMPARE(statusIn(ask(*server, QStringLiteral("app/friend/search_student_user.action"), {{"id", "10001"}, {"keywords", name}})),
             friendStatus);
    QCOMPARE(ask(*server, QStringLiteral("app/user/get_user_info.action"), {{"id", "10001"}, {"userId", id}})
                     .value(QLatin1String("result")).toObject().value(QLatin1String("friendStatus")).toInt(-1),
             friendStatus);
}

void TestDemoSchool::everyQuestionPageCanBeEnded_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("answered");
    // The first row asks for the question page, and the other two ask for the result page, before
    // and after an answer.
    QTest::newRow("the question") << "app/question/stu_get_question_detail.action" << false;
    QTest::newRow("the result, not yet answered") << "app/question/stu_get_zgt_result.action" << false;
    QTest::newRow("the result of an answer") << "app/question/stu_get_zgt_result.action" << true;
}

// The app ends a question by calling commitQuesAnswer() on whichever page of it it shows.
void TestDemoSchool::everyQuestionPageCanBeEnded()
{
    QFETCH(QString, path);
    QFETCH(bool, answered);
    const auto server = start(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    // Only the row marked answered saves an answer for q-1 first.
    if (answered) {
        QCOMPARE(status(ask(*server, QStringLiteral("app/question/stu_save_answer_zgt.action"),
                            {{"id", "10001"}, {"questionRecordId", "q-1"}, {"answerContent", "顺序表查找快"}})),
                 QStringLiteral("0"));
    }
    // The pages are fetched as the app loads them, by GET with the record and user in the query
    // string.
    RecordedRequest request;
    request.method = "GET";
    request.query.addQueryItem(QStringLiteral("questionRecordId"), QStringLiteral("q-1"));
    request.query.addQueryItem(QStringLiteral("id"), QStringLiteral("10001"));
    // The body is an HTML page, not JSON, so it is searched as text.
    const QString page = QString::fromUtf8(server->school().answer(path, request).body);
    QVERIFY2(page.contains(QLatin1String("function commitQuesAnswer(")), qPrintable(page.left(200)));
    // The saved answer's text shows on the page only when an answer was saved.
    QCOMPARE(page.contains(QStringLiteral("顺序表查找快")), answered);
}

// scripts/run-demo starts the app again against servers that already run with what they answer here.
void TestDemoSchool::aRunningServerTellsTheAppsSettingsAgain()
{
    const auto server = start(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    QNetworkAccessManager network;
    // Unlike the other tests, this one goes through the listening socket with a real HTTP GET
    // instead of calling answer() directly.
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(server->base() + "/control/settings"))));
    // QTRY_VERIFY runs the event loop until the reply finishes or its timeout passes. The
    // unique_ptr deletes the reply when the test ends.
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    const QString settings = QString::fromUtf8(reply->readAll());
    QCOMPARE(settings, server->settings());
    // The settings point the app's central URL at this server, with a trailing slash and the
    // line's newline.
    QVERIFY(settings.contains(QStringLiteral("KELVARO_CENTRAL_URL=") + server->base() + "/central/\n"));
}

// A QCoreApplication without a GUI is enough here, and it gives the event loop the network test
// needs. The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDemoSchool)
#include "tst_demoschool.moc"
