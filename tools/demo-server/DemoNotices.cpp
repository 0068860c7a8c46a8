/*
 * Builds the notice list once per registration and keeps it in one Board, which the list handler
 * and the detail handler share through a shared_ptr, so reader counts raised by a detail request
 * appear in later list pages. Both handlers hold the board's mutex for all their work, because the
 * detail handler changes counts that the list handler reads. The list pages through the board by
 * offset and size. The detail handler finds a notice by its exact id and renders it with page(),
 * or renders a not-found page.
 */
#include "DemoSchool.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>

#include <memory>

// The school's notices ("articles"): 28 of them from eight offices, newest first, ten a page as the
// notices tab asks, STATUS 2 past the last. Each has its own page of plain local HTML. Opening a page
// counts one reader for the run, so a refreshed list shows the counts the client raised by itself.
// One notice's id holds '&' and '#': its page opens only when the id travels as one query value.

namespace {

// One notice. Every field is set by makeNotices; only readers changes afterwards, when a detail
// page is opened.
struct Notice
{
    QString id;
    QString office;
    QString title;
    QString summary;
    QStringList paragraphs;
    QDate date;
    int readers = 0;
};

// lock guards notices, whose readers counters are changed by the detail handler while list
// requests may read them.
struct Board
{
    QMutex lock;
    QList<Notice> notices;
};

// Turns each seed into a notice with an id A1001, A1002 and so on, in seed order, plus a body of
// three paragraphs: the summary, a text naming the office, and a closing line.
QList<Notice> makeNotices()
{
    struct Seed
    {
        const char16_t *office;
        const char16_t *title;
        const char16_t *summary;
    };
    static const Seed seeds[] = {
        {u"教务处", u"关于2026—2027学年第一学期期末考试安排的通知", u"期末考试定于第十八周至第十九周进行，请各位同学登录教务系统查看本人考试时间与考场，按时参加考试。"},
        {u"学生处", u"寒假离校及安全教育的通知", u"寒假自1月17日开始，离校前请关好门窗、切断电源，并在系统中登记离校去向。"},
        {u"图书馆", u"图书馆寒假开放时间调整", u"寒假期间图书馆一楼自习区照常开放，其余楼层闭馆。"},
        {u"后勤处", u"学生公寓供暖检修通知", u"本周三上午八点至十二点对三号至六号公寓供暖管道进行检修，届时暂停供暖，请做好保暖。"},
        {u"保卫处", u"冬季校园消防安全提示", u"宿舍内严禁使用大功率电器，请勿私拉电线，发现火情请立即拨打校内报警电话。"},
        {u"计算机学院", u"程序设计竞赛校内选拔赛报名", u"选拔赛将于12月20日在实验楼举行，以三人为一队报名，截止日期为12月16日。"},
        {u"团委", u"“青春志愿行”寒假社会实践项目申报", u"各班团支部可于12月25日前提交项目申报书，优秀项目将获得经费支持。"},
        {u"研究生院", u"2027年硕士研究生招生考试考场安排", u"考试期间部分教学楼暂停使用，相关课程调整至其他教室，请留意课表变化。"},
        {u"教务处", u"关于开展本学期教学评价的通知", u"请于12月15日至12月28日完成所修课程的教学评价，未完成者将暂缓查看期末成绩。"},
        {u"学生处", u"国家奖学金评审结果公示", u"公示期为五个工作日，如有异议请在公示期内以书面形式向学生处反映。"},
        {u"图书馆", u"新增电子资源试用通知", u"图书馆新增外文期刊数据库试用，校园网内可直接访问，试用期至明年二月底。"},
        {u"后勤处", u"第二食堂窗口调整", u"第二食堂二楼新开设面食与清真窗口，营业时间为每日六点半至二十点。"},
        {u"保卫处", u"校园电动车登记管理办法", u"未登记的电动车将不得进入校园，请车主携带证件到保卫处办理登记。"},
        {u"计算机学院", u"人工智能前沿讲座预告", u"本周五下午两点半在学术报告厅举行，欢迎全校师生参加。"},
        {u"团委", u"校园十佳歌手大赛决赛通知", u"决赛将于周六晚七点在大学生活动中心举行，现场凭学生证入场。"},
        {u"研究生院", u"研究生学位论文开题报告安排", u"各学院应于一月上旬前完成开题报告会，并将记录表报研究生院备案。"},
        {u"教务处", u"辅修专业报名工作的通知", u"符合条件的同学可在教务系统中选报一个辅修专业，每人限报一项。"},
        {u"学生处", u"家庭经济困难学生认定工作安排", u"请有需要的同学在班级辅导员处领取申请表，并于月底前提交证明材料。"},
        {u"图书馆", u"文献检索培训讲座", u"每周二晚在图书馆培训教室举办，内容包括中外文数据库的检索方法。"},
        {u"后勤处", u"校园部分路段施工绕行提示", u"北门至实验楼道路施工期间，请师生经由东侧道路绕行。"},
        {u"保卫处", u"谨防电信网络诈骗", u"近期出现冒充辅导员收取费用的诈骗信息，请同学们提高警惕，核实后再转账。"},
        {u"计算机学院", u"实验室开放时间调整通知", u"计算机实验室周末开放时间调整为九点至十七点，请同学们合理安排上机时间。"},
        {u"团委", u"优秀学生干部评选通知", u"各班可推荐一名候选人，推荐材料请于本月二十日前交至团委办公室。"},
        {u"研究生院", u"研究生国际交流项目申请", u"项目面向在读研究生，资助往返交通与部分生活费用，名额有限。"},
        {u"教务处", u"补考与重修报名通知", u"上学期课程不及格的同学请于开学第一周内完成补考或重修报名。"},
        {u"学生处", u"心理健康月系列活动", u"活动包括讲座、团体辅导和心理测评，欢迎同学们积极报名参加。"},
        {u"图书馆", u"逾期图书归还提醒", u"寒假前请归还所有到期图书，逾期将影响下学期借阅权限。"},
        {u"教务处", u"选课系统开放及注意事项（含附件下载说明）", u"下学期选课系统将于1月3日开放，请先查看培养方案，再按时间段分批选课；附件中有常见问题解答。"},
    };
    QList<Notice> notices;
    // All dates count back from this newest one, so list order is also date order.
    const QDate newest(2026, 12, 12);
    int n = 0;
    for (const Seed &seed : seeds) {
        Notice notice;
        notice.id = QStringLiteral("A%1").arg(1001 + n);
        notice.office = QString::fromUtf16(seed.office);
        notice.title = QString::fromUtf16(seed.title);
        notice.summary = QString::fromUtf16(seed.summary);
        notice.paragraphs = {notice.summary,
                             QStringLiteral("具体事项如下：一、请各单位认真组织，做好宣传；二、如有疑问，请与%1联系。").arg(notice.office),
                             QStringLiteral("特此通知。")};
        // The offset grows by 3, 3 and then 0 across each run of three, so dates never rise but
        // may repeat. For example, n=1 gives 3 days back, while n=2 and n=3 both give 6.
        notice.date = newest.addDays(-(n * 2 + n % 3));
        // The seeded counts range from 12 to 491. For example, n=0 gives 12, n=1 gives 49, and
        // n=13 gives 12 + 481 % 480 = 13.
        notice.readers = 12 + (n * 37) % 480;
        notices.append(notice);
        ++n;
    }
    // An id the school's system may well hand out: the page opens only if it is sent as one value.
    notices[5].id = QStringLiteral("A1006&sub=2#p");
    // The sixth seed's id has been replaced, so no notice answers to plain A1006, and a detail
    // request must carry the whole id, '&' and '#' included.
    return notices;
}

QJsonObject toJson(const Notice &notice)
{
    // visitCount is the live counter, so it includes every detail page opened so far in the run.
    return QJsonObject{{"id", notice.id},
                       {"title", notice.title},
                       {"description", notice.summary},
                       {"createDate", notice.date.toString(QStringLiteral("yyyy-MM-dd"))},
                       {"visitCount", notice.readers},
                       {"academySign", notice.office}};
}

QByteArray page(const QString &title, const QString &meta, const QStringList &paragraphs)
{
    // Both %1 markers, in <title> and <h1>, take the same escaped title. Every text is escaped, so
    // '&' or '<' in a title or an echoed id cannot break the markup.
    QString html = QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>%1</title>"
            "<style>body{font-family:sans-serif;margin:16px;color:#262626;background:#fff}"
            "h1{font-size:20px;line-height:1.4}p.meta{color:#787878;font-size:13px}"
            "p{font-size:15px;line-height:1.7;text-indent:2em}</style></head><body>\n<h1>%1</h1>\n")
                           .arg(title.toHtmlEscaped());
    // The not-found page passes an empty meta and so has no meta line.
    if (!meta.isEmpty())
        html += QStringLiteral("<p class=\"meta\">%1</p>\n").arg(meta.toHtmlEscaped());
    for (const QString &paragraph : paragraphs)
        html += QStringLiteral("<p>%1</p>\n").arg(paragraph.toHtmlEscaped());
    html += QStringLiteral("</body></html>\n");
    // Encoded as UTF-8 to match the charset the page declares.
    return html.toUtf8();
}

} // namespace

