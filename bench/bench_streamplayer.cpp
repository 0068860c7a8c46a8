// The stream player measured beside the bare ffmpeg command, in one run:
//  - a 720p clip decoded flat out with the player's conversions, beside `ffmpeg -threads N -i clip
//    -f null -` with the same N: CPU at most 1.3 times;
//  - the A/V gap of one player with the null sink (p99 at most 0.1 s) and the gap between the two
//    players of a type "4" lesson after a joint seek (at most 0.15 s) over --playback_seconds;
//  - a paused seek to a shown frame over local HTTP, beside `ffmpeg -ss` decoding one frame there:
//    p95 at most 300 ms;
//  - the resident memory of two players at the end beside its value after a tenth of the run
//    (at least a minute on a full run): flat within 5 %.
// Clips are made in the working directory with the ffmpeg command when missing.
#include "platform/AudioOutput.h"
#include "platform/FfmpegLibrary.h"
#include "platform/VideoFrameView.h"
#include "views/playback/MovieDecoder.h"
#include "views/playback/QVPlaybackCourseVideoViewController.h"
#include "views/playback/QVPlaybackCoursewareViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Length in seconds of the real-time playback run. main sets it from --playback_seconds, never
// below 5, and it also sets the clip length (plus 15 s) and the point of the early memory sample.
int g_playbackSeconds = 600;

// Returns the clip's path in the working directory and reuses any file already there, so only the
// first run pays for encoding; the default playback run asks for "bench-360p-615s.mp4".
QString makeClip(const QString &name, const QString &size, int seconds)
{
    const QString path = QStringLiteral("bench-%1-%2s.mp4").arg(name).arg(seconds);
    if (QFile::exists(path))
        return path;
    QProcess ffmpeg;
    // A synthetic test picture and a 440 Hz tone, as H.264 with a keyframe every 50 frames (two
    // seconds at 25 fps) and AAC; +faststart puts the index at the front, so an HTTP reader can
    // start without fetching the file's end.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-y", "-loglevel", "error", "-f", "lavfi", "-i",
                  QStringLiteral("testsrc2=size=%1:rate=25:duration=%2").arg(size).arg(seconds), "-f", "lavfi",
                  "-i", QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), "-c:v", "libx264", "-preset",
                  "veryfast", "-g", "50", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", "-movflags",
                  "+faststart", path});
    // Waits without a time limit; the exit status is not checked, and the path is returned either
    // way.
    ffmpeg.waitForFinished(-1);
    return path;
}

// User plus system CPU seconds for this process (RUSAGE_SELF) or for its ended, waited-for
// children (RUSAGE_CHILDREN); the microseconds are summed before dividing, so 1 s 600000 us plus 0
// s 500000 us gives 2.1 s.
double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * (values.size() - 1) + 0.5))];
}

