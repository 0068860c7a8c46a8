#pragma once

#include "core/RecordKind.h"

// The records of lectures and the classroom that the timetable, the live class, playback and the
// notes hand each other.

// One lecture of a course on a day.
class ScheduleEntry : public Record
{
public:
    KELVARO_RECORD_KIND(ScheduleEntry)
    KELVARO_TEXT_FIELD(id)
    KELVARO_TEXT_FIELD(courseId)
    KELVARO_TEXT_FIELD(courseName)
    KELVARO_TEXT_FIELD(teacherName)
    KELVARO_TEXT_FIELD(teacherPicUrl)
    KELVARO_TEXT_FIELD(teacherId)
    KELVARO_TEXT_FIELD(classroomName)
    KELVARO_TEXT_FIELD(classroomLatitude)
    KELVARO_TEXT_FIELD(classroomLongitude)
    KELVARO_INT_FIELD(classNumBegin)
    KELVARO_INT_FIELD(classNumEnd)
    KELVARO_TEXT_FIELD(teachTime)
    KELVARO_TEXT_FIELD(classBeginTime)
    KELVARO_TEXT_FIELD(classEndTime)
    KELVARO_INT_FIELD(signStatus)
    KELVARO_TEXT_FIELD(signAssistantId)
    KELVARO_INT_FIELD(orderNum)
    KELVARO_INT_FIELD(evaluateStatus)
    KELVARO_TEXT_FIELD(evaluateScore)
};

// A row of a lecture's resources; a recorded lesson also carries uuid, masterUrl and veUrl.
class CourseResource : public Record
{
public:
    KELVARO_RECORD_KIND(CourseResource)
    KELVARO_TEXT_FIELD(name)
    KELVARO_TEXT_FIELD(resExtName)
    KELVARO_TEXT_FIELD(resUrl)
    KELVARO_TEXT_FIELD(uuid)
    KELVARO_TEXT_FIELD(masterUrl)
    KELVARO_TEXT_FIELD(veUrl)
};

// The video server's menu; its first entry's menu_type ("2", "3" or "4") chooses the playback layout.
class PlaybackMenu : public RecordList
{
public:
    PlaybackMenu() = default;
    PlaybackMenu(const RecordList &list) : RecordList(list) {} // NOLINT: a view, not a conversion
    QString menuType() const { return at(0).text(QStringLiteral("menu_type")); }
};

// The classroom socket's address and the running lecture.
class SocketInfo : public Record
{
public:
    KELVARO_RECORD_KIND(SocketInfo)
    KELVARO_TEXT_FIELD(host)
    KELVARO_INT_FIELD(port)
    KELVARO_TEXT_FIELD(courseSchedId)
    KELVARO_TEXT_FIELD(courseId)
    KELVARO_TEXT_FIELD(classRoomName)
    KELVARO_TEXT_FIELD(id)
};

// One frame pushed over the classroom socket.
class ClassroomMessage : public Record
{
public:
    KELVARO_RECORD_KIND(ClassroomMessage)
    QString flagName() const { return text(QStringLiteral("FLAG")); }
    QString groupId() const { return text(QStringLiteral("GID")); }
    QString subject() const { return text(QStringLiteral("SUBJECT")); }
    Record info() const { return record(QStringLiteral("INFO")); }
};

// A comment under a course note or a public-account post. Notes' comments name their author in the
// commentUser... fields, posts' comments in userId, userNickName and userPicUrl; the rows keep the
// measured text height in commentHeight and the row height in height ("%f" text).
class CommentRecord : public Record
{
public:
    KELVARO_RECORD_KIND(CommentRecord)
    KELVARO_TEXT_FIELD(id)
    KELVARO_TEXT_FIELD(content)
    KELVARO_TEXT_FIELD(createDate)
    KELVARO_TEXT_FIELD(commentUserId)
    KELVARO_TEXT_FIELD(commentUserName)
    KELVARO_TEXT_FIELD(commentUserPicUrl)
    KELVARO_TEXT_FIELD(userId)
    KELVARO_TEXT_FIELD(userNickName)
    KELVARO_TEXT_FIELD(userPicUrl)
    KELVARO_TEXT_FIELD(commentHeight)
    KELVARO_TEXT_FIELD(height)
};

// A course note; the note rows keep its measured height in height.
class CourseNoteRecord : public Record
{
public:
    KELVARO_RECORD_KIND(CourseNoteRecord)
    KELVARO_TEXT_FIELD(id)
    KELVARO_TEXT_FIELD(noteId)
    KELVARO_TEXT_FIELD(userId)
    KELVARO_TEXT_FIELD(userNickName)
    KELVARO_TEXT_FIELD(userPicUrl)
    KELVARO_INT_FIELD(isTeacher)
    KELVARO_TEXT_FIELD(courseId)
    KELVARO_TEXT_FIELD(courseName)
    KELVARO_TEXT_FIELD(content)
    KELVARO_TEXT_FIELD(voiceRecordUrl)
    KELVARO_TEXT_FIELD(voiceRecordTime)
    KELVARO_TEXT_FIELD(createDate)
    KELVARO_TEXT_FIELD(commentNum)
    KELVARO_TEXT_FIELD(praiseNum)
    KELVARO_TEXT_FIELD(height)
    RecordList pics() const { return list(QStringLiteral("pics")); }
    RecordList comments() const { return list(QStringLiteral("comments")); }

    // The identifier its comments go under: noteId when present and not zero, else id.
    QString commentNoteId() const
    {
        return integer(QStringLiteral("noteId")) != 0 ? noteId() : id();
    }
};

namespace RecordCounts {
// Counts the screens write back into shared records (commentNum, praiseNum) go as "%d" text, read
// from either a number or a text.
inline void add(Record record, const QString &key, int delta)
{
    record.set(key, QString::number(record.integer(key) + delta));
}
} // namespace RecordCounts
