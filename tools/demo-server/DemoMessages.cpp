/*
 * Plays the classmates of the app's chat: poll() gives each student, kept by id in m_inboxes, a
 * first batch of messages and tab badges, then one classmate line per interval and the answers
 * that have fallen due. send() takes the student's text or picture and, when the partner is one of
 * the classmates, queues that classmate's answer after a delay. Sent pictures stay in
 * m_sentPictures and sentPicture() serves them back by their index. Every id comes from m_idPrefix
 * and one counter shared by both directions, and m_now gives every stamp and due time.
 */
#include "DemoMessages.h"

#include "DemoCourse.h"
#include "DemoSchool.h"

#include <QImage>
#include <QJsonArray>
#include <QTime>

#include <cstdio>

namespace {

// The course notes' classmates (DemoCourseNotes.cpp), with the same avatars.
struct Classmate
{
    // Read with QString::fromUtf16; avatar is the number passed to DemoCourse::avatarPath.
    const char16_t *id;
    const char16_t *name;
    int avatar;
};

// message() takes the index into this table as its sender, 0 to 2.
constexpr Classmate kClassmates[] = {
    {u"10013", u"周子涵", 4},
    {u"10021", u"陈思远", 5},
    {u"10034", u"林雨桐", 6}, // not yet a friend: she sends the friend request
};
// The sender of the tabs' badge counts.
constexpr Classmate kSchool = {u"0", u"系统消息", 16};

// The lines the classmates write unasked, in turn from the first two.
constexpr const char16_t *kLines[] = {
    u"刚才的链表作业你做完了吗[疑问]",
    u"我在图书馆三楼，给你占了个座[微笑]",
    u"老师说下周随堂测验，一起复习吧[加油]",
    u"第三题的指针我还是没弄懂[流汗]",
    u"晚上食堂见[大笑]",
};

// What a classmate answers, in turn; every third answer is a picture of the blackboard instead.
constexpr const char16_t *kAnswers[] = {
    u"好的，没问题[微笑]",
    u"哈哈，我也这么想[大笑]",
    u"等我下课再说[调皮]",
    u"收到[加油]",
};

// A sent picture over 8 MiB is refused, and only the last 50 keep their bytes.
constexpr int kMaxSentPictureBytes = 8 * 1024 * 1024;
constexpr int kMaxKeptPictures = 50;
// The thumbnail form of a picture id; sentPicture() chops it, so a thumbnail serves the whole
// picture.
const QString kThumbnailSuffix = QStringLiteral("_z100x100");

} // namespace

DemoMessages::DemoMessages(std::function<QString(const QString &)> schoolUrl, std::function<QDateTime()> now,
                           std::function<Sender(const QString &)> sender)
    : m_schoolUrl(std::move(schoolUrl)), m_now(std::move(now)), m_sender(std::move(sender))
{
}

// sender below 0 means kSchool, otherwise it indexes kClassmates and must be below 3. The counter
// is raised first, so with the plain prefix the first message is "msg-1".
QJsonObject DemoMessages::message(const QString &receiver, int sender, int msgType, int contentType,
                                  const QString &content)
{
    const Classmate &from = sender < 0 ? kSchool : kClassmates[sender];
    return QJsonObject{
        {"id", m_idPrefix + QString::number(++m_lastId)},
        {"sendDate", m_now().toString(QStringLiteral("yyyyMMdd HH:mm:ss"))},
        {"msgType", msgType},
        {"contentType", contentType},
        {"content", content},
        {"sendUserId", QString::fromUtf16(from.id)},
        {"sendUserName", QString::fromUtf16(from.name)},
        {"sendUserPic", m_schoolUrl(DemoCourse::avatarPath(from.avatar))},
        {"receiveId", receiver},
    };
}

// A returning run puts the current seconds since the epoch into the prefix, so its ids differ from
// the plain msg-<n> ones; it also makes poll() skip the first batch.
void DemoMessages::setReturning(bool returning)
{
    m_returning = returning;
    m_idPrefix = returning ? QStringLiteral("msg-%1-").arg(m_now().toSecsSinceEpoch()) : QStringLiteral("msg-");
}