void registerNoticeHandlers(DemoSchool &school)
{
    const auto board = std::make_shared<Board>();
    board->notices = makeNotices();

    school.add(QStringLiteral("app/article/get_article_list.action"), [board](const RecordedRequest &request) {
        // A missing or negative offset becomes 0. A missing, zero or negative size becomes 10.
        const int offset = std::max(0, request.field(QStringLiteral("pageOffset")).toInt());
        int size = request.field(QStringLiteral("pageSize")).toInt();
        if (size <= 0)
            size = 10;
        QMutexLocker locked(&board->lock);
        // An offset at or past the end gets the nothing-found reply: with 28 notices, offset 28
        // and beyond.
        if (offset >= board->notices.size())
            return DemoSchool::nothingFound();
        QJsonArray result;
        // The last page may be short. For example, offset 20 with size 10 returns notices 20 to
        // 27, which is eight items.
        for (int i = offset; i < std::min<int>(offset + size, board->notices.size()); ++i)
            result.append(toJson(board->notices.at(i)));
        return FakeReply::envelope(result);
    });

    school.add(QStringLiteral("app/article/get_article_detail.action"), [board](const RecordedRequest &request) {
        const QString id = request.field(QStringLiteral("id"));
        QMutexLocker locked(&board->lock);
        // Linear search by exact id. Only the first match is counted and shown.
        for (Notice &notice : board->notices) {
            if (notice.id != id)
                continue;
            // The count rises before the meta line is built, so the page shows a count that
            // includes this visit.
            ++notice.readers;
            const QString meta = QStringLiteral("%1　%2　阅读 %3")
                                         .arg(notice.office, notice.date.toString(QStringLiteral("yyyy-MM-dd")))
                                         .arg(notice.readers);
            return htmlReply(page(notice.title, meta, notice.paragraphs));
        }
        // An unknown id is still answered with an HTML page, one that quotes the id it could not
        // find. No count changes.
        return htmlReply(page(QStringLiteral("通知不存在"), QString(),
                         {QStringLiteral("没有找到编号为“%1”的通知，它可能已被撤下。").arg(id)}));
    });
}
