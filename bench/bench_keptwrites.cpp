// Writes kept while another program holds both message stores, then landed once it lets go: 240 poll
// replies of 100 messages (24,000 in all), filed as the poll files them. Measured as heap in use: what
// the kept writes hold beside the reference, the replies' messages alone as parsed; and what is left of
// them once they have landed (goal: nothing beyond what the stores' connections hold).
#include "BenchRun.h"
#include "HeapMemory.h"
#include "core/Session.h"
#include "data/messages/ChatDB.h"
#include "data/messages/MessageDB.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kReplies = 240;
constexpr int kPerReply = 100;

QList<InboxMessage> reply(int number)
{
    QList<InboxMessage> messages;
    for (int i = 0; i < kPerReply; ++i) {
        const int n = number * kPerReply + i;
        InboxMessage message;
        message.set("id", QStringLiteral("m-%1").arg(n));
        message.set("sendDate", QStringLiteral("20261213 %1:%2:%3").arg(8 + n / 3600 % 12, 2, 10, QChar(u'0'))
                                    .arg(n / 60 % 60, 2, 10, QChar(u'0')).arg(n % 60, 2, 10, QChar(u'0')));
        message.setValue("msgType", 1);
        message.setValue("contentType", 1);
        message.set("content", QStringLiteral("第%1条消息，下课后在图书馆见面讨论作业").arg(n));
        message.set("sendUserId", QStringLiteral("u-%1").arg(n % 50));
        message.set("sendUserName", QStringLiteral("同学%1").arg(n % 50));
        message.set("sendUserPic", QStringLiteral("http://pics.example/u-%1.png").arg(n % 50));
        message.set("receiveId", QStringLiteral("30"));
        messages.append(message);
    }
    return messages;
}

// Another program's exclusive lock on a file, for as long as it lives.
struct Lock
{
    explicit Lock(const QString &path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        held = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Lock()
    {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    sqlite3 *db = nullptr;
    bool held = false;
};

void BM_KeptDuringALockThenLanded(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        MessageDB conversations(dir.filePath(QStringLiteral("message.sqlite")));
        ChatDB lines(dir.filePath(QStringLiteral("chat.sqlite")));
        const double start = heapKilobytes();
        {
            QJsonArray parsed;
            for (int number = 0; number < kReplies; ++number) {
                for (const InboxMessage &message : reply(number))
                    parsed.append(message.toJson());
            }
            state.counters["reference_kb"] = heapKilobytes() - start;
        }
        const double before = heapKilobytes();
        {
            auto messagesLock = std::make_unique<Lock>(dir.filePath(QStringLiteral("message.sqlite")));
            auto linesLock = std::make_unique<Lock>(dir.filePath(QStringLiteral("chat.sqlite")));
            if (!messagesLock->held || !linesLock->held) {
                state.SkipWithError("the stores could not be locked");
                return;
            }
            QElapsedTimer filing;
            filing.start();
            for (int number = 0; number < kReplies; ++number) {
                const QList<InboxMessage> messages = reply(number);
                lines.write(ChatDB::lines(messages));
                conversations.write(MessageDB::arrived(messages, false));
            }
            state.counters["file_while_locked_ms"] = double(filing.nsecsElapsed()) / 1e6;
            state.counters["kept_kb"] = heapKilobytes() - before;
        }
        QElapsedTimer landing;
        landing.start();
        if (!lines.retryKept() || !conversations.retryKept()) {
            state.SkipWithError("the kept writes did not land");
            return;
        }
        state.counters["land_ms"] = double(landing.nsecsElapsed()) / 1e6;
        state.counters["after_landing_kb"] = heapKilobytes() - before;
        state.counters["lines"] = double(lines.queryFriendMessage(QStringLiteral("u-7")).size());
    }
}

} // namespace

BENCHMARK(BM_KeptDuringALockThenLanded)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // Every kept write is logged at each attempt; every line read back too.
    QLoggingCategory::setFilterRules(QStringLiteral("kelvaro.db.warning=false\nkelvaro.db.debug=false"));
    Record user;
    user.set(QStringLiteral("id"), QStringLiteral("30"));
    Session::setUserInfo(user);
    return runBenchmarks(argc, argv);
}
