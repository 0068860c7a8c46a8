#pragma once

#include "core/RecordKind.h"

// One course of my courses or of a teacher's course page. The lists keep the course's lectures in
// courseChar once they are fetched, so that opening the card again needs no request.
class CourseRecord : public Record
{
public:
    KELVARO_RECORD_KIND(CourseRecord)
    KELVARO_TEXT_FIELD(id)
    KELVARO_TEXT_FIELD(courseName)
    KELVARO_TEXT_FIELD(beginDate)
    KELVARO_TEXT_FIELD(endDate)
    KELVARO_TEXT_FIELD(courseCharacters)
    KELVARO_FLAG_FIELD(isMyCourse)
    KELVARO_TEXT_FIELD(teacherName)
    KELVARO_TEXT_FIELD(classroomName)
    KELVARO_TEXT_FIELD(myNoSignNum)

    static inline const QString kLecturesKey = QStringLiteral("courseChar");
    bool hasCourseChar() const { return contains(kLecturesKey); }
    RecordList courseChar() const { return list(kLecturesKey); }
    void setCourseChar(const RecordList &lectures) { set(kLecturesKey, lectures); }
};

// One lecture of a course, as the course's lecture list sends it.
class LectureEntry : public Record
{
public:
    KELVARO_RECORD_KIND(LectureEntry)
    KELVARO_TEXT_FIELD(id)
    KELVARO_TEXT_FIELD(courseId)
    KELVARO_TEXT_FIELD(orderNum)
    KELVARO_TEXT_FIELD(teacherPicUrl)
    KELVARO_TEXT_FIELD(teacherId)
};
