#include "DemoCourse.h"
#include "DemoSchool.h"
#include "DemoServer.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

#include <algorithm>

// The course notes of the demo course. Today's lecture has a note of every kind the note rows draw: a
// teacher's, the demo student's own (张明, 10001, who may delete it), a voice note, notes with one,
// four and nine pictures, comments with face tokens and a note with eight comments. Praise counts and
// times are spread so that "hot" (by praise) and "time" (newest first) order the notes differently.
// Earlier lectures have a note or two, some none; the later ones have none yet. Comments, praises
// and deletions change the notes in memory for the run; the requester is the form's `id`.

namespace {

const QString kDateFormat = QStringLiteral("yyyyMMdd HH:mm:ss");
// A note carries its first comments for the row; the rest come with the comment list.
constexpr int kCommentsInNote = 5;
constexpr int kDefaultPageSize = 100;

struct NoteAuthor
{
    QString id;
    QString name;
    int avatar;
};

const QList<NoteAuthor> &people()
{
    static const QList<NoteAuthor> list{
            {DemoCourse::kTeacherId, DemoCourse::kTeacherName, 1},
            {QStringLiteral("10001"), QStringLiteral("张明"), 2},
            {QStringLiteral("10002"), QStringLiteral("李小红"), 3},
            {QStringLiteral("10013"), QStringLiteral("周子涵"), 4},
            {QStringLiteral("10021"), QStringLiteral("陈思远"), 5},
            {QStringLiteral("10034"), QStringLiteral("林雨桐"), 6},
            {QStringLiteral("10007"), QStringLiteral("王浩然"), 7},
            {QStringLiteral("10045"), QStringLiteral("赵一鸣"), 8},
            {QStringLiteral("10052"), QStringLiteral("孙晓雯"), 9},
            {QStringLiteral("10018"), QStringLiteral("吴佳怡"), 10},
            {QStringLiteral("10026"), QStringLiteral("郑凯"), 11},
            {QStringLiteral("10030"), QStringLiteral("冯婷"), 12},
            {QStringLiteral("10041"), QStringLiteral("何俊杰"), 13},
    };
    return list;
}

NoteAuthor person(const QString &id)
{
    for (const NoteAuthor &known : people()) {
        if (known.id == id)
            return known;
    }
    // Students registered during the run write too; they have no picture.
    return {id, QStringLiteral("同学%1").arg(id), 0};
}

struct Comment
{
    int id = 0;
    QString userId;
    QString content;
    QDateTime created;
};

struct Note
{
    int id = 0;
    int orderNum = 0;
    QString userId;
    QString content;
    int voiceSeconds = 0;   // 0: not a voice note
    QList<int> pictures;    // numbers of the generated note pictures
    int praise = 0;
    QDateTime created;
    QList<Comment> comments;
    QStringList uploadedPictures;   // addresses of pictures uploaded for a note written during the run
    QString voiceUrl;               // a recording sent with such a note
    QString courseId;       // empty: the demo course of the lectures
    QString courseName;
};

// Seed comment: author and text; the times follow the note's.
using Said = QPair<QString, QString>;

class NoteStore
{
public:
    explicit NoteStore(std::shared_ptr<const DemoCourse> course)
        : m_course(std::move(course))
    {
        const QDateTime now = QDateTime::currentDateTime();
        const int today = DemoCourse::kTodayOrderNum;
        add(today, DemoCourse::kTeacherId, QStringLiteral("本讲重点：线性表的顺序存储与链式存储。课后完成习题2.3和2.5，下周课上讲评。"),
            0, {1}, 15, now.addSecs(-26 * 3600),
            {{QStringLiteral("10013"), QStringLiteral("老师讲得太清楚了[赞]")},
             {QStringLiteral("10001"), QStringLiteral("收到，习题已经开始做了[加油]")}});
        add(today, QStringLiteral("10013"), QStringLiteral("课堂板书全部拍下来了，需要的同学自取[微笑]"),
            0, {2, 3, 4, 5, 6, 7, 8, 9, 10}, 21, now.addSecs(-50 * 60),
            {{QStringLiteral("10021"), QStringLiteral("太及时了[鼓掌]")},
             {QStringLiteral("10034"), QStringLiteral("第三张有点看不清[疑问]")},
             {QStringLiteral("10013"), QStringLiteral("我下课重新拍一张[尴尬]")},
             {QStringLiteral("10007"), QStringLiteral("收藏了[爱心]")},
             {QStringLiteral("10002"), QStringLiteral("感谢分享[拜托][拜托]")},
             {QStringLiteral("10045"), QStringLiteral("求第九张的原图")},
             {QStringLiteral("10001"), QStringLiteral("[赞][赞][赞]")},
             {QStringLiteral("10052"), QStringLiteral("下课一起去图书馆复习吧[太阳]")}});
        add(today, kDemoStudentId, QStringLiteral("链表插入和删除的三种情况，画图整理了一下。"),
            0, {11, 12, 13, 14}, 3, now.addSecs(-30 * 60),
            {{QStringLiteral("10007"), QStringLiteral("借我看看[偷笑]")}});
        add(today, QStringLiteral("10002"), QStringLiteral("语音笔记"), 8, {}, 6, now.addSecs(-20 * 60), {});
        add(today, QStringLiteral("10021"), QStringLiteral("顺序表按下标访问是O(1)，插入删除平均要移动一半的元素；链表正好相反。"),
            8, {}, 0, now.addSecs(-10 * 60),
            {{QStringLiteral("10034"), QStringLiteral("总结得好[好的]")},
             {QStringLiteral("10013"), QStringLiteral("补充：链表的每个结点还要多存一个指针[思考]")},
             {QStringLiteral("10021"), QStringLiteral("[握手]")}});
        add(today, QStringLiteral("10034"), QStringLiteral("随堂练习第二题做错了，头指针和头结点一定要分清楚，考试常考！"),
            0, {}, 9, now.addSecs(-5 * 60), {});

        // Notes of an earlier lecture were written on its day, a week apart.
        const auto held = [&](int orderNum) { return now.addDays(-7 * (today - orderNum)); };
        add(1, DemoCourse::kTeacherId, QStringLiteral("课程介绍：平时成绩占30%，期末考试占70%，每周交一次作业。"),
            0, {}, 30, held(1), {});
        add(1, QStringLiteral("10018"), QStringLiteral("教材：《数据结构》第二版，图书馆二楼有借。"),
            0, {}, 2, held(1).addSecs(600), {});
        add(2, QStringLiteral("10026"), QStringLiteral("算法复杂度的几种记号，板书见图。"), 0, {6}, 4, held(2),
            {{QStringLiteral("10030"), QStringLiteral("大O记号终于看懂了[大笑]")}});
        add(4, kDemoStudentId, QStringLiteral("栈是后进先出，队列是先进先出，循环队列要空出一个位置来判满。"),
            0, {}, 4, held(4), {{QStringLiteral("10041"), QStringLiteral("记下了[好的]")}});
        add(5, QStringLiteral("10030"), QStringLiteral("串的模式匹配：next数组的求法下次课前再复习一遍。"), 0, {}, 1, held(5), {});
        add(5, QStringLiteral("10041"), QStringLiteral("KMP的例题和讲义第12页的一样。"), 0, {}, 0, held(5).addSecs(900), {});
    }

