#include "DemoSchool.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <iterator>

// The school's twelve teaching periods and its free classrooms. Rooms lie in the three teaching
// buildings of the timetable's lectures, around the demo position (tools/demo-server/data/demo.nmea)
// as the app converts it. Each room is busy in some periods of the day, shifted by the weekday so that
// another day gives other rooms; a room is listed when it is free over the whole asked range, with
// every free stretch of its day on a line of its own. The last two periods, when the buildings close,
// find nothing (STATUS 2); a range that ends before it starts is refused (STATUS 1).

namespace {

struct Period
{
    const char *begin;
    const char *end;
};

constexpr Period kPeriods[] = {
    {"08:00", "08:45"}, {"08:55", "09:40"}, {"10:00", "10:45"}, {"10:55", "11:40"},
    {"14:00", "14:45"}, {"14:55", "15:40"}, {"16:00", "16:45"}, {"16:55", "17:40"},
    {"19:00", "19:45"}, {"19:55", "20:40"}, {"20:50", "21:35"}, {"21:45", "22:30"},
};
constexpr int kPeriodCount = int(std::size(kPeriods));
constexpr int kLastOpenPeriod = 10;   // the buildings close after the tenth period

struct Room
{
    const char *name;
    QList<int> busy;   // periods (1-based) taken by lectures on a Monday
};

struct Building
{
    const char *id;
    const char *name;
    double latitude;
    double longitude;
    QList<Room> rooms;
};

const QList<Building> &buildings()
{
    static const QList<Building> all{
        {"b-1", "信息楼", 39.90152, 116.30622,
         {{"信息楼101", {1, 2, 5, 6}}, {"信息楼204", {3, 4}}, {"信息楼305", {3, 4, 7, 8}}, {"信息楼402", {9, 10}}}},
        {"b-2", "外语楼", 39.90088, 116.30531,
         {{"外语楼108", {1, 2, 3, 4}}, {"外语楼210", {7, 8}}, {"外语楼316", {5, 6, 9, 10}}}},
        {"b-3", "理科楼", 39.90201, 116.30710,
         {{"理科楼112", {9, 10}}, {"理科楼201", {1, 2}}, {"理科楼215", {}}}},
    };
    return all;
}

// Lectures move by a pair of periods each weekday, so the rooms free on Tuesday are not Monday's.
bool isBusy(const Room &room, int period, const QDate &day)
{
    const int shift = day.isValid() ? 2 * (day.dayOfWeek() - 1) : 0;
    for (int taken : room.busy) {
        const int moved = (taken - 1 + shift) % kLastOpenPeriod + 1;
        if (moved == period)
            return true;
    }
    return false;
}

// Every free stretch of the room's day, one per line, "08:00-09:40".
QString freeTimes(const Room &room, const QDate &day)
{
    QStringList lines;
    int start = 0;
    for (int period = 1; period <= kLastOpenPeriod + 1; ++period) {
        const bool free = period <= kLastOpenPeriod && !isBusy(room, period, day);
        if (free && !start)
            start = period;
        if (!free && start) {
            lines << QStringLiteral("%1-%2").arg(QLatin1String(kPeriods[start - 1].begin),
                                                 QLatin1String(kPeriods[period - 2].end));
            start = 0;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

void registerRoomHandlers(DemoSchool &school)
{
    school.add(QStringLiteral("app/common/get_course_time.action"), [](const RecordedRequest &) {
        QJsonArray periods;
        for (int i = 0; i < kPeriodCount; ++i)
            periods.append(QJsonObject{{"teachTimeCode", QString::number(i + 1)},
                                       {"beginTime", QLatin1String(kPeriods[i].begin)},
                                       {"endTime", QLatin1String(kPeriods[i].end)}});
        return FakeReply::envelope(periods);
    });

    school.add(QStringLiteral("app/studyroom/search_study_room.action"), [](const RecordedRequest &request) {
        const int first = request.field(QStringLiteral("beginNum")).toInt();
        const int last = request.field(QStringLiteral("endNum")).toInt();
        const QDate day = QDate::fromString(request.field(QStringLiteral("dateStr")), QStringLiteral("yyyyMMdd"));
        if (first < 1 || last > kPeriodCount)
            return FakeReply::failure(1, QStringLiteral("请选择正确的节次"));
        if (last < first)
            return FakeReply::failure(1, QStringLiteral("结束时间不能早于开始时间"));
        if (last > kLastOpenPeriod)
            return DemoSchool::nothingFound();
        QJsonArray result;
        for (const Building &building : buildings()) {
            QJsonArray rooms;
            for (const Room &room : building.rooms) {
                bool free = true;
                for (int period = first; period <= last && free; ++period)
                    free = !isBusy(room, period, day);
                if (free)
                    rooms.append(QJsonObject{{"classroomName", QString::fromUtf8(room.name)},
                                             {"freeTime", freeTimes(room, day)}});
            }
            if (rooms.isEmpty())
                continue;
            const QString name = QString::fromUtf8(building.name);
            result.append(QJsonObject{{"teachBuildInfo", QJsonObject{{"id", QLatin1String(building.id)},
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