// The VmRSS line of /proc/self/status is in kB, so dividing by 1024 gives megabytes; returns 0
// when no such line can be read.
double rssMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Runs a local event loop rather than sleeping, so the players' timers, decoding signals and the
// sampler keep working while the benchmark waits.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A small HTTP file server with Range, as a video server answers.
class RangeServer : public QTcpServer
{
public:
    // Holds the whole file in memory and listens on loopback on a port the system picks. Each
    // accepted socket is served on every readyRead and deleted once it disconnects.
    explicit RangeServer(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        m_bytes = file.readAll();
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    // The path is fixed; serve ignores the requested path and always sends the one file.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/clip.mp4").arg(serverPort()); }

private:
    // Collects bytes per socket until a blank line ends the request head, then answers and removes
    // that head, so a following request on the same connection starts clean.
    void serve(QTcpSocket *socket)
    {
        QByteArray &pending = m_pending[socket];
        pending += socket->readAll();
        const int end = pending.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = pending.left(end);
        pending.remove(0, end + 4);
        // Without a Range line these bounds cover the whole file for a 200 reply.
        qint64 first = 0, last = m_bytes.size() - 1;
        bool ranged = false;
        for (const QByteArray &line : head.split('\n')) {
            // "bytes=500-" keeps last at the file's end; "bytes=500-999" gives 500 to 999, clamped
            // to the last byte of the file.
            if (line.toLower().startsWith("range: bytes=")) {
                const QByteArray byteRange = line.mid(13).trimmed();
                const int dash = byteRange.indexOf('-');
                first = byteRange.left(dash).toLongLong();
                if (dash + 1 < byteRange.size())
                    last = std::min(last, byteRange.mid(dash + 1).toLongLong());
                ranged = true;
            }
        }
        QByteArray reply = ranged ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
        reply += "Content-Type: video/mp4\r\nAccept-Ranges: bytes\r\nContent-Length: "
                 + QByteArray::number(last - first + 1) + "\r\n";
        if (ranged)
            reply += "Content-Range: bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/'
                     + QByteArray::number(m_bytes.size()) + "\r\n";
        // Head and body go out in one write.
        socket->write(reply + "\r\n" + m_bytes.mid(first, last - first + 1));
    }

    QByteArray m_bytes;
    // Unfinished request bytes for each socket, kept across readyRead calls.
    QHash<QTcpSocket *, QByteArray> m_pending;
};

// Creates the player through its factory and waits in a local loop for opened unless a decoder
// already exists. Connecting before the check means an opened signal arriving afterwards is not
// missed, so the returned player is ready to play or seek.
template <typename Player>
Player *openPlayer(const QString &path, bool audio)
{
    auto *player = Player::movieViewControllerWithContentPath(path, {}, audio);
    player->resize(320, 262);
    QEventLoop loop;
    QObject::connect(player, &StreamPlayer::opened, &loop, &QEventLoop::quit);
    if (!player->hasDecoder())
        loop.exec();
    return player;
}

// --- decoding flat out ---------------------------------------------------------------------------

void BM_PlayerDecode720p(benchmark::State &state)
{
    const QString clip = makeClip(QStringLiteral("720p"), QStringLiteral("1280x720"), 20);
    const int threads = int(state.range(0));
    // Summed over the iterations and divided by their count into cpu_s, the figure set against
    // ffmpeg's.
    double cpu = 0;
    for (auto _ : state) {
        const double before = cpuSeconds(RUSAGE_SELF);
        MovieDecoder decoder(nullptr);
        decoder.setThreadCount(threads);
        QString error;
        decoder.open(clip, true, &error);
        // The first toImage call creates the scaling context, every later frame reuses it, and it
        // is freed once after the clip.
        SwsContext *sws = nullptr;
        // Decodes about a second of the clip per call until end of file and converts each video
        // frame to a 320x180 image.
        while (!decoder.isEOF()) {
            DecodedFrames frames = decoder.decodeFrames(1.0);
            for (const VideoFrame &frame : frames.video)
                benchmark::DoNotOptimize(VideoFrameView::toImage(frame.frame.get(), QSize(320, 180), &sws));
        }
        if (sws)
            FfmpegLibrary::api().sws_freeContext(sws);
        cpu += cpuSeconds(RUSAGE_SELF) - before;
    }
    state.counters["cpu_s"] = cpu / double(state.iterations());
}

void BM_FfmpegDecode720p(benchmark::State &state)
{
    const QString clip = makeClip(QStringLiteral("720p"), QStringLiteral("1280x720"), 20);
    double cpu = 0;
    for (auto _ : state) {
        // RUSAGE_CHILDREN counts only children that have ended and been waited for, so the
        // difference after waitForFinished is this ffmpeg's CPU alone.
        const double before = cpuSeconds(RUSAGE_CHILDREN);
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-threads", QString::number(state.range(0)), "-i",
                                                clip, "-f", "null", "-"});
        ffmpeg.waitForFinished(-1);
        cpu += cpuSeconds(RUSAGE_CHILDREN) - before;
    }
    state.counters["cpu_s"] = cpu / double(state.iterations());
}

// --- A/V gap, the two players together, memory -------------------------------------------------

void BM_PlaybackGapsAndMemory(benchmark::State &state)
{
    // Playback reaches at most 3 + 1.5 + g_playbackSeconds seconds of the clip, so 15 s of spare
    // length keeps it from hitting the end while samples are taken.
    const QString clip = makeClip(QStringLiteral("360p"), QStringLiteral("640x360"), g_playbackSeconds + 15);
    for (auto _ : state) {
        // Only the classroom player gets audio; the courseware player is video only.
        auto *classroom = openPlayer<QVPlaybackCourseVideoViewController>(clip, true);
        auto *courseware = openPlayer<QVPlaybackCoursewareViewController>(clip, false);
        courseware->shareClockWith(classroom);   // as the playback screen pairs them
        classroom->play();
        courseware->play();
        runFor(1000);
        // The joint seek; the 1.5 s wait lets both players settle before sampling starts.
        classroom->setMoviePosition(3.0);
        courseware->setMoviePosition(3.0);
        runFor(1500);
        std::vector<double> avGaps, playerGaps;
        double rssEarly = 0;
        QElapsedTimer clock;
        clock.start();
        // A tenth of the run but at least a minute, capped at half the run by the check below: 600
        // s gives 60 s, and --playback_seconds=20 gives min(60000, 10000) = 10 s.
        const qint64 earlyMs = std::max<qint64>(60000, g_playbackSeconds * 100LL);
        QTimer sampler;
        // Every 50 ms: the A/V gap, taken only while the classroom player plays, the gap between
        // the two players, and the early memory sample, taken once.
        QObject::connect(&sampler, &QTimer::timeout, &sampler, [&] {
            if (classroom->isPlaying())
                avGaps.push_back(std::abs(classroom->moviePosition() - classroom->audioPosition()));
            playerGaps.push_back(std::abs(classroom->moviePosition() - courseware->moviePosition()));
            if (rssEarly == 0 && clock.elapsed() >= std::min<qint64>(earlyMs, g_playbackSeconds * 1000LL / 2))
                rssEarly = rssMegabytes();
        });
        sampler.start(50);
        runFor(g_playbackSeconds * 1000);
        const double rssLate = rssMegabytes();
        state.counters["av_gap_p99_s"] = percentile(avGaps, 0.99);
        state.counters["players_gap_max_s"] = percentile(playerGaps, 1.0);
        state.counters["rss_early_mb"] = rssEarly;
        // 0 when no early sample was taken.
        state.counters["rss_ratio"] = rssEarly > 0 ? rssLate / rssEarly : 0;
        delete classroom;
        delete courseware;
    }
}