    const DemoCourse &course() const { return *m_course; }

    QList<Note *> notesOf(int orderNum, bool hot)
    {
        QList<Note *> found;
        for (Note &note : m_notes) {
            if (note.orderNum == orderNum)
                found.append(&note);
        }
        std::stable_sort(found.begin(), found.end(), [hot](const Note *a, const Note *b) {
            if (hot && a->praise != b->praise)
                return a->praise > b->praise;
            return a->created > b->created;
        });
        return found;
    }

    Note *note(const QString &id)
    {
        bool ok = false;
        const int number = id.toInt(&ok);
        const auto found = std::find_if(m_notes.begin(), m_notes.end(), [&](const Note &note) { return note.id == number; });
        return ok && found != m_notes.end() ? &*found : nullptr;
    }

    void remove(const Note *note)
    {
        m_notes.removeIf([note](const Note &kept) { return &kept == note; });
    }

    // The note whose comment it is; nullptr when there is none.
    Note *noteOfComment(const QString &commentId, qsizetype *index)
    {
        const int number = commentId.toInt();
        for (Note &note : m_notes) {
            for (qsizetype i = 0; i < note.comments.size(); ++i) {
                if (number > 0 && note.comments.at(i).id == number) {
                    *index = i;
                    return &note;
                }
            }
        }
        return nullptr;
    }

