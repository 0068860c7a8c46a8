/*
 * Holds the demo students and SMS codes in memory, and every handler sharing one instance reads
 * and changes them. Lookups return pointers into the list, so a change through them is seen by
 * every later lookup. Picture paths are turned into full addresses through the schoolUrl function,
 * which the constructor only stores and does not call.
 */
#include "DemoStudents.h"

#include "DemoCourse.h"

#include <QRandomGenerator>

DemoStudents::DemoStudents(std::function<QString(const QString &path)> schoolUrl)
    : m_schoolUrl(std::move(schoolUrl))
{
    // Their pictures are the ones the course notes and comments show for them.
    m_students = {
        {QStringLiteral("10001"), QStringLiteral("张明"), QStringLiteral("2023001"), QStringLiteral("11"),
         QStringLiteral("计算机科学与技术学院"), QStringLiteral("13800000001"), QStringLiteral("kelvaro123"),
         DemoCourse::avatarPath(2), {}},
        {QStringLiteral("10002"), QStringLiteral("李小红"), QStringLiteral("2023002"), QStringLiteral("12"),
         QStringLiteral("外国语学院"), QStringLiteral("13800000002"), {}, DemoCourse::avatarPath(3), {}},
    };
}

DemoStudents::Student *DemoStudents::byId(const QString &id)
{
    // Shares the const lookup; the cast is sound because the list itself is not const here.
    return const_cast<Student *>(std::as_const(*this).byId(id));
}

const DemoStudents::Student *DemoStudents::byId(const QString &id) const
{
    for (const Student &student : m_students) {
        // An empty id never matches, not even a record whose id is empty.
        if (!id.isEmpty() && student.id == id)
            return &student;
    }
    return nullptr;
}

DemoStudents::Student *DemoStudents::byPhone(const QString &phone)
{
    for (Student &student : m_students) {
        // Records without a password are skipped, so the phone of a student who has not yet
        // registered finds nobody.
        if (!student.password.isEmpty() && student.phone == phone)
            return &student;
    }
    return nullptr;
}

QString DemoStudents::pictureOf(const Student &student) const
{
    // An address starting with "http" is kept as it is; any other non-empty value is taken as a
    // path below "school/" and becomes a full address.
    if (student.picUrl.isEmpty() || student.picUrl.startsWith(QLatin1String("http")))
        return student.picUrl;
    return m_schoolUrl(student.picUrl);
}

QJsonObject DemoStudents::userInfo(const Student &student) const
{
    // The session id is 64 random bits in base 36, made anew on every call; nothing here stores
    // it.
    return {{"id", student.id},
            {"sessionId", QString::number(QRandomGenerator::global()->generate64(), 36)},
            {"nickName", student.name},
            {"picUrl", pictureOf(student)},
            {"phone", student.phone},
            {"studentNo", student.studentNo},
            {"academyName", student.academyName},
            {"friendAuth", "1"},
            {"searchAuth", "1"},
            {"noteAuth", "1"}};
}

void DemoStudents::keepCode(const QString &smsType, const QString &phone, const QString &code)
{
    // One code per purpose and phone: a newer text replaces the previous code.
    m_codes.insert(smsType + u':' + phone, code);
}

bool DemoStudents::hasCode(const QString &smsType, const QString &phone, const QString &code) const
{
    // An empty code never passes, even when no code was stored and the lookup yields an empty
    // string.
    return !code.isEmpty() && m_codes.value(smsType + u':' + phone) == code;
}

bool DemoStudents::takeCode(const QString &smsType, const QString &phone, const QString &code)
{
    if (!hasCode(smsType, phone, code))
        return false;
    // A code is removed only after a successful match; wrong tries leave it usable.
    m_codes.remove(smsType + u':' + phone);
    return true;
}
