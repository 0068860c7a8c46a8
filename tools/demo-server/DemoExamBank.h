#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DemoTerm;

// One question of a course's test paper. Choices are lettered A, B, ...; a true/false question has
// the two choices 正确 and 错误 and is answered A or B, so that every answer is a string of letters.
struct DemoQuestion
{
    QString kind;           // 单选题, 多选题, 判断题
    QString stem;
    QStringList choices;
    QString answer;         // the right letters in order, e.g. "B" or "ACD"
    QString wrongPick;      // what the records' wrong answers to it chose
    QString explanation;
};

// One test the student took: its questions (the first ones of its course's paper: all eleven for a
// listed test, the class test page's five for a test pushed in class) and what was chosen for each
// (empty: not done).
struct DemoExamRecord
{
    QString id;
    QString courseId;
    QString name;
    QDateTime taken;
    QString costTime;       // minutes as text, or the text "null" as the service sends it
    QStringList picks;      // one per question

    int count(int flag) const;      // questions with that answer flag
    int flag(int index) const;      // 1 right, 0 wrong, 2 not done
};

// The demo student's test history on three courses of the term (DemoTerm.h): 数据结构 (c-201, the demo
// course), 大学英语 (c-118, no wrong answers, so its wrong-answer group is empty) and 线性代数 (c-305),
// each test taken at one of the course's earlier lectures, and the class tests handed in during the
// run. Everything else the test pages and replies show is derived from these records, so that the
// answer cards, the courses' statistics, their test lists and the wrong-answer list tell the same
// numbers.
namespace DemoExamBank {

inline constexpr int kQuestionCount = 11;
inline const QString kStudentName = QStringLiteral("张明");

// The paper of a course: kQuestionCount questions, empty for a course without tests.
const QList<DemoQuestion> &paper(const QString &courseId);
QString courseName(const QString &courseId);
QList<DemoExamRecord> records(const DemoTerm &term);
std::optional<DemoExamRecord> record(const QString &examRecordId, const DemoTerm &term);
// A test pushed in class (any id that is not a listed record) during the lecture under way: the
// questions of the test page, answered with handedIn when the student handed it in (or the teacher
// ended it), taken when.
DemoExamRecord classTest(const QString &examRecordId, const std::optional<QStringList> &handedIn,
                         const QDateTime &when, const DemoTerm &term);
inline constexpr int kClassTestQuestions = 5;   // the first ones of the demo course's paper

// The school's "result" of each request. handedIn: the class tests handed in since the start, in the
// order they were handed in; they count after the term's.
QJsonObject answerCard(const DemoExamRecord &record);
QJsonArray courseStatistics(const DemoTerm &term, const QList<DemoExamRecord> &handedIn = {});
// nullopt: no such course.
std::optional<QJsonArray> courseTests(const QString &courseId, const DemoTerm &term,
                                      const QList<DemoExamRecord> &handedIn = {});
QJsonArray wrongAnswers(const DemoTerm &term, const QList<DemoExamRecord> &handedIn = {});

} // namespace DemoExamBank
