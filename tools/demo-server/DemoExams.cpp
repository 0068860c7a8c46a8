#include "DemoExamBank.h"
#include "DemoExamPages.h"
#include "DemoSchool.h"
#include "DemoServer.h"
#include "DemoTerm.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cstdio>
#include <memory>

// The tests of the live class and the student's test history (DemoExamBank.h): the test page that a
// test push opens, where the answers it posts are logged and kept for the run, so that the card of a
// test handed in shows what was chosen; the answer cards, the explanation pages, the courses'
// statistics and the wrong answers, which count the tests handed in during the run after the term's.

namespace {

struct HandedIn
{
    QStringList picks;
    QDateTime when;
};

using HandedInTests = QHash<QString, HandedIn>;

struct ExamState
{
    std::shared_ptr<const DemoTerm> term;
    const DemoServer *server = nullptr;
    HandedInTests tests;

    DemoExamRecord recordFor(const QString &examRecordId) const
    {
        if (const std::optional<DemoExamRecord> listed = DemoExamBank::record(examRecordId, *term))
            return *listed;
        const auto found = tests.constFind(examRecordId);
        if (found == tests.constEnd())
            return DemoExamBank::classTest(examRecordId, std::nullopt, server->now(), *term);
        return DemoExamBank::classTest(examRecordId, found->picks, found->when, *term);
    }

    // The class tests handed in so far, in the order of their (last) hand-in. A listed record's id
    // pushed as a test does not make it a second record: its card stays the listed one.
    QList<DemoExamRecord> handedIn() const
    {
        QList<DemoExamRecord> all;
        for (auto test = tests.cbegin(); test != tests.cend(); ++test) {
            if (!DemoExamBank::record(test.key(), *term))
                all.append(DemoExamBank::classTest(test.key(), test->picks, test->when, *term));
        }
        std::sort(all.begin(), all.end(), [](const DemoExamRecord &a, const DemoExamRecord &b) {
            return a.taken != b.taken ? a.taken < b.taken : a.id < b.id;
        });
        return all;
    }
};

// "1:A;2:;4:ABD" as the page's commitAnswer() sends it: the letters chosen for each question by
// number, unknown numbers and anything but letters of a choice left out.
QStringList parseAnswers(const QString &answers)
{
    static const QRegularExpression entry(QStringLiteral("^(\\d+):([A-Z]*)$"));
    QStringList picks(DemoExamBank::kClassTestQuestions);
    for (const QString &part : answers.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = entry.match(part.trimmed());
        const int number = match.hasMatch() ? match.captured(1).toInt() : 0;
        if (number >= 1 && number <= picks.size())
            picks[number - 1] = match.captured(2);
    }
    return picks;
}

QString verdicts(const DemoExamRecord &record)
{
    QStringList parts;
    for (int i = 0; i < DemoExamBank::kClassTestQuestions; ++i) {
        const int flag = record.flag(i);
        parts.append(QStringLiteral("%1 %2 (%3)")
                             .arg(i + 1)
                             .arg(record.picks.at(i).isEmpty() ? QStringLiteral("-") : record.picks.at(i),
                                  flag == 1 ? QStringLiteral("right") : flag == 0 ? QStringLiteral("wrong")
                                                                                 : QStringLiteral("not done")));
    }
    return parts.join(QStringLiteral(", "));
}

// "ar-3" is the third question's answer; -1 for anything else, or for a question the test has not.
int answerIndex(const QString &answerRecordId, const DemoExamRecord &record)
{
    static const QRegularExpression id(QStringLiteral("^ar-(\\d+)$"));
    const QRegularExpressionMatch match = id.match(answerRecordId);
    const int number = match.hasMatch() ? match.captured(1).toInt() : 0;
    return number >= 1 && number <= record.picks.size() ? number - 1 : -1;
}

FakeReply missingTest()
{
    return htmlReply(DemoExamPages::notFoundPage(QStringLiteral("测验"), QStringLiteral("没有找到这次测验。")));
}

} // namespace

