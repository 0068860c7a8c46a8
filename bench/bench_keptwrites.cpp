// Writes kept while another program holds both message stores, then landed once it lets go: 240 poll
// replies of 100 messages (24,000 in all), filed as the poll files them (journaled for both stores
// together first). Measured as heap in use: what
// the kept writes hold beside the reference, the replies' messages alone as parsed; and what is left of
// them once they have landed (goal: nothing beyond what the stores' connections hold).
//
// Reads while writes are kept: the conversation list (a tab click, the badge) and one open chat's lines
// of a store that can be read but not written (a read-only folder; here another program holds the write
// lock, which readers pass), over 5,000 kept messages, beside the same read of a store where those
// writes have landed (goal: at most twice the reference). The first read, which shows the kept writes
// over what it reads for the first time, is given apart.
#include "BenchRun.h"
#include "HeapMemory.h"
#include "PairedTiming.h"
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

// Another program's lock on a file, for as long as it lives: exclusive by default, else only the write
// lock, which lets readers through.
struct Lock
{
    explicit Lock(const QString &path, const char *begin = "BEGIN EXCLUSIVE")
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        held = sqlite3_exec(db, begin, nullptr, nullptr, nullptr) == SQLITE_OK;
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
                LocalStore::writeTogether(
                        {{&lines, ChatDB::lines(messages)}, {&conversations, MessageDB::arrived(messages, false)}});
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

constexpr int kReadOverReplies = 50;
constexpr int kShownConversations = 200;

// The conversations the student had before the writes were kept: partners other than the replies'.
void fileEarlierConversations(MessageDB &store)
{
    QList<InboxMessage> earlier;
    for (int i = 0; i < kShownConversations; ++i) {
        InboxMessage message = reply(0).at(i % kPerReply);
        message.set("id", QStringLiteral("e-%1").arg(i));
        message.set("sendUserId", QStringLiteral("f-%1").arg(i));
        earlier.append(message);
    }
    store.write(MessageDB::arrived(earlier, false));
}

// The same reads of two stores that hold the same rows: one with 5,000 messages kept over what it reads,
// the other with those writes landed. range(0): 0 the conversation list, 1 one partner's lines.
void BM_ReadOverKeptWrites(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString keptMessages = dir.filePath(QStringLiteral("kept-message.sqlite"));
    const QString keptLines = dir.filePath(QStringLiteral("kept-chat.sqlite"));
    MessageDB conversations(keptMessages);
    ChatDB lines(keptLines);
    MessageDB landedConversations(dir.filePath(QStringLiteral("landed-message.sqlite")));
    ChatDB landedLines(dir.filePath(QStringLiteral("landed-chat.sqlite")));
    fileEarlierConversations(conversations);
    fileEarlierConversations(landedConversations);
    const Lock messagesLock(keptMessages, "BEGIN IMMEDIATE");
    const Lock linesLock(keptLines, "BEGIN IMMEDIATE");
    if (!messagesLock.held || !linesLock.held)
        return state.SkipWithError("the stores could not be locked");
    for (int number = 0; number < kReadOverReplies; ++number) {
        const QList<InboxMessage> messages = reply(number);
        LocalStore::writeTogether({{&lines, ChatDB::lines(messages)}, {&conversations, MessageDB::arrived(messages, false)}});
        LocalStore::writeTogether(
                {{&landedLines, ChatDB::lines(messages)}, {&landedConversations, MessageDB::arrived(messages, false)}});
    }
    if (lines.keptCount() != kReadOverReplies || conversations.keptCount() != kReadOverReplies)
        return state.SkipWithError("the writes were not kept");
    const QString partner = QStringLiteral("u-7");
    const bool list = state.range(0) == 0;
    // The first read of each is the click that opens the list or the chat: timed on its own.
    QElapsedTimer first;
    first.start();
    qsizetype shown = list ? conversations.queryFriendMessage().size() : lines.queryFriendMessage(partner).size();
    state.counters["first_read_ms"] = double(first.nsecsElapsed()) / 1e6;
    qsizetype expected = 0;
    runPaired(
            state,
            [&] {
                expected = list ? landedConversations.queryFriendMessage().size()
                                : landedLines.queryFriendMessage(partner).size();
            },
            [&] {
                shown = list ? conversations.queryFriendMessage().size() : lines.queryFriendMessage(partner).size();
            });
    if (shown != expected)
        return state.SkipWithError("the kept writes are not shown as they will land");
    state.counters["rows"] = double(shown);
    state.counters["kept_messages"] = kReadOverReplies * kPerReply;
}

} // namespace

BENCHMARK(BM_KeptDuringALockThenLanded)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadOverKeptWrites)->ArgName("chat")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