FakeReply DemoMessages::poll(const RecordedRequest &request)
{
    const QString student = request.field(QStringLiteral("id"));
    if (student.isEmpty())
        return FakeReply::failure(1, QStringLiteral("请先登录"));

    QJsonArray result;
    const QDateTime now = m_now();
    // operator[] creates the inbox on a student's first poll, and its still invalid nextLine is
    // what marks that first poll.
    Inbox &inbox = m_inboxes[student];
    // The first poll schedules the next line one interval on and, unless returning, hands out the
    // first batch: two messages and a picture from classmates, the third classmate's friend
    // request and the two badge counts.
    if (!inbox.nextLine.isValid()) {
        inbox.nextLine = now.addSecs(kLineIntervalSecs);
        if (!m_returning) {
            result.append(message(student, 0, 1, 1, QStringLiteral("下课一起去图书馆吗[微笑]")));
            result.append(message(student, 0, 1, 2, m_schoolUrl(DemoCourse::notePicturePath(3))));
            result.append(message(student, 1, 1, 1, QStringLiteral("明天的实验报告记得带上[调皮]")));
            result.append(message(student, 2, 2, 1, QStringLiteral("我是林雨桐，加个好友吧")));
            // The tabs' badges: their content is the count shown.
            result.append(message(student, -1, 5, 1, QStringLiteral("3")));
            result.append(message(student, -1, 6, 1, QStringLiteral("2")));
        }
    } else if (now >= inbox.nextLine) {
        // One line however long the app was away: the ones it missed are not made up for.
        const int n = inbox.linesDelivered++;
        result.append(message(student, n % 2, 1, 1, QString::fromUtf16(kLines[n % std::size(kLines)])));
        inbox.nextLine = now.addSecs(kLineIntervalSecs);
    }
    // A classmate's answers to what the student wrote, as they fall due.
    // Stamped as they are handed out: the student may have written again while one was due.
    while (!inbox.answers.isEmpty() && inbox.answers.first().due <= now) {
        const Answer answer = inbox.answers.takeFirst();
        result.append(message(student, answer.classmate, 1, answer.contentType, answer.content));
    }
    if (!result.isEmpty())
        sayTimed(QStringLiteral("message poll of student %1: %2 new").arg(student).arg(result.size()));
    return FakeReply::envelope(result);
}

FakeReply DemoMessages::send(const RecordedRequest &request)
{
    const QString student = request.field(QStringLiteral("id"));
    const QString partner = request.field(QStringLiteral("bisId"));
    if (student.isEmpty())
        return FakeReply::failure(1, QStringLiteral("请先登录"));
    if (partner.isEmpty())
        return FakeReply::failure(1, QStringLiteral("缺少聊天对象"));
    // talkType "2" marks a picture; anything else is taken as text.
    const bool picture = request.field(QStringLiteral("talkType")) == QLatin1String("2");
    QString content;
    if (picture) {
        // The picture is the multipart part named file; a missing part, one over the limit, or
        // bytes QImage cannot decode are refused.
        const auto file = std::find_if(request.files.cbegin(), request.files.cend(),
                                       [](const UploadedFile &part) { return part.fieldName == QLatin1String("file"); });
        if (file == request.files.cend() || file->bytes.size() > kMaxSentPictureBytes
            || QImage::fromData(file->bytes).isNull())
            return FakeReply::failure(1, QStringLiteral("图片无法识别"));
        m_sentPictures.append(file->bytes);
        // Adding the 51st picture clears index 0 (51 - 1 - 50); entries are cleared rather than
        // removed so every later index, and so every URL handed out, stays valid.
        if (m_sentPictures.size() > kMaxKeptPictures)
            m_sentPictures[m_sentPictures.size() - 1 - kMaxKeptPictures].clear();
        content = m_schoolUrl(QStringLiteral("files/talk/picture?id=%1").arg(m_sentPictures.size() - 1));
    } else {
        content = request.field(QStringLiteral("talkContent"));
        if (content.trimmed().isEmpty())
            return FakeReply::failure(1, QStringLiteral("消息不能为空"));
    }

    const QDateTime now = m_now();
    // Without m_sender the echoed message carries an empty name and picture.
    const Sender self = m_sender ? m_sender(student) : Sender{};
    QJsonObject sent{
        {"id", m_idPrefix + QString::number(++m_lastId)},
        {"sendDate", now.toString(QStringLiteral("yyyyMMdd HH:mm:ss"))},
        {"msgType", 1},
        {"contentType", picture ? 2 : 1},
        {"content", content},
        {"sendUserId", student},
        {"sendUserName", self.name},
        {"sendUserPic", self.picUrl},
        {"receiveId", partner},
    };
    // Only the classmates answer; a teacher reads the line later.
    for (int n = 0; n < int(std::size(kClassmates)); ++n) {
        if (partner != QString::fromUtf16(kClassmates[n].id))
            continue;
        // m_answersGiven is shared by all students and classmates: turns 2, 5, 8, … answer with
        // the blackboard picture, the others cycle through four lines, so turn 3 gives
        // kAnswers[3].
        const int turn = m_answersGiven++;
        const Answer answer = turn % 3 == 2
                ? Answer{now.addSecs(kAnswerDelaySecs), n, 2, m_schoolUrl(DemoCourse::notePicturePath(3))}
                : Answer{now.addSecs(kAnswerDelaySecs), n, 1, QString::fromUtf16(kAnswers[turn % std::size(kAnswers)])};
        // Queued in this student's inbox and delivered by the first poll() at or after its due
        // time.
        m_inboxes[student].answers.append(answer);
        break;
    }
    sayTimed(QStringLiteral("student %1 wrote to %2").arg(student, partner));
    return FakeReply::envelope(sent);
}

FakeReply DemoMessages::sentPicture(const RecordedRequest &request) const
{
    // "3" and "3_z100x100" both select picture 3; a non-number, an index out of range or a cleared
    // entry gets 404.
    QString id = request.query.queryItemValue(QStringLiteral("id"));
    if (id.endsWith(kThumbnailSuffix))
        id.chop(kThumbnailSuffix.size());
    bool ok = false;
    const int number = id.toInt(&ok);
    if (!ok || number < 0 || number >= m_sentPictures.size() || m_sentPictures.at(number).isEmpty())
        return FakeReply::httpStatus(404);
    return FakeReply::media(m_sentPictures.at(number), "image/png");
}
