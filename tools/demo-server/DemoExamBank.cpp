/*
 * Serves a demo student's test history for three courses from static question papers and a fixed
 * list of past tests. Each past test keeps one flag per question, which resolve turns into picks:
 * the paper's answer, the question's wrongPick, or empty. It also dates each test from the
 * course's lecture in DemoTerm. DemoExamRecord re-derives right, wrong and not-done by comparing
 * the picks with the paper, so the answer card, statistics, test lists and wrong-answer groups all
 * count the same way. Tests handed in during the session arrive as handedIn and are placed after
 * the fixed records.
 */
#include "DemoExamBank.h"

#include "DemoTerm.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace {

// These ids must name courses DemoTerm knows, because resolve and courseStatistics dereference
// term.course for them.
const QString kDataStructures = QStringLiteral("c-201");
const QString kEnglish = QStringLiteral("c-118");
const QString kLinearAlgebra = QStringLiteral("c-305");

const QString kSingle = QStringLiteral("单选题");
const QString kMultiple = QStringLiteral("多选题");
const QString kTrueFalse = QStringLiteral("判断题");
// The choices of every true/false question, so answer "A" marks the statement true and "B" false.
const QStringList kTrueOrFalse{QStringLiteral("正确"), QStringLiteral("错误")};

// The first kClassTestQuestions are the test page's: three single choices, a multiple choice and a
// true/false question, the kinds the page must offer.
const QList<DemoQuestion> &dataStructures()
{
    // Fields run kind, stem, choices, answer, wrongPick and explanation, the order english()'s
    // choice helper also fills. Multiple-choice answers are letter strings compared whole by
    // DemoExamRecord::flag, so a pick of "BAD" against "ABD" counts as wrong. Each paper has
    // eleven questions, one for each character of a Listed flags string.
    static const QList<DemoQuestion> paper{
        {kSingle, QStringLiteral("线性表的顺序存储结构是一种（ ）的存储结构。"),
         {QStringLiteral("随机存取"), QStringLiteral("顺序存取"), QStringLiteral("索引存取"), QStringLiteral("散列存取")},
         QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("顺序表中元素的地址可由下标直接算出，访问任一元素的时间都是O(1)，所以是随机存取。")},
        {kSingle, QStringLiteral("在长度为n的顺序表中删除第i个元素（1≤i≤n），需要向前移动（ ）个元素。"),
         {QStringLiteral("n−i"), QStringLiteral("n−i+1"), QStringLiteral("i"), QStringLiteral("n−i−1")},
         QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("第i+1个到第n个元素各向前移动一位，共n−i个。")},
        {kSingle, QStringLiteral("栈和队列的共同点是（ ）。"),
         {QStringLiteral("都是先进先出"), QStringLiteral("都是后进先出"), QStringLiteral("只允许在端点处插入和删除元素"),
          QStringLiteral("没有共同点")},
         QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("栈在栈顶一端插入和删除，队列在队尾插入、队头删除，都只在端点处操作。")},
        {kMultiple, QStringLiteral("下列结构中属于线性结构的有（ ）。"),
         {QStringLiteral("栈"), QStringLiteral("队列"), QStringLiteral("二叉树"), QStringLiteral("单链表")},
         QStringLiteral("ABD"), QStringLiteral("AB"), QStringLiteral("栈、队列和单链表中每个元素至多有一个前驱和一个后继；二叉树的结点可以有两个孩子，是非线性结构。")},
        {kTrueFalse, QStringLiteral("在单链表中，访问第i个结点的时间与i无关。"), kTrueOrFalse,
         QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("单链表只能从头指针出发顺着指针逐个访问，访问第i个结点的时间是O(i)。")},
        {kSingle, QStringLiteral("一个栈的入栈序列是1、2、3、4，不可能的出栈序列是（ ）。"),
         {QStringLiteral("4、3、2、1"), QStringLiteral("1、2、3、4"), QStringLiteral("4、2、3、1"), QStringLiteral("3、4、2、1")},
         QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("4最先出栈时1、2、3都还在栈中，3在栈顶，下一个出栈的只能是3。")},
        {kSingle, QStringLiteral("循环队列存放在数组A[0..m−1]中，front指向队头元素，rear指向队尾元素的下一个位置，队列中的元素个数为（ ）。"),
         {QStringLiteral("rear−front"), QStringLiteral("(rear−front+m) % m"), QStringLiteral("rear−front+1"),
          QStringLiteral("(rear−front+1) % m")},
         QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("rear可能已绕回数组开头而小于front，加m再对m取余才是元素个数。")},
        {kSingle, QStringLiteral("在带头结点的单链表中，头指针指向（ ）。"),
         {QStringLiteral("第一个数据结点"), QStringLiteral("头结点"), QStringLiteral("最后一个结点"), QStringLiteral("空")},
         QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("头指针总是指向链表的第一个结点，带头结点时就是头结点，第一个数据结点是头结点的后继。")},
        {kMultiple, QStringLiteral("下列应用中通常用栈来实现的有（ ）。"),
         {QStringLiteral("表达式求值"), QStringLiteral("函数调用"), QStringLiteral("括号匹配"), QStringLiteral("打印任务排队")},
         QStringLiteral("ABC"), QStringLiteral("ABCD"), QStringLiteral("打印任务先到先打印，要用队列；其余三项都要“后进先出”。")},
        {kTrueFalse, QStringLiteral("顺序栈为空时执行出栈操作会发生“下溢”。"), kTrueOrFalse,
         QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("空栈再出栈称为下溢，栈满再入栈称为上溢。")},
        {kSingle, QStringLiteral("队列的插入操作在（ ）进行。"),
         {QStringLiteral("队头"), QStringLiteral("队尾"), QStringLiteral("任意位置"), QStringLiteral("中间位置")},
         QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("队列在队尾插入、在队头删除，所以先进先出。")},
    };
    return paper;
}