// --- paused seek over local HTTP -----------------------------------------------------------------

const double kSeekTargets[] = {4.2, 17.3, 9.9, 25.1, 1.5, 12.7, 21.0, 6.6, 28.0, 14.4};

void BM_PlayerPausedSeekHttp(benchmark::State &state)
{
    // Served over loopback, so every seek reads the clip through HTTP Range requests.
    RangeServer server(makeClip(QStringLiteral("360p"), QStringLiteral("640x360"), 30));
    auto *player = openPlayer<QVPlaybackCourseVideoViewController>(server.url(), false);
    std::vector<double> latencies;
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        // A seek ends at the first positionReported after setMoviePosition; the connection is
        // removed afterwards so a later report cannot quit a finished loop.
        auto connection = QObject::connect(player, &StreamPlayer::positionReported, &loop, &QEventLoop::quit);
        // The ten targets jump back and forth over the 30 s clip, so consecutive seeks do not land
        // near each other.
        player->setMoviePosition(kSeekTargets[i++ % 10]);
        loop.exec();
        QObject::disconnect(connection);
        // The 0.1 s the player waits for a following seek belongs to the player's design, not the work.
        latencies.push_back(clock.elapsed() / 1000.0);
    }
    state.counters["p95_s"] = percentile(latencies, 0.95);
    delete player;
}

void BM_FfmpegSeekOneFrameHttp(benchmark::State &state)
{
    RangeServer server(makeClip(QStringLiteral("360p"), QStringLiteral("640x360"), 30));
    std::vector<double> latencies;
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QProcess ffmpeg;
        // With -ss before -i, ffmpeg seeks the input and decodes one frame, at the same targets in
        // the same order as the player.
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-ss", QString::number(kSeekTargets[i++ % 10]), "-i",
                                                server.url(), "-frames:v", "1", "-f", "null", "-"});
        QEventLoop loop;
        // Waits in an event loop rather than waitForFinished, because the server lives in this
        // thread and must keep answering ffmpeg's requests.
        QObject::connect(&ffmpeg, &QProcess::finished, &loop, &QEventLoop::quit);
        loop.exec();
        latencies.push_back(clock.elapsed() / 1000.0);
    }
    state.counters["p95_s"] = percentile(latencies, 0.95);
}

} // namespace

// Thread counts 1 and 4 on both sides, so each player figure has an ffmpeg figure with the same N.
BENCHMARK(BM_PlayerDecode720p)->Arg(1)->Arg(4)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FfmpegDecode720p)->Arg(1)->Arg(4)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlayerPausedSeekHttp)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FfmpegSeekOneFrameHttp)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
// One iteration, since it takes g_playbackSeconds of real time.
BENCHMARK(BM_PlaybackGapsAndMemory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char **argv)
{
    // --playback_seconds=N shortens the real-time run (default: 10 minutes).
    std::vector<char *> args;
    // Removes --playback_seconds before Qt and the benchmark library see the arguments; "=2"
    // becomes 5.
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--playback_seconds=", 19) == 0)
            g_playbackSeconds = std::max(5, std::atoi(argv[i] + 19));
        else
            args.push_back(argv[i]);
    }
    // QApplication and benchmark::Initialize may both remove their own options from the same array
    // and count.
    int count = int(args.size());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(count, args.data());
    // Set before any benchmark runs, so every player opened later uses the null sink.
    AudioOutput::useNullSink();
    // BM_PlaybackGapsAndMemory opens its players on a local clip path, not a URL.
    StreamPlayer::setAllowLocalFiles(true);
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
