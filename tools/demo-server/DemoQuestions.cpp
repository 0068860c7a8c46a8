#include "DemoExamBank.h"
#include "DemoExamPages.h"
#include "DemoSchool.h"

#include <QDateTime>
#include <QHash>
#include <QTime>

#include <array>
#include <cstdio>
#include <memory>

// The questions the teacher puts to the class: the question page shows the one of the type the
// classroom pushed with that question record id (DemoClassroom keeps them); an id it never pushed
// shows the single choice. Objective answers are posted by the page's commitQuesAnswer() and logged;
// a subjective answer comes from the app's input bar, is logged and kept for the run, and its result
// page shows it beside the reference answer.

namespace {

// By question type 1 (single choice), 2 (multiple choice), 3 (subjective: answered in the app).
const std::array<DemoQuestion, 3> &askable()
{
    static const std::array<DemoQuestion, 3> questions{
        DemoQuestion{QStringLiteral("单选题"),
                     QStringLiteral("对一个空栈依次执行：a入栈、b入栈、出栈、c入栈、出栈。此时的栈顶元素是（ ）。"),
                     {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("栈为空")},
                     QStringLiteral("A"), QString(), QStringLiteral("b和c入栈后都随即出栈，栈中只剩a。")},
        DemoQuestion{QStringLiteral("多选题"), QStringLiteral("下列关于队列的说法，正确的有（ ）。"),
                     {QStringLiteral("队列是先进先出的线性表"), QStringLiteral("循环队列可以避免“假溢出”"),
                      QStringLiteral("队列只能用数组实现"), QStringLiteral("新元素在队尾插入")},
                     QStringLiteral("ABD"), QString(), QStringLiteral("队列也可以用链表实现，称为链队列。")},
        DemoQuestion{QStringLiteral("主观题"), QStringLiteral("请简述顺序表和链表各自的优缺点，并各举一个适合使用的场景。"),
                     {}, QString(), QString(),
                     QStringLiteral("顺序表：按下标随机访问快（O(1)），存储密度高；但插入、删除要移动大量元素，容量需预先分配。"
                                    "适合元素个数较稳定、查找多而改动少的场合，如成绩表。\n"
                                    "链表：插入、删除只改指针，不需预先分配空间；但只能顺序访问，每个结点要多存指针。"
                                    "适合频繁插入删除、长度变化大的场合，如编辑器的撤销记录。")},
    };
    return questions;
}

struct Asked
{
    std::function<int(const QString &)> typeOf;
    QHash<QString, QString> subjective;   // questionRecordId -> the last answer sent