const QList<DemoQuestion> &english()
{
    // Leaves wrongPick empty, so an English question can only resolve to right or not done; en-1
    // and en-2 therefore use only the flags 1 and 2.
    const auto choice = [](const char *stem, QStringList choices, const char *answer, const char *explanation) {
        return DemoQuestion{kSingle, QString::fromUtf8(stem), std::move(choices), QString::fromUtf8(answer),
                            QString(), QString::fromUtf8(explanation)};
    };
    static const QList<DemoQuestion> paper{
        choice("The meeting has been ____ until next Monday.", {"put off", "put on", "put up", "put out"}, "A",
               "put off 意为“推迟”。"),
        choice("She is used to ____ up early.", {"get", "getting", "got", "gets"}, "B",
               "be used to 中的 to 是介词，后接动名词。"),
        choice("选出与 abandon 意思最接近的一项。", {"keep", "give up", "carry", "pick"}, "B", "abandon 意为“放弃”。"),
        choice("Neither he nor I ____ going to the party.", {"am", "is", "are", "be"}, "A",
               "neither…nor… 连接主语时，谓语与较近的主语 I 一致。"),
        choice("选出与 reluctant 意思最接近的一项。", {"eager", "unwilling", "happy", "ready"}, "B",
               "reluctant 意为“不情愿的”。"),
        choice("This is the house ____ I lived ten years ago.", {"which", "that", "where", "what"}, "C",
               "先行词在从句中作地点状语，用关系副词 where。"),
        choice("By the time you arrive, we ____ dinner.", {"will finish", "will have finished", "finished", "have finished"},
               "B", "by the time 引导将来的时间，主句用将来完成时。"),
        {kTrueFalse, QStringLiteral("information 是不可数名词。"), kTrueOrFalse, QStringLiteral("A"), QString(),
         QStringLiteral("information 不可数，不能加 -s，也不能与 an 连用。")},
        choice("He suggested that she ____ a doctor.", {"sees", "see", "saw", "will see"}, "B",
               "suggest 表示“建议”时，宾语从句用 (should) + 动词原形。"),
        choice("选出与 enormous 意思最接近的一项。", {"tiny", "huge", "quiet", "early"}, "B", "enormous 意为“巨大的”。"),
        {kTrueFalse, QStringLiteral("可以说 an advice。"), kTrueOrFalse, QStringLiteral("B"), QString(),
         QStringLiteral("advice 是不可数名词，应说 a piece of advice。")},
    };
    return paper;
}