    Comment comment(const QString &userId, const QString &content, const QDateTime &created)
    {
        return {m_nextCommentId++, userId, content, created};
    }

    QJsonObject commentRecord(const Comment &comment) const
    {
        const NoteAuthor author = person(comment.userId);
        return {{"id", QString::number(comment.id)},
                {"content", comment.content},
                {"createDate", comment.created.toString(kDateFormat)},
                {"commentUserId", author.id},
                {"commentUserName", author.name},
                {"commentUserPicUrl", avatarUrl(author)}};
    }

    QJsonObject noteRecord(const Note &note) const
    {
        const NoteAuthor author = person(note.userId);
        QJsonArray pics;
        for (const int picture : note.pictures)
            pics.append(QJsonObject{{"url", m_course->url(DemoCourse::notePicturePath(picture))}});
        for (const QString &url : note.uploadedPictures)
            pics.append(QJsonObject{{"url", url}});
        QJsonArray comments;
        for (const Comment &comment : note.comments.first(std::min<qsizetype>(note.comments.size(), kCommentsInNote)))
            comments.append(commentRecord(comment));
        return {{"id", QString::number(note.id)},
                {"userId", author.id},
                {"userNickName", author.name},
                {"userPicUrl", avatarUrl(author)},
                {"isTeacher", author.id == DemoCourse::kTeacherId ? 1 : 0},
                {"courseId", note.courseId.isEmpty() ? DemoCourse::kCourseId : note.courseId},
                {"courseName", note.courseName.isEmpty() ? DemoCourse::kCourseName : note.courseName},
                {"courseSchedId", m_course->lectureId(note.orderNum)},
                {"content", note.content},
                // Alternate notes carry the recording as a phone or as an Android phone uploads it.
                {"voiceRecordUrl", !note.voiceUrl.isEmpty() ? note.voiceUrl
                                   : note.voiceSeconds > 0 ? m_course->url(note.id % 2 ? QStringLiteral("files/demo/voice-1.amr")
                                                                                      : QStringLiteral("files/demo/voice-1.3gp"))
                                                         : QString()},
                {"voiceRecordTime", note.voiceSeconds > 0 ? QString::number(note.voiceSeconds) : QString()},
                {"createDate", note.created.toString(kDateFormat)},
                {"pics", pics},
                {"praiseNum", QString::number(note.praise)},
                {"commentNum", QString::number(note.comments.size())},
                {"comments", comments}};
    }

    // A note written during the run; it is the newest of its lecture.
    Note &write(int orderNum, const QString &userId, const QString &content, int voiceSeconds)
    {
        add(orderNum, userId, content, voiceSeconds, {}, 0, QDateTime::currentDateTime(), {});
        return m_notes.last();
    }

    // A note of the course note list only: it belongs to no lecture of the demo course.
    void addCourseNote(const QString &courseId, const QString &courseName, const QString &userId, const QString &content,
                       int voiceSeconds, const QList<int> &pictures, int praise, const QDateTime &created,
                       const QList<Said> &said)
    {
        add(-1, userId, content, voiceSeconds, pictures, praise, created, said);
        m_notes.last().courseId = courseId;
        m_notes.last().courseName = courseName;
    }

    // Every note by one user, newest first: the user's home page.
    QList<Note *> notesOfUser(const QString &userId)
    {
        QList<Note *> found;
        for (Note &note : m_notes) {
            if (note.userId == userId)
                found.append(&note);
        }
        std::stable_sort(found.begin(), found.end(), [](const Note *a, const Note *b) { return a->created > b->created; });
        return found;
    }

    // Every note of a course, newest first: the course note list.
    QList<Note *> notesOfCourse(const QString &courseId)
    {
        QList<Note *> found;
        for (Note &note : m_notes) {
            const QString own = note.courseId.isEmpty() ? DemoCourse::kCourseId : note.courseId;
            if (own == courseId)
                found.append(&note);
        }
        std::stable_sort(found.begin(), found.end(), [](const Note *a, const Note *b) { return a->created > b->created; });
        return found;
    }

private:
    void add(int orderNum, const QString &userId, const QString &content, int voiceSeconds, const QList<int> &pictures,
             int praise, const QDateTime &created, const QList<Said> &said)
    {
        Note note{m_nextNoteId++, orderNum, userId, content, voiceSeconds, pictures, praise, created, {}, {}, {}};
        for (qsizetype i = 0; i < said.size(); ++i)
            note.comments.append(comment(said[i].first, said[i].second, created.addSecs(60 * (i + 1))));
        m_notes.append(note);
    }

