/*
 * Builds the HTML of the test pages from DemoExamBank records: the class test form, the
 * explanations of a test, the wrong answers with their history, and a not-found page. Every page
 * goes through page(), which wraps an escaped title, the shared inline style, a body and an
 * optional script into one UTF-8 document. The helpers in the anonymous namespace turn a question
 * and letters into text: heading() numbers it, choiceList() lists its choices, spelled() writes
 * chosen letters out, and explained() joins them with the record's answer flag into one block.
 * Stems, choices, explanations and record names pass through escaped() before going into HTML.
 */
#include "DemoExamPages.h"

namespace {

// One inline stylesheet shared by every page; the classes right, wrong and none are the marks that
// explained() and errorHistoryPage() put on answers, q wraps each question block and note styles
// the grey lines.
const QString kStyle = QStringLiteral(
        "body{margin:0;padding:12px;font:15px/1.6 sans-serif;color:#333;background:#f4f4f4;word-wrap:break-word}"
        "h1{font-size:17px;margin:0 0 4px}"
        ".note{color:#808080;font-size:13px;margin:0 0 10px}"
        ".q{background:#fff;border-radius:6px;padding:10px;margin:0 0 10px}"
        ".kind{color:#4BAC40;font-size:13px}"
        ".stem{margin:4px 0}"
        "label{display:block;padding:5px 0}"
        "ul{margin:4px 0;padding-left:18px}"
        ".right{color:#4BAC40}.wrong{color:#D9534F}.none{color:#9D9D9D}"
        ".said{white-space:pre-wrap;background:#fff;border-radius:6px;padding:10px;margin:0 0 10px}"
        "button{width:100%;padding:10px;font-size:16px;color:#fff;background:#4BAC40;border:0;border-radius:6px}");

// Index 0 gives "A" and 2 gives "C"; there is no bound, so callers pass indices below the
// question's choice count.
QString letter(int index)
{
    return QString(QChar(u'A' + index));
}

// "A. 随机存取" for every letter of the answer, for a true/false question the word alone.
QString spelled(const DemoQuestion &question, const QString &letters)
{
    // A question not done has an empty answer and reads 未作答 instead of an empty text.
    if (letters.isEmpty())
        return QStringLiteral("未作答");
    QStringList parts;
    for (const QChar &chosen : letters) {
        // Each letter maps back to its choice index, 'C' to 2; QList::value gives an empty string
        // for a letter beyond the choices instead of failing.
        const int index = chosen.unicode() - u'A';
        const QString choice = question.choices.value(index);
        // For "AC" on a four-choice question this yields "A. x" and "C. y", joined by a full-width
        // semicolon below; a two-choice question shows only the word.
        parts.append(question.choices.size() == 2 ? choice : QStringLiteral("%1. %2").arg(QString(chosen), choice));
    }
    return parts.join(QStringLiteral("；"));
}

// Lists every choice as "A. text", true/false ones included, unlike spelled() and questionForm(),
// which show a two-choice question's words alone.
QString choiceList(const DemoQuestion &question)
{
    QString items;
    for (int i = 0; i < question.choices.size(); ++i)
        items += QStringLiteral("<li>%1. %2</li>").arg(letter(i), DemoExamPages::escaped(question.choices.at(i)));
    return QStringLiteral("<ul>") + items + QStringLiteral("</ul>");
}

// number is the 1-based number shown; the kind goes in as it is and only the stem is escaped.
QString heading(int number, const DemoQuestion &question)
{
    return QStringLiteral("<div class=\"kind\">第%1题 · %2</div><p class=\"stem\">%3</p>")
            .arg(number)
            .arg(question.kind, DemoExamPages::escaped(question.stem));
}

// index is 0-based into both the course's paper and record.picks, so it must be below both sizes.
// Flag 1 gives class right and （正确）, 0 gives class wrong and （错误）, and anything else (2, not done)
// gives class none and no verdict.
QString explained(const DemoExamRecord &record, int index)
{
    const DemoQuestion &question = DemoExamBank::paper(record.courseId).at(index);
    const int flag = record.flag(index);
    const QString mark = flag == 1 ? QStringLiteral("right") : flag == 0 ? QStringLiteral("wrong") : QStringLiteral("none");
    const QString verdict = flag == 1 ? QStringLiteral("（正确）") : flag == 0 ? QStringLiteral("（错误）") : QString();
    return QStringLiteral("<div class=\"q\">") + heading(index + 1, question) + choiceList(question)
            + QStringLiteral("<div class=\"%1\">你的答案：%2%3</div>")
                      .arg(mark, DemoExamPages::escaped(spelled(question, record.picks.at(index))), verdict)
            + QStringLiteral("<div class=\"right\">正确答案：%1</div>")
                      .arg(DemoExamPages::escaped(spelled(question, question.answer)))
            + QStringLiteral("<div>解析：%1</div></div>").arg(DemoExamPages::escaped(question.explanation));
}

// Date only; used both for the day a test was taken and for the practice day three days later.
QString day(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// Turns <, >, & and " into HTML entities through QString::toHtmlEscaped.
QString DemoExamPages::escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Only the title is escaped here; body and script go in as they are, so callers escape their own
// text first.
QByteArray DemoExamPages::page(const QString &title, const QString &body, const QString &script)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                                  "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                                  "<title>%1</title><style>%2</style></head>\n<body>\n%3\n")
                           .arg(escaped(title), kStyle, body);
    // A page without script gets no script element at all.
    if (!script.isEmpty())
        html += QStringLiteral("<script>\n") + script + QStringLiteral("\n</script>\n");
    html += QStringLiteral("</body></html>\n");
    // Encoded as UTF-8 to match the meta charset declared in the head.
    return html.toUtf8();
}

// Check boxes when the right answer has more than one letter or the kind is 多选题, so a 多选题 with one
// right letter still allows several picks. The shared name q<number> makes radios exclusive, and
// each value is a letter, so the page's chosenAnswers() concatenates the checked values into text
// like "ACD".
QString DemoExamPages::questionForm(int number, const DemoQuestion &question)
{
    const QString type = question.answer.size() > 1 || question.kind == QLatin1String("多选题")
            ? QStringLiteral("checkbox")
            : QStringLiteral("radio");
    QString choices;
    for (int i = 0; i < question.choices.size(); ++i) {
        const QString shown = question.choices.size() == 2 ? question.choices.at(i)
                                                           : QStringLiteral("%1. %2").arg(letter(i), question.choices.at(i));
        choices += QStringLiteral("<label><input type=\"%1\" name=\"q%2\" value=\"%3\"> %4</label>")
                           .arg(type)
                           .arg(number)
                           .arg(letter(i), escaped(shown));
    }
    // data-no carries the number that chosenAnswers() puts before each answer.
    return QStringLiteral("<div class=\"q\" data-no=\"%1\">").arg(number) + heading(number, question) + choices
            + QStringLiteral("</div>");
}

// Shows the first kClassTestQuestions questions of record.courseId's paper, so that paper must
// hold at least that many; the note's topic text is the same whatever the course.
QByteArray DemoExamPages::testPage(const DemoExamRecord &record)
{
    const QList<DemoQuestion> &questions = DemoExamBank::paper(record.courseId);
    QString body = QStringLiteral("<h1>随堂测验</h1><p class=\"note\">%1 · 线性表、栈与队列，共%2题。"
                                  "答完后点“交卷”；老师结束测验时，已选的答案会自动提交。</p>")
                           .arg(DemoExamBank::courseName(record.courseId))
                           .arg(DemoExamBank::kClassTestQuestions);
    for (int i = 0; i < DemoExamBank::kClassTestQuestions; ++i)
        body += questionForm(i + 1, questions.at(i));
    // The state paragraph is where commitAnswer() reports 正在提交答案… and then 答案已提交 or a failure.
    // chosenAnswers() writes one "number:letters" part per .q block, e.g. "1:A;2:;3:BD", leaving
    // the letters empty for an unanswered question, and commitAnswer() posts them with
    // examRecordId and id taken from the page's own address.
    body += QStringLiteral("<p id=\"state\" class=\"note\"></p>"
                           "<button type=\"button\" onclick=\"handIn()\">交卷</button>");
    // The app runs commitAnswer() itself once the page asks for the completion address, and when the
    // teacher ends the test; the button only asks for that address.
    const QString script = QStringLiteral(
            "function chosenAnswers() {\n"
            "  var parts = [];\n"
            "  document.querySelectorAll('.q').forEach(function (q) {\n"
            "    var picked = '';\n"
            "    q.querySelectorAll('input:checked').forEach(function (input) { picked += input.value; });\n"
            "    parts.push(q.getAttribute('data-no') + ':' + picked);\n"
            "  });\n"
            "  return parts.join(';');\n"
            "}\n"
            "function commitAnswer() {\n"
            "  var asked = new URLSearchParams(location.search);\n"
            "  var form = new URLSearchParams();\n"
            "  form.set('examRecordId', asked.get('examRecordId') || '');\n"
            "  form.set('id', asked.get('id') || '');\n"
            "  form.set('answers', chosenAnswers());\n"
            "  var state = document.getElementById('state');\n"
            "  state.textContent = '正在提交答案…';\n"
            "  var request = new XMLHttpRequest();\n"
            "  request.open('POST', 'stu_save_exam_answer.action');\n"
            "  request.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');\n"
            "  request.onload = function () { state.textContent = request.status === 200 ? '答案已提交' : '提交失败'; };\n"
            "  request.onerror = function () { state.textContent = '提交失败，请检查网络'; };\n"
            "  request.send(form.toString());\n"
            "  return true;\n"
            "}\n"
            "function handIn() {\n"
            "  location.href = 'veltis://exam?action=saveResult';\n"
            "}");
    return page(QStringLiteral("随堂测验"), body, script);
}

// wrongOnly decides the title before only does; only is 0-based and shown 1-based, so only = 2
// gives 第3题解析.
QByteArray DemoExamPages::explanationPage(const DemoExamRecord &record, std::optional<int> only, bool wrongOnly)
{
    const QString title = wrongOnly ? QStringLiteral("错题解析")
                                    : only ? QStringLiteral("第%1题解析").arg(*only + 1) : QStringLiteral("答题解析");
    QString blocks;
    for (int i = 0; i < record.picks.size(); ++i) {
        // A wrong-only page skips questions not done as well as right ones, since only flag 0
        // passes.
        if ((only && i != *only) || (wrongOnly && record.flag(i) != 0))
            continue;
        blocks += explained(record, i);
    }
    // The note appears whenever no block is left, so a record without wrong answers gets it on the
    // wrong-answer page.
    if (blocks.isEmpty())
        blocks = QStringLiteral("<p class=\"note\">这次测验没有答错的题目。</p>");
    // The counts cover every question of the record, not only the blocks shown.
    const QString body = QStringLiteral("<h1>%1</h1><p class=\"note\">%2 · %3 · 答对%4题，答错%5题，未做%6题</p>")
                                 .arg(escaped(record.name), DemoExamBank::courseName(record.courseId), day(record.taken))
                                 .arg(record.count(1))
                                 .arg(record.count(0))
                                 .arg(record.count(2))
            + blocks;
    return page(title, body);
}

// Lists only the questions with flag 0, each with its test attempt and then one practice line.
QByteArray DemoExamPages::errorHistoryPage(const DemoExamRecord &record)
{
    QString blocks;
    int practised = 0;
    for (int i = 0; i < record.picks.size(); ++i) {
        if (record.flag(i) != 0)
            continue;
        const DemoQuestion &question = DemoExamBank::paper(record.courseId).at(i);
        // Every other wrong answer has been practised again three days after the test.
        QString history = QStringLiteral("<li class=\"wrong\">%1 测验：%2，错误</li>")
                                  .arg(day(record.taken), escaped(spelled(question, record.picks.at(i))));
        // practised counts the wrong answers met so far: with wrong questions 2, 5 and 7, numbers
        // 2 and 7 get a right practice dated three days after the test and number 5 gets 还没有再练习.
        if (practised++ % 2 == 0)
            history += QStringLiteral("<li class=\"right\">%1 错题练习：%2，正确</li>")
                               .arg(day(record.taken.addDays(3)), escaped(spelled(question, question.answer)));
        else
            history += QStringLiteral("<li class=\"none\">还没有再练习</li>");
        blocks += QStringLiteral("<div class=\"q\">") + heading(i + 1, question) + choiceList(question)
                + QStringLiteral("<div>作答记录：</div><ul>") + history + QStringLiteral("</ul>")
                + QStringLiteral("<div class=\"right\">正确答案：%1</div>")
                          .arg(escaped(spelled(question, question.answer)))
                + QStringLiteral("<div>解析：%1</div></div>").arg(escaped(question.explanation));
    }
    if (blocks.isEmpty())
        blocks = QStringLiteral("<p class=\"note\">这次测验没有错题。</p>");
    // count(0) equals the number of blocks built above.
    const QString body = QStringLiteral("<h1>%1</h1><p class=\"note\">%2 · 共%3道错题</p>")
                                 .arg(escaped(record.name), DemoExamBank::courseName(record.courseId))
                                 .arg(record.count(0))
            + blocks;
    return page(QStringLiteral("错题解析"), body);
}

// The title serves as both the page title and the heading; both texts are escaped.
QByteArray DemoExamPages::notFoundPage(const QString &title, const QString &text)
{
    return page(title, QStringLiteral("<h1>%1</h1><p class=\"note\">%2</p>").arg(escaped(title), escaped(text)));
}