    int type(const QString &questionRecordId) const
    {
        const int known = typeOf(questionRecordId);
        return known >= 1 && known <= 3 ? known : 1;
    }
};

QByteArray questionPage(int type)
{
    const DemoQuestion &question = askable().at(type - 1);
    QString body = QStringLiteral("<h1>课堂提问</h1>");
    if (type == 3) {
        body += QStringLiteral("<div class=\"q\"><div class=\"kind\">%1</div><p class=\"stem\">%2</p></div>"
                               "<p class=\"note\">请在下方的输入栏中写下你的回答，点“发送”提交。</p>")
                        .arg(question.kind, DemoExamPages::escaped(question.stem));
    } else {
        body += DemoExamPages::questionForm(1, question)
                + QStringLiteral("<p id=\"state\" class=\"note\">选好后等待老师结束提问，答案会自动提交。</p>");
    }
    // The subjective answer is the app's to send: there is nothing to commit in its page.
    const QString script = QStringLiteral("var questionType = %1;\n").arg(type) + QStringLiteral(
            "function commitQuesAnswer() {\n"
            "  if (questionType === 3) return false;\n"
            "  var asked = new URLSearchParams(location.search);\n"
            "  var picked = '';\n"
            "  document.querySelectorAll('input:checked').forEach(function (input) { picked += input.value; });\n"
            "  var form = new URLSearchParams();\n"
            "  form.set('questionRecordId', asked.get('questionRecordId') || '');\n"
            "  form.set('id', asked.get('id') || '');\n"
            "  form.set('answer', picked);\n"
            "  var state = document.getElementById('state');\n"
            "  var request = new XMLHttpRequest();\n"
            "  request.open('POST', 'stu_save_answer.action');\n"
            "  request.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');\n"
            "  request.onload = function () { state.textContent = request.status === 200 ? '答案已提交' : '提交失败'; };\n"
            "  request.onerror = function () { state.textContent = '提交失败，请检查网络'; };\n"
            "  request.send(form.toString());\n"
            "  return true;\n"
            "}");
    return DemoExamPages::page(QStringLiteral("课堂提问"), body, script);
}

QByteArray resultPage(const QString *answer)
{
    const DemoQuestion &question = askable().at(2);
    const QString said = answer ? DemoExamPages::escaped(*answer) : QStringLiteral("（还没有收到你的回答）");
    const QString body = QStringLiteral("<h1>回答已提交</h1><div class=\"q\"><div class=\"kind\">%1</div>"
                                        "<p class=\"stem\">%2</p></div>"
                                        "<div class=\"kind\">你的回答</div><div class=\"said\">%3</div>"
                                        "<div class=\"kind\">参考答案</div><div class=\"said\">%4</div>")
                                 .arg(question.kind, DemoExamPages::escaped(question.stem), said,
                                      DemoExamPages::escaped(question.explanation));
    // The app ends every question by calling the page's commitQuesAnswer(), and after an answer the
    // page it shows is this one: the answer is in, so there is nothing left to commit.
    return DemoExamPages::page(QStringLiteral("提问结果"), body, QStringLiteral("function commitQuesAnswer() { return false; }"));
}

} // namespace

void registerQuestionHandlers(DemoSchool &school, std::function<int(const QString &)> questionType)
{
    const auto asked = std::make_shared<Asked>(Asked{std::move(questionType), {}});

    school.add(QStringLiteral("app/question/stu_get_question_detail.action"), [asked](const RecordedRequest &request) {
        return htmlReply(questionPage(asked->type(request.field(QStringLiteral("questionRecordId")))));
    });

    school.add(QStringLiteral("app/question/stu_save_answer.action"), [asked](const RecordedRequest &request) {
        const QString questionRecordId = request.field(QStringLiteral("questionRecordId"));
        const QString answer = request.field(QStringLiteral("answer"));
        const int type = asked->type(questionRecordId);
        const QString verdict = type == 3 ? QStringLiteral("subjective")
                : answer.isEmpty()         ? QStringLiteral("not done")
                : answer == askable().at(type - 1).answer ? QStringLiteral("right")
                                                           : QStringLiteral("wrong");
        sayTimed(QStringLiteral("question %1 (type %2) answer from student %3: \"%4\" (%5)")
                    .arg(questionRecordId)
                    .arg(type)
                    .arg(request.field(QStringLiteral("id")), answer, verdict));
        return FakeReply::envelope(QJsonValue());
    });

    school.add(QStringLiteral("app/question/stu_save_answer_zgt.action"), [asked](const RecordedRequest &request) {
        const QString questionRecordId = request.field(QStringLiteral("questionRecordId"));
        if (questionRecordId.isEmpty())
            return FakeReply::failure(1, QStringLiteral("没有这道题"));
        const QString answer = request.field(QStringLiteral("answerContent"));
        asked->subjective.insert(questionRecordId, answer);
        sayTimed(QStringLiteral("question %1 subjective answer from student %2: \"%3\"")
                    .arg(questionRecordId, request.field(QStringLiteral("id")), answer));
        return FakeReply::envelope(QJsonObject{{"questionRecordId", questionRecordId}});
    });

    school.add(QStringLiteral("app/question/stu_get_zgt_result.action"), [asked](const RecordedRequest &request) {
        const auto found = asked->subjective.constFind(request.field(QStringLiteral("questionRecordId")));
        return htmlReply(resultPage(found == asked->subjective.constEnd() ? nullptr : &*found));
    });
}
