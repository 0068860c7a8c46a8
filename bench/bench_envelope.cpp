// A 1 MB timetable-like reply read through the envelope into records, beside the bare JSON parse of
// the same bytes. Goal: at most 1.3 times the bare parse.
#include "core/CourseRecords.h"
#include "core/ReplyEnvelope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

// Builds the reply once, because the static is initialised on first use, so both benchmarks and
// every run read the same bytes and building them is never timed. The loop checks `probe`, not
// `lectures`, so it ends only after a re-serialisation that has reached 1 MiB.
QByteArray timetableReply()
{
    static const QByteArray bytes = [] {
        QJsonArray lectures;
        QByteArray probe;
        for (int i = 0; probe.size() < 1024 * 1024; ++i) {
            QJsonObject lecture{
                {"id", QString::number(100000 + i)},
                {"courseId", QString::number(2000 + i % 40)},
                {"courseName", QStringLiteral("高等数学（下）第%1讲").arg(i)},
                {"teacherName", QStringLiteral("王老师")},
                {"teacherPicUrl", QStringLiteral("http://school.example/pic/t%1.jpg").arg(i % 40)},
                {"teacherId", QString::number(300 + i % 40)},
                {"classroomName", QStringLiteral("第三教学楼 A%1").arg(100 + i % 30)},
                {"classroomLatitude", "39.9612"},
                {"classroomLongitude", "116.3581"},
                {"classNumBegin", QString::number(1 + i % 10)},
                {"classNumEnd", QString::number(2 + i % 10)},
                {"teachTime", "20261212"},
                {"classBeginTime", "08:00"},
                {"classEndTime", "09:35"},
                {"signStatus", i % 3},
                {"signAssistantId", ""},
                {"orderNum", QString::number(i)},
                {"evaluateStatus", "0"},
                {"evaluateScore", "4.5"},
            };
            lectures.append(lecture);
            // Serialising the whole array after every lecture would make building quadratic, so it
            // is done every 200th lecture, starting with the first. The array therefore ends at
            // 200k + 1 lectures, for example 201 or 401, and it is at least 1 MiB.
            if (i % 200 == 0)
                probe = QJsonDocument(lectures).toJson(QJsonDocument::Compact);
        }
        // The envelope fields wrap the array, so the final bytes are a little larger than the last
        // probe.
        const QJsonObject reply{{"STATUS", "0"}, {"ERRCODE", "0"}, {"ERRMSG", ""}, {"result", lectures}};
        return QJsonDocument(reply).toJson(QJsonDocument::Compact);
    }();
    return bytes;
}

void BM_BareJsonParse(benchmark::State &state)
{
    const QByteArray bytes = timetableReply();
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document);
    }
    // Reporting bytes lets both benchmarks be read as throughput over the same input, which is
    // what the 1.3 ratio compares.
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_EnvelopeIntoRecords(benchmark::State &state)
{
    const QByteArray bytes = timetableReply();
    for (auto _ : state) {
        const ReplyEnvelope envelope = ReplyEnvelope::parse(bytes);
        const RecordList lectures = envelope.resultList();
        // Counting the records that carry "id" makes every record be visited, and `DoNotOptimize`
        // on the count keeps that walk from being dropped.
        int count = 0;
        for (const ScheduleEntry lecture : lectures)
            count += lecture.contains(QStringLiteral("id"));
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

} // namespace

BENCHMARK(BM_BareJsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnvelopeIntoRecords)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