    QString avatarUrl(const NoteAuthor &author) const
    {
        return author.avatar > 0 ? m_course->url(DemoCourse::avatarPath(author.avatar)) : QString();
    }

    std::shared_ptr<const DemoCourse> m_course;
    QList<Note> m_notes;
    int m_nextNoteId = 5001;
    int m_nextCommentId = 8001;
};

QString requester(const RecordedRequest &request)
{
    const QString id = request.field(QStringLiteral("id"));
    return id.isEmpty() ? kDemoStudentId : id;
}

// The page that pageOffset and pageSize ask for; nothing found when it is empty.
template<typename T, typename ToJson>
FakeReply page(const QList<T> &items, const RecordedRequest &request, ToJson toJson)
{
    bool ok = false;
    const int offset = std::max(0, request.field(QStringLiteral("pageOffset")).toInt());
    int size = request.field(QStringLiteral("pageSize")).toInt(&ok);
    if (!ok || size <= 0)
        size = kDefaultPageSize;
    QJsonArray list;
    for (qsizetype i = offset; i < items.size() && list.size() < size; ++i)
        list.append(toJson(items.at(i)));
    if (list.isEmpty())
        return DemoSchool::nothingFound();
    return FakeReply::envelope(list);
}

// The course note list's notes: over 25 a course (three pages of ten), text, voice and one to nine
// pictures, every fourth by the demo student, who may delete them.
void seedCourseNoteList(NoteStore &store)
{
    struct Course
    {
        QString id;
        QString name;
        int count;
    };
    // The demo course already has the lectures' notes; the list adds to them.
    const QList<Course> courses{{DemoCourse::kCourseId, DemoCourse::kCourseName, 16},
                                {QStringLiteral("c-118"), QStringLiteral("大学英语"), 27},
                                {QStringLiteral("c-305"), QStringLiteral("线性代数"), 26},
                                {QStringLiteral("c-520"), QStringLiteral("算法设计与分析"), 28}};
    const QStringList texts{
        QStringLiteral("今天的重点都记在这里了，期末复习用。"),
        QStringLiteral("老师说下周随堂测验，范围是这两章的例题。"),
        QStringLiteral("这一节的推导步骤比较多，我把每一步的理由都写在旁边了，看不懂的地方欢迎一起讨论。"),
        QStringLiteral("课后习题第3题的另一种解法，比书上的短一些。"),
        QStringLiteral("板书拍照，字有点小，可以放大看。"),
        QStringLiteral("小结：先弄清定义，再看定理的条件，最后做题验证。"),
    };
    const QStringList students{kDemoStudentId, QStringLiteral("10002"), QStringLiteral("10013"), QStringLiteral("10021"),
                               QStringLiteral("10034"), QStringLiteral("10007"), QStringLiteral("10045")};
    const QDateTime now = QDateTime::currentDateTime();
    for (const Course &course : courses) {
        for (int i = 0; i < course.count; ++i) {
            const QString author = i % 4 == 0 ? kDemoStudentId : students.at(1 + i % (students.size() - 1));
            const bool voice = i % 3 == 1;
            const int pictureCount = i % 3 == 2 ? 1 + (i * 4) % 9 : (i % 5 == 0 ? 9 : 0);
            QList<int> pictures;
            for (int p = 0; p < pictureCount; ++p)
                pictures.append(1 + (i + p) % DemoCourse::kNotePictureCount);
            QList<Said> said;
            if (i % 4 == 1)
                said.append({students.at(2), QStringLiteral("谢谢分享[赞]")});
            store.addCourseNote(course.id, course.name, author, voice ? QStringLiteral("语音笔记") : texts.at(i % texts.size()),
                                voice ? 4 + i % 20 : 0, pictures, (i * 7) % 23, now.addSecs(-3600 * (3 * i + 2)), said);
        }
    }
}

FakeReply missingNote()
{
    return FakeReply::failure(1, QStringLiteral("这条笔记已经不存在了"));
}

// New notes ----------------------------------------------------------------------------------------
// "app/course/add_course_note.action": a note of text, a voice recording (the multipart file "file"
// with its length in voiceTime) and pictures already uploaded (picIds, the upload ids joined by ",").
// Recordings are kept in memory and served back under "school/files/uploads/voice?id=<n>".

constexpr int kMaxKeptVoices = 100;
constexpr qsizetype kMaxVoiceBytes = 2 * 1024 * 1024;
const QString kVoicePath = QStringLiteral("files/uploads/voice");

struct SentVoices
{
    int nextId = 1;
    QMap<int, QByteArray> recordings;   // oldest first
};

// A recording is taken only in the storage format the phones send: anything else is refused.
bool isAmr(const QByteArray &bytes)
{
    return bytes.startsWith("#!AMR\n") && bytes.size() > 6 && bytes.size() <= kMaxVoiceBytes;
}

FakeReply addNote(NoteStore &store, SentVoices &voices, const QString &base, const RecordedRequest &request)
{
    const auto file = std::find_if(request.files.cbegin(), request.files.cend(),
                                   [](const UploadedFile &part) { return part.fieldName == QLatin1String("file"); });
    const bool withVoice = file != request.files.cend();
    if (withVoice && !isAmr(file->bytes))
        return FakeReply::failure(1, QStringLiteral("录音无法识别"));
    const QString content = request.field(QStringLiteral("content"));
    const QStringList picIds = request.field(QStringLiteral("picIds")).split(u',', Qt::SkipEmptyParts);
    if (content.trimmed().isEmpty() && !withVoice && picIds.isEmpty())
        return FakeReply::failure(1, QStringLiteral("笔记内容不能为空"));

    // The demo keeps notes for its one course; a note on another course's lecture is taken and let go.
    const int orderNum = request.field(QStringLiteral("courseId")) == DemoCourse::kCourseId
                             ? store.course().orderNumOf(request.field(QStringLiteral("courseSchedId")))
                             : 0;
    if (orderNum == 0)
        return FakeReply::envelope(QJsonObject{});
    Note &note = store.write(orderNum, requester(request), content,
                             withVoice ? std::max(1, request.field(QStringLiteral("voiceTime")).toInt()) : 0);
    for (const QString &id : picIds.first(std::min<qsizetype>(picIds.size(), 9))) {
        bool numeric = false;
        const int number = id.trimmed().toInt(&numeric);
        if (numeric && number > 0)
            note.uploadedPictures.append(base + QStringLiteral("/school/files/uploads/picture?id=%1").arg(number));
    }
    if (withVoice) {
        const int id = voices.nextId++;
        voices.recordings.insert(id, file->bytes);
        while (voices.recordings.size() > kMaxKeptVoices)
            voices.recordings.erase(voices.recordings.begin());
        note.voiceUrl = base + QStringLiteral("/school/") + kVoicePath + QStringLiteral("?id=%1").arg(id);
    }
    return FakeReply::envelope(store.noteRecord(note));
}

void registerNewNoteHandlers(DemoSchool &school, std::shared_ptr<NoteStore> store)
{
    auto voices = std::make_shared<SentVoices>();
    DemoServer &server = school.server();
    school.add(QStringLiteral("app/course/add_course_note.action"), [store, voices, &server](const RecordedRequest &request) {
        return addNote(*store, *voices, server.base(), request);
    });
    school.add(kVoicePath, [voices](const RecordedRequest &request) {
        const auto found = voices->recordings.constFind(request.query.queryItemValue(QStringLiteral("id")).toInt());
        if (found == voices->recordings.constEnd())
            return FakeReply::httpStatus(404);
        FakeReply reply;
        reply.contentType = "audio/amr";
        reply.body = *found;
        return reply;
    });
}

} // namespace