void registerExamHandlers(DemoSchool &school, std::shared_ptr<const DemoTerm> term)
{
    const auto exams = std::make_shared<ExamState>();
    exams->term = std::move(term);
    exams->server = &school.server();

    school.add(QStringLiteral("app/exam/stu_get_exam_detail.action"), [exams](const RecordedRequest &request) {
        const QString examRecordId = request.field(QStringLiteral("examRecordId"));
        if (examRecordId.isEmpty())
            return missingTest();
        return htmlReply(DemoExamPages::testPage(exams->recordFor(examRecordId)));
    });

    school.add(QStringLiteral("app/exam/stu_save_exam_answer.action"), [exams](const RecordedRequest &request) {
        const QString examRecordId = request.field(QStringLiteral("examRecordId"));
        const QString answers = request.field(QStringLiteral("answers"));
        if (examRecordId.isEmpty())
            return FakeReply::failure(1, QStringLiteral("没有这次测验"));
        // A later post of the same test replaces the earlier one, as the page sends all answers each time.
        const HandedIn handedIn{parseAnswers(answers), exams->server->now()};
        exams->tests.insert(examRecordId, handedIn);
        const DemoExamRecord record = DemoExamBank::classTest(examRecordId, handedIn.picks, handedIn.when, *exams->term);
        sayTimed(QStringLiteral("test %1 answers from student %2: \"%3\" -> %4")
                    .arg(examRecordId, request.field(QStringLiteral("id")), answers, verdicts(record)));
        return FakeReply::envelope(QJsonValue());
    });

    school.add(QStringLiteral("app/exam/stu_get_answer_card.action"), [exams](const RecordedRequest &request) {
        const QString examRecordId = request.field(QStringLiteral("examRecordId"));
        if (examRecordId.isEmpty())
            return DemoSchool::nothingFound();
        return FakeReply::envelope(DemoExamBank::answerCard(exams->recordFor(examRecordId)));
    });

    school.add(QStringLiteral("app/exam/stu_get_exam_explain.action"), [exams](const RecordedRequest &request) {
        const QString examRecordId = request.field(QStringLiteral("examRecordId"));
        if (examRecordId.isEmpty())
            return missingTest();
        const DemoExamRecord record = exams->recordFor(examRecordId);
        std::optional<int> only;
        if (const QString answerRecordId = request.field(QStringLiteral("answerRecordId")); !answerRecordId.isEmpty()) {
            only = answerIndex(answerRecordId, record);
            if (*only < 0)
                return htmlReply(DemoExamPages::notFoundPage(QStringLiteral("答题解析"), QStringLiteral("没有找到这道题的作答。")));
        }
        return htmlReply(DemoExamPages::explanationPage(record, only, false));
    });

    school.add(QStringLiteral("app/exam/stu_get_exam_error_explain.action"), [exams](const RecordedRequest &request) {
        const QString examRecordId = request.field(QStringLiteral("examRecordId"));
        if (examRecordId.isEmpty())
            return missingTest();
        return htmlReply(DemoExamPages::explanationPage(exams->recordFor(examRecordId), std::nullopt, true));
    });

    school.add(QStringLiteral("app/exam/stu_get_exam_error_history.action"), [exams](const RecordedRequest &request) {
        const QString examRecordId = request.field(QStringLiteral("examRecordId"));
        if (examRecordId.isEmpty())
            return missingTest();
        return htmlReply(DemoExamPages::errorHistoryPage(exams->recordFor(examRecordId)));
    });

    school.add(QStringLiteral("app/exam/stu_get_exam_abstr.action"), [exams](const RecordedRequest &) {
        return FakeReply::envelope(DemoExamBank::courseStatistics(*exams->term, exams->handedIn()));
    });

    school.add(QStringLiteral("app/exam/stu_get_exam_abstr_list_by_course_id.action"), [exams](const RecordedRequest &request) {
        const std::optional<QJsonArray> list =
                DemoExamBank::courseTests(request.field(QStringLiteral("courseId")), *exams->term, exams->handedIn());
        return list ? FakeReply::envelope(*list) : DemoSchool::nothingFound();
    });

    school.add(QStringLiteral("app/exam/stu_get_error_abstr.action"), [exams](const RecordedRequest &) {
        return FakeReply::envelope(DemoExamBank::wrongAnswers(*exams->term, exams->handedIn()));
    });
}