const QList<DemoQuestion> &linearAlgebra()
{
    // Same layout as the data structures paper, with a wrongPick on every question, so a '0' in
    // la-1 or la-2 yields a real wrong answer.
    static const QList<DemoQuestion> paper{
        {kSingle, QStringLiteral("二阶行列式 |1 2; 3 4| 的值为（ ）。"),
         {QStringLiteral("−2"), QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("−10")},
         QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1×4−2×3=−2。")},
        {kSingle, QStringLiteral("若n阶方阵A可逆，则|A|（ ）。"),
         {QStringLiteral("等于0"), QStringLiteral("不等于0"), QStringLiteral("等于1"), QStringLiteral("大于0")},
         QStringLiteral("B"), QStringLiteral("D"), QStringLiteral("A可逆当且仅当|A|≠0，|A|可以是负数。")},
        {kSingle, QStringLiteral("矩阵乘法一般不满足（ ）。"),
         {QStringLiteral("结合律"), QStringLiteral("分配律"), QStringLiteral("交换律"), QStringLiteral("数乘结合律")},
         QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("AB与BA一般不相等，甚至可能一个有定义另一个没有。")},
        {kTrueFalse, QStringLiteral("两个同阶对称矩阵的乘积一定是对称矩阵。"), kTrueOrFalse,
         QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("(AB)ᵀ=BᵀAᵀ=BA，只有AB=BA时乘积才对称。")},
        {kSingle, QStringLiteral("3阶单位矩阵的秩为（ ）。"),
         {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
         QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("单位矩阵可逆，n阶可逆矩阵的秩为n。")},
        {kSingle, QStringLiteral("设A为3阶方阵，|A|=2，则|2A|=（ ）。"),
         {QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("16"), QStringLiteral("6")},
         QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("|kA|=kⁿ|A|，这里是2³×2=16。")},
        {kMultiple, QStringLiteral("下列命题中与“n阶方阵A可逆”等价的有（ ）。"),
         {QStringLiteral("|A|≠0"), QStringLiteral("A的秩为n"), QStringLiteral("Ax=0只有零解"), QStringLiteral("A的对角元全不为零")},
         QStringLiteral("ABC"), QStringLiteral("ABCD"), QStringLiteral("对角元全不为零的矩阵也可能不可逆，例如各元素都是1的2阶矩阵。")},
        {kTrueFalse, QStringLiteral("齐次线性方程组一定有解。"), kTrueOrFalse,
         QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("零向量总是齐次线性方程组的解。")},
        {kSingle, QStringLiteral("两个向量α₁、α₂线性相关的充要条件是（ ）。"),
         {QStringLiteral("两个都是零向量"), QStringLiteral("两个向量成比例"), QStringLiteral("两个向量正交"), QStringLiteral("两个向量长度相等")},
         QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("两个向量线性相关，就是其中一个是另一个的倍数。")},
        {kSingle, QStringLiteral("方阵A的全部特征值之和等于A的（ ）。"),
         {QStringLiteral("行列式"), QStringLiteral("秩"), QStringLiteral("迹"), QStringLiteral("最大元素")},
         QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("特征值之和等于迹（主对角元之和），特征值之积才等于行列式。")},
        {kTrueFalse, QStringLiteral("(AB)ᵀ=AᵀBᵀ。"), kTrueOrFalse,
         QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("转置的顺序要颠倒：(AB)ᵀ=BᵀAᵀ。")},
    };
    return paper;
}

// One past test before today; the char pointers are UTF-8 literals that resolve converts.
struct Listed
{
    const char *id;
    QString courseId;
    const char *name;
    int lecture;            // the course's lecture it was taken at
    // Passed through as text; "null" is also what classTest gives a class test.
    const char *costTime;
    // resolve reads one character per question of the course's paper, so the string must be at
    // least as long as the paper.
    const char *flags;      // one per question: 1 right, 0 wrong, 2 not done
};

const QList<Listed> &listed()
{
    // Each test at a lecture of its course before today; one test of each course was done in full.
    static const QList<Listed> all{
        {"ds-1", kDataStructures, "第一章 线性表 单元测验", 2, "18", "11111011110"},
        {"ds-2", kDataStructures, "顺序表与链表 课堂练习", 3, "null", "10110121101"},
        {"ds-3", kDataStructures, "第二章 栈与队列 单元测验", 4, "25", "11012110221"},
        {"ds-4", kDataStructures, "栈的应用 课后练习", 5, "9", "11111111112"},
        {"en-1", kEnglish, "Unit 1 词汇与语法", 3, "15", "11111111111"},
        {"en-2", kEnglish, "Unit 3 阅读与语法", 8, "null", "11112111211"},
        {"la-1", kLinearAlgebra, "第一章 行列式 测验", 4, "20", "10111011101"},
        {"la-2", kLinearAlgebra, "第二章 矩阵 测验", 9, "22", "11201111012"},
    };
    return all;
}

// Tests are handed in at the end of the lecture's first period.
DemoExamRecord resolve(const Listed &entry, const DemoTerm &term)
{
    // addSecs takes seconds, hence 60 times kPeriodMinutes. For ds-2, flags "10110121101" give the
    // answer for questions 1, 3, 4, 6, 8, 9 and 11, the wrongPick for 2, 5 and 10, and an empty
    // pick for 7.
    const DemoTerm::Lecture lecture = term.lecture(*term.course(entry.courseId), entry.lecture);
    DemoExamRecord record{QString::fromUtf8(entry.id), entry.courseId, QString::fromUtf8(entry.name),
                          lecture.begin.addSecs(60 * DemoTerm::kPeriodMinutes), QString::fromUtf8(entry.costTime), {}};
    const QList<DemoQuestion> &questions = DemoExamBank::paper(entry.courseId);
    for (int i = 0; i < questions.size(); ++i) {
        const char flag = entry.flags[i];
        record.picks.append(flag == '1' ? questions.at(i).answer : flag == '0' ? questions.at(i).wrongPick : QString());
    }
    return record;
}

// One course's sums across its records; questions counts every pick, answered or not.
struct Totals
{
    int tests = 0;
    int right = 0;
    int wrong = 0;
    int questions = 0;
};

QList<DemoExamRecord> taken(const DemoTerm &term, const QList<DemoExamRecord> &handedIn)
{
    // The fixed records come first, so lists show past tests before the ones handed in this
    // session.
    return DemoExamBank::records(term) + handedIn;
}

Totals totals(const QString &courseId, const QList<DemoExamRecord> &records)
{
    // With only the fixed records, data structures gives 4 tests, 32 right, 7 wrong and 44
    // questions.
    Totals sum;
    for (const DemoExamRecord &record : records) {
        if (record.courseId != courseId)
            continue;
        ++sum.tests;
        sum.right += record.count(1);
        sum.wrong += record.count(0);
        sum.questions += record.picks.size();
    }
    return sum;
}

QString dotted(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy.MM.dd"));
}

} // namespace

// Re-derives each pick's flag on every call, so the result is 1 for right, 0 for wrong, 2 for not
// done, per flag().
int DemoExamRecord::count(int wanted) const
{
    int found = 0;
    for (int i = 0; i < picks.size(); ++i)
        found += flag(i) == wanted ? 1 : 0;
    return found;
}

int DemoExamRecord::flag(int index) const
{
    // Picks are matched to the paper by index, so they must be in the paper's question order for
    // the record's courseId.
    const QString &pick = picks.at(index);
    if (pick.isEmpty())
        return 2;
    return pick == DemoExamBank::paper(courseId).at(index).answer ? 1 : 0;
}

const QList<DemoQuestion> &DemoExamBank::paper(const QString &courseId)
{
    // Any unknown course gets this shared empty list, which courseTests uses to reject the id.
    static const QList<DemoQuestion> none;
    if (courseId == kDataStructures)
        return dataStructures();
    if (courseId == kEnglish)
        return english();
    if (courseId == kLinearAlgebra)
        return linearAlgebra();
    return none;
}

QString DemoExamBank::courseName(const QString &courseId)
{
    static const QHash<QString, QString> names{{kDataStructures, QStringLiteral("数据结构")},
                                               {kEnglish, QStringLiteral("大学英语")},
                                               {kLinearAlgebra, QStringLiteral("线性代数")}};
    // QHash::value gives an empty string for an unknown id.
    return names.value(courseId);
}

QList<DemoExamRecord> DemoExamBank::records(const DemoTerm &term)
{
    // Rebuilt from listed() on every call, so dates always follow the term that is passed in.
    QList<DemoExamRecord> all;
    for (const Listed &entry : listed())
        all.append(resolve(entry, term));
    return all;
}

std::optional<DemoExamRecord> DemoExamBank::record(const QString &examRecordId, const DemoTerm &term)
{
    // Searches only the fixed tests; class tests are built by classTest instead.
    for (const Listed &entry : listed()) {
        if (examRecordId == QLatin1String(entry.id))
            return resolve(entry, term);
    }
    return std::nullopt;
}

DemoExamRecord DemoExamBank::classTest(const QString &examRecordId, const std::optional<QStringList> &handedIn,
                                       const QDateTime &when, const DemoTerm &term)
{
    // Named after the lecture it is held in; a second test in that lecture ("exam-2", as the
    // classroom numbers them) says which one it is.
    static const QRegularExpression numbered(QStringLiteral("^exam-(\\d+)$"));
    const QRegularExpressionMatch match = numbered.match(examRecordId);
    // Ids not of the form exam-N count as the first test. For example, "exam-2" gives 2 and the
    // second-test name, while "exam-1" or any other id gives the plain name.
    const int number = match.hasMatch() ? match.captured(1).toInt() : 1;
    // Uses the term's current lecture at call time, not the lecture that contains when.
    const QString lecture = QStringLiteral("第%1讲").arg(term.currentLecture().orderNum);
    const QString name = number > 1 ? QStringLiteral("%1 第%2次随堂测验").arg(lecture).arg(number)
                                    : QStringLiteral("%1 随堂测验").arg(lecture);
    DemoExamRecord record{examRecordId, kDataStructures, name, when, QStringLiteral("null"), {}};
    for (int i = 0; i < kClassTestQuestions; ++i)
        record.picks.append(handedIn ? handedIn->value(i) : QString());
    return record;
}

QJsonObject DemoExamBank::answerCard(const DemoExamRecord &record)
{
    QJsonArray detail;
    for (int i = 0; i < record.picks.size(); ++i)
        detail.append(QJsonObject{{"answerFlag", record.flag(i)}, {"answerRecordId", QStringLiteral("ar-%1").arg(i + 1)}});
    return {{"examName", record.name},
            {"currTime", record.taken.toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
            {"stuName", kStudentName},
            {"costTime", record.costTime},
            {"completeNum", record.count(1) + record.count(0)},
            {"questionNum", int(record.picks.size())},
            {"correctNum", record.count(1)},
            {"questionDetail", detail}};
}

QJsonArray DemoExamBank::courseStatistics(const DemoTerm &term, const QList<DemoExamRecord> &handedIn)
{
    // A course's tests span its lectures, from the first to the last.
    const QList<DemoExamRecord> all = taken(term, handedIn);
    QJsonArray rows;
    for (const QString &courseId : {kDataStructures, kEnglish, kLinearAlgebra}) {
        const Totals sum = totals(courseId, all);
        const QList<DemoTerm::Lecture> lectures = term.lecturesOf(*term.course(courseId));
        rows.append(QJsonObject{{"courseId", courseId},
                                {"courseName", courseName(courseId)},
                                {"rightRatio", int(std::lround(100.0 * sum.right / sum.questions))},
                                {"beginDate", dotted(lectures.first().date)},
                                {"endDate", dotted(lectures.last().date)},
                                {"examNum", sum.tests},
                                {"rightNum", sum.right},
                                {"errorNum", sum.wrong}});
    }
    return rows;
}

std::optional<QJsonArray> DemoExamBank::courseTests(const QString &courseId, const DemoTerm &term,
                                                    const QList<DemoExamRecord> &handedIn)
{
    // nullopt marks an unknown course; a known course without tests gives an empty array instead.
    if (paper(courseId).isEmpty())
        return std::nullopt;
    QJsonArray rows;
    for (const DemoExamRecord &record : taken(term, handedIn)) {
        if (record.courseId == courseId)
            rows.append(QJsonObject{{"examRecordId", record.id},
                                    {"examName", record.name},
                                    {"totalNum", int(record.picks.size())},
                                    {"correctNum", record.count(1)},
                                    {"spaceNum", record.count(2)},
                                    {"errorNum", record.count(0)}});
    }
    return rows;
}

QJsonArray DemoExamBank::wrongAnswers(const DemoTerm &term, const QList<DemoExamRecord> &handedIn)
{
    const QList<DemoExamRecord> all = taken(term, handedIn);
    QJsonArray groups;
    // Ordered differently from courseStatistics. Every course gets a group even when it has no
    // test with a wrong answer, and then its list is empty. With only the fixed records this is
    // always so for English, whose flags hold no 0.
    for (const QString &courseId : {kDataStructures, kLinearAlgebra, kEnglish}) {
        QJsonArray tests;
        for (const DemoExamRecord &record : all) {
            if (record.courseId == courseId && record.count(0) > 0)
                tests.append(QJsonObject{{"examRecordId", record.id}, {"examName", record.name},
                                         {"errorNum", record.count(0)}});
        }
        groups.append(QJsonObject{{"courseName", courseName(courseId)}, {"errorQuestionData", tests}});
    }
    return groups;
}
