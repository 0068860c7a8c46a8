#pragma once

#include "platform/Record.h"

// Typed views of the records that the servers send and the screens hand each other. Each is the same
// shared Record underneath: wrapping one is free and a write through it shows in every holder.
#define KELVARO_TEXT_FIELD(name) \
    QString name() const { return text(QStringLiteral(#name)); }
#define KELVARO_INT_FIELD(name) \
    int name() const { return integer(QStringLiteral(#name)); }
#define KELVARO_FLAG_FIELD(name) \
    bool name() const { return flag(QStringLiteral(#name)); }

#define KELVARO_RECORD_KIND(Kind) \
    Kind() = default; \
    Kind(const Record &record) : Record(record) {} /* NOLINT: a view, not a conversion */

// The chosen entry of the central school list, stored as an object under "school".
class SchoolRecord : public Record
{
public:
    KELVARO_RECORD_KIND(SchoolRecord)
    KELVARO_TEXT_FIELD(schoolName)
    KELVARO_TEXT_FIELD(schoolId)
    KELVARO_TEXT_FIELD(schoolServiceURL)
    KELVARO_TEXT_FIELD(verificationType)
    KELVARO_TEXT_FIELD(verificationUrl)
    KELVARO_TEXT_FIELD(veURL)
};

// The signed-in user: the login or registration reply's result, stored as JSON text under "userInfo".
class UserInfoRecord : public Record
{
public:
    KELVARO_RECORD_KIND(UserInfoRecord)
    KELVARO_TEXT_FIELD(id)
    KELVARO_TEXT_FIELD(sessionId)
    KELVARO_TEXT_FIELD(nickName)
    KELVARO_TEXT_FIELD(picUrl)
    KELVARO_TEXT_FIELD(phone)
    KELVARO_TEXT_FIELD(studentNo)
    KELVARO_TEXT_FIELD(academyName)
    KELVARO_TEXT_FIELD(friendAuth)
    KELVARO_TEXT_FIELD(searchAuth)
    KELVARO_TEXT_FIELD(noteAuth)
};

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

class CourseNoteRecord : public Record
{
public:
    KELVARO_RECORD_KIND(CourseNoteRecord)
    KELVARO_TEXT_FIELD(id)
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
    RecordList pics() const { return list(QStringLiteral("pics")); }
    RecordList comments() const { return list(QStringLiteral("comments")); }
};

// Another user as the contact and search lists return them.
class ContactRecord : public Record
{
public:
    KELVARO_RECORD_KIND(ContactRecord)
    KELVARO_TEXT_FIELD(id)
    KELVARO_TEXT_FIELD(nickName)
    KELVARO_TEXT_FIELD(picUrl)
    KELVARO_FLAG_FIELD(friendStatus)
    KELVARO_FLAG_FIELD(friendAuth)
    KELVARO_TEXT_FIELD(noteAuth)
    KELVARO_TEXT_FIELD(indexChar)
};

// One conversation of the local conversation store.
class ConversationRow : public Record
{
public:
    KELVARO_RECORD_KIND(ConversationRow)
    KELVARO_INT_FIELD(unReadCount)
};

// One uploaded picture.
class UploadResult : public Record
{
public:
    KELVARO_RECORD_KIND(UploadResult)
    KELVARO_TEXT_FIELD(id)
    KELVARO_TEXT_FIELD(url)
};

// The video server's menu; its first entry's menu_type ("2", "3" or "4") chooses the playback layout.
class PlaybackMenu : public RecordList
{
public:
    PlaybackMenu() = default;
    PlaybackMenu(const RecordList &list) : RecordList(list) {} // NOLINT: a view, not a conversion
    QString menuType() const { return at(0).text(QStringLiteral("menu_type")); }
};