void registerCourseNoteHandlers(DemoSchool &school, std::shared_ptr<const DemoCourse> course)
{
    auto store = std::make_shared<NoteStore>(std::move(course));
    registerNewNoteHandlers(school, store);
    seedCourseNoteList(*store);

    // A course's notes ten a page, newest first; the home page opens it on one of a user's notes.
    school.add(QStringLiteral("app/my/get_course_note_by_course_id.action"), [store](const RecordedRequest &request) {
        return page(store->notesOfCourse(request.field(QStringLiteral("courseId"))), request,
                    [&](const Note *note) { return store->noteRecord(*note); });
    });

    // A user's notes ten a page, newest first: their home page.
    school.add(QStringLiteral("app/my/get_user_note_list.action"), [store](const RecordedRequest &request) {
        return page(store->notesOfUser(request.field(QStringLiteral("userId"))), request,
                    [&](const Note *note) { return store->noteRecord(*note); });
    });

    school.add(QStringLiteral("app/course/get_course_note.action"), [store](const RecordedRequest &request) {
        if (request.field(QStringLiteral("courseId")) != DemoCourse::kCourseId)
            return DemoSchool::nothingFound();
        const int orderNum = store->course().orderNumOf(request.field(QStringLiteral("courseSchedId")));
        const bool hot = request.field(QStringLiteral("orderType")) != QLatin1String("time");
        return page(store->notesOf(orderNum, hot), request, [&](const Note *note) { return store->noteRecord(*note); });
    });

    school.add(QStringLiteral("app/course/add_course_note_comment.action"), [store](const RecordedRequest &request) {
        Note *note = store->note(request.field(QStringLiteral("courseNoteId")));
        if (!note)
            return missingNote();
        const QString content = request.field(QStringLiteral("content"));
        if (content.trimmed().isEmpty())
            return FakeReply::failure(1, QStringLiteral("评论内容不能为空"));
        note->comments.append(store->comment(requester(request), content, QDateTime::currentDateTime()));
        return FakeReply::envelope(store->commentRecord(note->comments.constLast()));
    });

    school.add(QStringLiteral("app/course/add_note_praise.action"), [store](const RecordedRequest &request) {
        Note *note = store->note(request.field(QStringLiteral("courseNoteId")));
        if (!note)
            return missingNote();
        ++note->praise;
        return FakeReply::envelope(QJsonObject{{"courseNoteId", QString::number(note->id)},
                                               {"praiseNum", QString::number(note->praise)}});
    });

    school.add(QStringLiteral("app/course/del_course_note.action"), [store](const RecordedRequest &request) {
        const Note *note = store->note(request.field(QStringLiteral("courseNoteId")));
        if (!note)
            return missingNote();
        if (note->userId != requester(request))
            return FakeReply::failure(1, QStringLiteral("只能删除自己的笔记"));
        const QString id = QString::number(note->id);
        store->remove(note);
        return FakeReply::envelope(QJsonObject{{"courseNoteId", id}});
    });

    // The comment screen of a note: every comment, oldest first.
    school.add(QStringLiteral("app/course/get_course_note_comment_list.action"), [store](const RecordedRequest &request) {
        const Note *note = store->note(request.field(QStringLiteral("courseNoteId")));
        if (!note)
            return DemoSchool::nothingFound();
        return page(note->comments, request, [&](const Comment &comment) { return store->commentRecord(comment); });
    });

    school.add(QStringLiteral("app/course/del_course_note_comment.action"), [store](const RecordedRequest &request) {
        qsizetype index = 0;
        Note *note = store->noteOfComment(request.field(QStringLiteral("courseNoteCommentId")), &index);
        if (!note)
            return FakeReply::failure(1, QStringLiteral("这条评论已经不存在了"));
        if (note->comments.at(index).userId != requester(request))
            return FakeReply::failure(1, QStringLiteral("只能删除自己的评论"));
        note->comments.removeAt(index);
        return FakeReply::envelope(QJsonObject{});
    });

    // Chinese speech, made by tools/voice-generator with our own encoder; read at each request.
    DemoServer &server = school.server();
    for (const char *suffix : {"amr", "3gp"}) {
        const QString path = QStringLiteral("files/demo/voice-1.") + QLatin1String(suffix);
        const QByteArray type = QByteArray("audio/") + (qstrcmp(suffix, "amr") == 0 ? "amr" : "3gpp");
        school.add(path, [&server, path, type](const RecordedRequest &) {
            const std::optional<QByteArray> voice = server.dataFile(QStringLiteral("school/") + path);
            if (!voice)
                return FakeReply::httpStatus(404);
            FakeReply reply;
            reply.contentType = type;
            reply.body = *voice;
            return reply;
        });
    }
}
