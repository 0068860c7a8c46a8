#include "DemoSchool.h"
#include "DemoTerm.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

// The school's twelve teaching periods and its free classrooms, from the term (DemoTerm.h): the
// period table is the timetable's, and a room is taken in a period when one of the student's lectures
// is held in it then, or another class's (those move by a pair each weekday, so another day frees
// other rooms). Rooms lie in the three teaching buildings of the timetable's lectures. A room is listed
// when it is free over the whole asked range, with every free stretch of its day on a line of its own;
// a range that no room is free over finds nothing (STATUS 2): every room is taken at some time of the
// day, so the whole day finds nothing. A range that ends before it starts is refused (STATUS 1).

namespace {

QString clock(const QTime &time)
{
    return time.toString(QStringLiteral("HH:mm"));
}

// Every free stretch of the room's day, one per line, "08:00-09:40".
QString freeTimes(const DemoTerm &term, const QString &room, const QDate &day)
{
    QStringList lines;
    int start = 0;
    for (int period = 1; period <= DemoTerm::kPeriods + 1; ++period) {
        const bool free = period <= DemoTerm::kPeriods && !term.isRoomBusy(room, period, day);
        if (free && !start)
            start = period;
        if (!free && start) {
            lines << clock(term.periodBegin(start)) + u'-' + clock(term.periodEnd(period - 1));
            start = 0;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

void registerRoomHandlers(DemoSchool &school, std::shared_ptr<const DemoTerm> term)
{
    school.add(QStringLiteral("app/common/get_course_time.action"), [term](const RecordedRequest &) {
        QJsonArray periods;
        for (int period = 1; period <= DemoTerm::kPeriods; ++period)
            periods.append(QJsonObject{{"teachTimeCode", QString::number(period)},
                                       {"beginTime", clock(term->periodBegin(period))},
                                       {"endTime", clock(term->periodEnd(period))}});
        return FakeReply::envelope(periods);
    });

    school.add(QStringLiteral("app/studyroom/search_study_room.action"), [term](const RecordedRequest &request) {
        const int first = request.field(QStringLiteral("beginNum")).toInt();
        const int last = request.field(QStringLiteral("endNum")).toInt();
        // Without a date (no day chosen in the strip) the timetable shows today, and so do the rooms.
        const QDate asked = QDate::fromString(request.field(QStringLiteral("dateStr")), QStringLiteral("yyyyMMdd"));
        const QDate day = asked.isValid() ? asked : term->today();
        if (first < 1 || last > DemoTerm::kPeriods)
            return FakeReply::failure(1, QStringLiteral("请选择正确的节次"));
        if (last < first)
            return FakeReply::failure(1, QStringLiteral("结束时间不能早于开始时间"));
        QJsonArray result;
        for (const DemoTerm::Building &building : DemoTerm::buildings()) {
            QJsonArray rooms;
            for (const DemoTerm::Room &room : building.rooms) {
                bool free = true;
                for (int period = first; period <= last && free; ++period)
                    free = !term->isRoomBusy(room.name, period, day);
                if (free)
                    rooms.append(QJsonObject{{"classroomName", room.name},
                                             {"freeTime", freeTimes(*term, room.name, day)}});
            }
            if (rooms.isEmpty())
                continue;
            const QString name = building.name;
            result.append(QJsonObject{{"teachBuildInfo", QJsonObject{{"id", building.id},
                                                                     {"teachBuildName", name},
                                                                     {"teachBuildName1", name},
                                                                     {"latitude", building.latitude},
                                                                     {"longitude", building.longitude}}},
                                      {"classRoomInfo", rooms}});
        }
        if (result.isEmpty())
            return DemoSchool::nothingFound();
        return FakeReply::envelope(result);
    });
}
