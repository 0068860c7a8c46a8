// The message stores beside SQLite doing the same work without them; goal at most 1.5 times each.
// - Inserts: 10k and 100k chat lines in one batch, beside the sqlite3 program running the same
//   INSERTs (same values, one transaction) from a script, each side on a fresh file.
// - Queries: one partner's 1,000 lines among 100k, and the list of 1,000 conversations, beside the
//   sqlite3 program running the same SELECT on the same file.
// - A poll reply of 100 messages from 50 partners filed by the message poll and answered by the shell
//   (the badge flags), beside the bare parse and the same statements through the C API, prepared
//   once, one transaction per file, with what any filing into two files that a kill must not split
//   pays: the reply written and synced before either file is tried, a mark of it in each file's
//   transaction, so that a replay files it once, and the written reply dropped once both landed.
#include "BenchRun.h"
#include "app/MessageArrivals.h"
#include "core/Session.h"
#include "data/messages/ChatDB.h"
#include "data/messages/MessageDB.h"
#include "data/messages/MessageRequest.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "PairedTiming.h"

namespace {

// The user id that the stores' rows, the reference SQL and the bare filing all key on. `main` sets
// the session to the same id.
const QString kMe = QStringLiteral("30");

// The tables as the stores create them.
const char kChatCreate[] = "CREATE TABLE IF NOT EXISTS chat (id TEXT, sendDate TEXT, msgType INTEGER, "
                           "contentType INTEGER, content TEXT, sendUserId TEXT, sendUserName TEXT, sendUserPic TEXT, "
                           "userId TEXT, marking INTEGER, groupId TEXT, groupName TEXT, groupPicUrl TEXT, "
                           "isIssueGroup TEXT)";
const char kMessageCreate[] = "CREATE TABLE IF NOT EXISTS message (id TEXT, sendId TEXT, sendName TEXT, sendPic TEXT, "
                              "unReadCount TEXT, newMessage TEXT, sendDate TEXT, userId TEXT, friendId TEXT, "
                              "msgContentType TEXT, friendName TEXT, msgType INTEGER)";
// The columns the reference SELECT reads. `isIssueGroup` is not among them.
const char kChatColumns[] = "id, sendDate, msgType, contentType, content, sendUserId, sendUserName, sendUserPic, "
                            "userId, marking, groupId, groupName, groupPicUrl";
const char kMessageColumns[] = "id, sendId, sendName, sendPic, unReadCount, newMessage, sendDate, userId, "
                               "friendId, msgContentType, friendName, msgType";

// The static directory lives until the process exits. Every script and database of this file sits
// under it.
QString folder()
{
    static QTemporaryDir dir;
    return dir.path();
}

// Line i of a history with the given number of partners: every partner's lines alternate between
// theirs and the user's, a tenth of them pictures.
InboxMessage chatLine(int i, int partners, const QString &partnerPrefix = QStringLiteral("u-"))
{
    // Worked example with 100 partners: i = 107 goes to partner "u-7". Since (107 / 100) % 2 is 1,
    // it is the user's line, and since 107 % 10 is 7, it is not a picture. Dates rise by one
    // second per index, so ordering by `sendDate` keeps the index order.
    static const QDateTime start(QDate(2026, 12, 1), QTime(8, 0));
    const int number = i % partners;
    const QString partner = partnerPrefix + QString::number(number);
    const bool fromPartner = (i / partners) % 2 == 0;
    const bool picture = i % 10 == 9;
    const QString content = picture ? QStringLiteral("http://school.example/files/chat/p%1.png").arg(i)
                                    : QStringLiteral("下课一起去图书馆吗[微笑]第%1条，记得带上笔记[大笑]").arg(i);
    return InboxMessage(Record(QJsonObject{
        {"id", QString::number(1000000 + i)},
        {"sendDate", start.addSecs(i).toString(QStringLiteral("yyyyMMdd HH:mm:ss"))},
        {"msgType", 1},
        {"contentType", picture ? 2 : 1},
        {"content", content},
        {"sendUserId", fromPartner ? partner : kMe},
        {"sendUserName", fromPartner ? QStringLiteral("同学%1").arg(number) : QStringLiteral("张明")},
        {"sendUserPic", QStringLiteral("http://school.example/files/people/%1.png").arg(fromPartner ? partner : kMe)},
        {"receiveId", fromPartner ? kMe : partner},
    }));
}

// Reserving the full count up front avoids regrowing the list while 100k lines are built.
QList<InboxMessage> chatLines(int count, int partners)
{
    QList<InboxMessage> lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(chatLine(i, partners));
    return lines;
}

// Doubles each single quote and wraps the value in quotes, for example it's becomes 'it''s', so
// any content can be written into the script as a literal.
QByteArray sqlText(const QString &value)
{
    QString quoted = value;
    quoted.replace(u'\'', QStringLiteral("''"));
    return '\'' + quoted.toUtf8() + '\'';
}

// The INSERT that ChatDB::insert binds, with the values written in.
QByteArray insertStatement(const InboxMessage &m)
{
    // `receiveId` fills `userId`. `marking` is 1 and the group fields are empty, the same
    // constants that `BareFiling`'s prepared insert uses.
    return "INSERT INTO chat (id, sendDate, msgType, contentType, content, sendUserId, sendUserName, "
           "sendUserPic, userId, marking, groupId, groupName, groupPicUrl, isIssueGroup) VALUES ("
            + sqlText(m.id()) + ", " + sqlText(m.sendDate()) + ", " + QByteArray::number(m.msgType()) + ", "
            + QByteArray::number(m.contentType()) + ", " + sqlText(m.content()) + ", " + sqlText(m.sendUserId())
            + ", " + sqlText(m.sendUserName()) + ", " + sqlText(m.sendUserPic()) + ", " + sqlText(m.receiveId())
            + ", 1, '', '', '', '');\n";
}

QString writeScript(const QString &name, const QByteArray &text)
{
    const QString path = folder() + u'/' + name;
    QFile file(path);
    // Aborts rather than letting sqlite3 time a partial script.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The sqlite3 program on the database, reading the script, its output dropped.
bool runSqlite3(const QString &database, const QString &script)
{
    QProcess process;
    process.setStandardInputFile(script);
    process.setStandardOutputFile(QProcess::nullDevice());
    // The script is fed on stdin and the output is discarded. `-bail` stops at the first error, so
    // any failing statement gives a nonzero exit code, which the next line turns into false.
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), database});
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool hasSqlite3()
{
    // Looked up once per process. Each sqlite3 benchmark skips when the program is missing.
    static const bool found = !QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty();
    return found;
}

void removeDatabase(const QString &path)
{
    QFile::remove(path);
    // The journal is removed too, so a new file never meets a journal left beside an earlier one.
    QFile::remove(path + QStringLiteral("-journal"));
}

void BM_InsertChatLines(benchmark::State &state)
{
    if (!hasSqlite3())
        return state.SkipWithError("the sqlite3 program is not installed");
    // 10,000 or 100,000 lines, one argument per registration.
    const int count = int(state.range(0));
    const QList<InboxMessage> lines = chatLines(count, 100);
    // The create statement, then all the inserts between `BEGIN` and `COMMIT`: a single
    // transaction, as on the store's side.
    QByteArray text = QByteArray(kChatCreate) + ";\nBEGIN;\n";
    for (const InboxMessage &line : lines)
        text += insertStatement(line);
    text += "COMMIT;\n";
    const QString script = writeScript(QStringLiteral("insert-%1.sql").arg(count), text);
    const QString referencePath = folder() + QStringLiteral("/insert-reference.sqlite");
    const QString oursPath = folder() + QStringLiteral("/insert-ours.sqlite");

    bool failed = false;
    runPairedPrepared(
            state,
            [&] {
                // Both files are removed before each pair, so each side always creates its
                // database from nothing.
                removeDatabase(referencePath);
                removeDatabase(oursPath);
            },
            [&] { failed |= !runSqlite3(referencePath, script); },
            [&] {
                // The store is opened inside the timed step, so creating the file is charged to it
                // just as it is charged to the sqlite3 program.
                ChatDB store(oursPath);
                // Held over all the inserts, the counterpart of the script's `BEGIN`/`COMMIT`.
                const LocalStore::Batch batch(store);
                for (const InboxMessage &line : lines)
                    store.insert(line);
            });
    if (failed)
        state.SkipWithError("the sqlite3 program failed");
    state.SetItemsProcessed(state.iterations() * count);
}

// Start-up, opening the file and reading its schema: what a run of the sqlite3 program costs before
// its first statement.
double sqlite3StartupUs(const QString &database)
{
    const QString script = writeScript(QStringLiteral("startup.sql"), "SELECT 1;\n");
    constexpr int kRuns = 5;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRuns; ++i)
        runSqlite3(database, script);
    // Nanoseconds are turned into microseconds and averaged over the five runs.
    return double(timer.nsecsElapsed()) / 1000.0 / kRuns;
}

// The reference runs the query `repeats` times in one sqlite3 program and ours as many times, so the
// program's start-up is spread over the queries instead of being charged to each: the per-query
// figures compare. What is left of it in the reference is reported as startup_share (its start-up over
// a run's time): the true ratio is at most ratio / (1 - startup_share).
template<typename Ours>
void runQueryPaired(benchmark::State &state, const QString &database, const QByteArray &select, int repeats,
                    Ours &&ours)
{
    QByteArray text;
    // All repeats go into one script, so the program starts once per timed reference run.
    for (int i = 0; i < repeats; ++i)
        text += select + ";\n";
    const QString script = writeScript(QStringLiteral("query.sql"), text);
    bool failed = false;
    runPaired(state, [&] { failed |= !runSqlite3(database, script); },
              [&] {
                  for (int i = 0; i < repeats; ++i)
                      ours();
              });
    if (failed)
        return state.SkipWithError("the sqlite3 program failed");
    // Measured after the pair, on the same database file, so it counts the same open and schema
    // read.
    const double startup = sqlite3StartupUs(database);
    state.counters["repeats"] = repeats;
    state.counters["sqlite3_startup_us"] = startup;
    // Worked example: a start-up of 3,000 us against a reference run of 30,000 us gives a share of
    // 0.1. A measured ratio of 1.2 then bounds the true ratio at 1.2 / 0.9, about 1.33.
    state.counters["startup_share"] = startup / state.counters["reference_us"].value;
}

constexpr int kHistoryLines = 100000;
// 100,000 lines over 100 partners gives each partner 1,000 lines, the count `BM_QueryOnePartner`
// checks.
constexpr int kHistoryPartners = 100;

ChatDB &history()
{
    // Built once, in one batch, on a freshly removed file. The store is never deleted, so its
    // connection stays open for the process.
    static ChatDB *store = [] {
        const QString path = folder() + QStringLiteral("/history-chat.sqlite");
        removeDatabase(path);
        auto *made = new ChatDB(path);
        const LocalStore::Batch batch(*made);
        for (const InboxMessage &line : chatLines(kHistoryLines, kHistoryPartners))
            made->insert(line);
        return made;
    }();
    return *store;
}

void BM_QueryOnePartner(benchmark::State &state)
{
    if (!hasSqlite3())
        return state.SkipWithError("the sqlite3 program is not installed");
    ChatDB &store = history();
    const QString partner = QStringLiteral("u-7");
    // A wrong history would make the comparison meaningless, so the benchmark skips unless the
    // partner has exactly its 1,000 lines.
    if (store.queryFriendMessage(partner).size() != kHistoryLines / kHistoryPartners)
        return state.SkipWithError("the history does not hold the partner's lines");
    const QByteArray select = "SELECT " + QByteArray(kChatColumns) + " FROM chat WHERE msgType = 1 AND "
            "((sendUserId = " + sqlText(partner) + " AND userId = " + sqlText(kMe) + ") OR (sendUserId = "
            + sqlText(kMe) + " AND userId = " + sqlText(partner) + ")) ORDER BY sendDate, rowid";
    runQueryPaired(state, folder() + QStringLiteral("/history-chat.sqlite"), select, 20,
                   [&] { benchmark::DoNotOptimize(store.queryFriendMessage(partner)); });
}

constexpr int kConversations = 1000;

MessageDB &conversations()
{
    // Built once on a freshly removed file and kept open for the process, like `history()`.
    static MessageDB *store = [] {
        const QString path = folder() + QStringLiteral("/list-message.sqlite");
        removeDatabase(path);
        auto *made = new MessageDB(path);
        const LocalStore::Batch batch(*made);
        for (int i = 0; i < kConversations; ++i) {
            // 7919 shares no factor with 100000, so the 1,000 indices are distinct; i = 13 gives
            // 102947 % 100000 = 2947. Each index is below the partner count, so every line is from
            // partner "f-<index>". Dates are scattered against insertion order.
            const InboxMessage line = chatLine(i * 7919 % 100000, 100000, QStringLiteral("f-"));
            ConversationRow row;
            row.set(QStringLiteral("id"), line.id());
            row.set(QStringLiteral("sendId"), line.sendUserId());
            row.set(QStringLiteral("sendName"), line.sendUserName());
            row.set(QStringLiteral("sendPic"), line.sendUserPic());
            row.set(QStringLiteral("unReadCount"), QString::number(i % 4));
            row.set(QStringLiteral("newMessage"), line.content());
            row.set(QStringLiteral("sendDate"), line.sendDate());
            // Every 50th row is type 2 and the rest are type 1. The list query's `IN` covers both,
            // so all 1,000 rows are listed, which the count check relies on.
            row.set(QStringLiteral("msgType"), i % 50 == 0 ? 2 : 1);
            row.set(QStringLiteral("contentType"), QString::number(line.contentType()));
            row.set(QStringLiteral("friendId"), QStringLiteral("f-%1").arg(i));
            row.set(QStringLiteral("friendName"), QStringLiteral("同学%1").arg(i));
            made->insert(row);
        }
        return made;
    }();
    return *store;
}

void BM_QueryConversationList(benchmark::State &state)
{
    if (!hasSqlite3())
        return state.SkipWithError("the sqlite3 program is not installed");
    MessageDB &store = conversations();
    // A store with a different row count would time a different list, so the benchmark skips
    // instead.
    if (store.queryFriendMessage().size() != kConversations)
        return state.SkipWithError("the store does not hold the conversations");
    const QByteArray select = "SELECT " + QByteArray(kMessageColumns) + " FROM message WHERE msgType IN "
            "(1, 2, 3, 4, -2) AND userId = " + sqlText(kMe) + " ORDER BY sendDate DESC, rowid";
    // 100 repeats spread the sqlite3 program's start-up over the short list query.
    runQueryPaired(state, folder() + QStringLiteral("/list-message.sqlite"), select, 100,
                   [&] { benchmark::DoNotOptimize(store.queryFriendMessage()); });
}

// One poll reply: 100 messages, two from each of 50 classmates.
QByteArray pollReply()
{
    QJsonArray result;
    for (int i = 0; i < 100; ++i)
        result.append(chatLine(i * 2, 50, QStringLiteral("p-")).toJson());
    return QJsonDocument(QJsonObject{{"STATUS", "0"}, {"result", result}}).toJson(QJsonDocument::Compact);
}

// The poll's filing without the stores: parse, then the statements they run, each prepared once.
class BareFiling
{
public:
    // Opens both files fresh and prepares every statement once, so each reply costs only steps and
    // bindings.
    BareFiling()
    {
        m_chat = openDatabase(QStringLiteral("/bare-chat.sqlite"), kChatCreate);
        m_message = openDatabase(QStringLiteral("/bare-message.sqlite"), kMessageCreate);
        // Even `BEGIN` and `COMMIT` are prepared, so a transaction costs a step, not a parse.
        m_chatBegin = prepare(m_chat, "BEGIN");
        m_chatCommit = prepare(m_chat, "COMMIT");
        m_chatInsert = prepare(m_chat, "INSERT INTO chat (id, sendDate, msgType, contentType, content, sendUserId, "
                                       "sendUserName, sendUserPic, userId, marking, groupId, groupName, groupPicUrl, "
                                       "isIssueGroup) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, '')");
        m_messageBegin = prepare(m_message, "BEGIN");
        m_messageCommit = prepare(m_message, "COMMIT");
        m_find = prepare(m_message, "SELECT id, sendId, sendName, sendPic, unReadCount, newMessage, sendDate, userId, "
                                    "friendId, msgContentType, friendName, msgType FROM message WHERE msgType IN "
                                    "(?, -2, 3, 2, -3) AND userId = ? AND friendId = ? ORDER BY rowid LIMIT 1");
        m_update = prepare(m_message, "UPDATE message SET msgType = ?, unReadCount = ?, newMessage = ?, sendDate = ?, "
                                      "sendId = ?, sendName = ?, sendPic = ?, msgContentType = ?, friendName = ? "
                                      "WHERE friendId = ? AND userId = ?");
        m_insert = prepare(m_message, "INSERT INTO message (id, sendId, sendName, sendPic, unReadCount, newMessage, "
                                      "sendDate, userId, friendId, msgContentType, friendName, msgType) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        m_chatLanded = prepareLanded(m_chat);
        m_messageLanded = prepareLanded(m_message);
        const QByteArray journal = QFile::encodeName(folder() + QStringLiteral("/bare-together.kept"));
        // `O_TRUNC` starts the reply file empty, and `O_APPEND` makes every write land at its end,
        // even after the truncation in `file`.
        m_journal = ::open(journal.constData(), O_RDWR | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
        if (m_journal < 0)
            qFatal("cannot open %s", journal.constData());
    }

    ~BareFiling() { ::close(m_journal); }

    void file(const QByteArray &bytes)
    {
        // If the bytes are not a JSON object with a "result" array, the result is empty and only
        // the kept reply and the two marks are written.
        const QJsonArray result = QJsonDocument::fromJson(bytes).object().value(QLatin1String("result")).toArray();
        const QByteArray line = bytes + '\n';
        // The reply is written and synced before either transaction starts, so a kill at any later
        // point leaves it on disk to be filed again.
        if (::write(m_journal, line.constData(), size_t(line.size())) != line.size() || ::fdatasync(m_journal) != 0)
            qFatal("cannot keep the reply");
        // Marks run "1", "2", ... per reply. Each is inserted in both files' transactions, so a
        // file holding the mark already holds the reply. A repeated mark fails the primary key,
        // and `run` aborts.
        const QString mark = QString::number(++m_replies);
        run(m_chatBegin);
        bindText(m_chatLanded, 1, mark);
        run(m_chatLanded);
        for (const QJsonValue &element : result) {
            const QJsonObject m = element.toObject();
            bindText(m_chatInsert, 1, m.value(QLatin1String("id")).toString());
            bindText(m_chatInsert, 2, m.value(QLatin1String("sendDate")).toString());
            sqlite3_bind_int64(m_chatInsert, 3, m.value(QLatin1String("msgType")).toInteger());
            sqlite3_bind_int64(m_chatInsert, 4, m.value(QLatin1String("contentType")).toInteger());
            bindText(m_chatInsert, 5, m.value(QLatin1String("content")).toString());
            bindText(m_chatInsert, 6, m.value(QLatin1String("sendUserId")).toString());
            bindText(m_chatInsert, 7, m.value(QLatin1String("sendUserName")).toString());
            bindText(m_chatInsert, 8, m.value(QLatin1String("sendUserPic")).toString());
            bindText(m_chatInsert, 9, m.value(QLatin1String("receiveId")).toString());
            // The three group columns are empty literals, so `SQLITE_STATIC` needs no copy.
            for (int column = 10; column <= 12; ++column)
                sqlite3_bind_text(m_chatInsert, column, "", 0, SQLITE_STATIC);
            run(m_chatInsert);
        }
        run(m_chatCommit);

        run(m_messageBegin);
        bindText(m_messageLanded, 1, mark);
        run(m_messageLanded);
        // Walks from the last element to the first. For a partner with several messages, the
        // element nearest the start is updated last, so its content and date are what the row
        // keeps.
        for (auto it = result.end(); it != result.begin();) {
            const QJsonObject m = (*--it).toObject();
            const qint64 kind = m.value(QLatin1String("msgType")).toInteger();
            // Types 5 and 6 are filed as chat lines above but never touch the conversation table.
            if (kind == 5 || kind == 6)
                continue;
            const QString partner = m.value(QLatin1String("sendUserId")).toString();
            sqlite3_bind_int64(m_find, 1, kind);
            bindText(m_find, 2, kMe);
            bindText(m_find, 3, partner);
            const bool found = sqlite3_step(m_find) == SQLITE_ROW;
            // Column 4 is `unReadCount`. An existing row holding 2 becomes 3, and a new row starts
            // at 1. The reset releases the read before the update runs on the same connection.
            const qint64 unread = found ? sqlite3_column_int64(m_find, 4) + 1 : 1;
            sqlite3_reset(m_find);
            const QString contentType = QString::number(m.value(QLatin1String("contentType")).toInteger());
            const QString name = m.value(QLatin1String("sendUserName")).toString();
            const QString content = m.value(QLatin1String("content")).toString();
            const QString date = m.value(QLatin1String("sendDate")).toString();
            const QString picture = m.value(QLatin1String("sendUserPic")).toString();
            if (found) {
                sqlite3_bind_int64(m_update, 1, kind);
                bindText(m_update, 2, QString::number(unread));
                bindText(m_update, 3, content);
                bindText(m_update, 4, date);
                bindText(m_update, 5, partner);
                bindText(m_update, 6, name);
                bindText(m_update, 7, picture);
                bindText(m_update, 8, contentType);
                // The name is bound twice: once as `sendName` and once as `friendName`.
                bindText(m_update, 9, name);
                bindText(m_update, 10, partner);
                bindText(m_update, 11, kMe);
                run(m_update);
            } else {
                bindText(m_insert, 1, m.value(QLatin1String("id")).toString());
                bindText(m_insert, 2, partner);
                bindText(m_insert, 3, name);
                bindText(m_insert, 4, picture);
                bindText(m_insert, 5, QString::number(unread));
                bindText(m_insert, 6, content);
                bindText(m_insert, 7, date);
                bindText(m_insert, 8, kMe);
                bindText(m_insert, 9, partner);
                bindText(m_insert, 10, contentType);
                bindText(m_insert, 11, name);
                sqlite3_bind_int64(m_insert, 12, kind);
                run(m_insert);
            }
        }
        run(m_messageCommit);
        // Runs only after both commits, so the kept reply is dropped once both files hold it. With
        // `O_APPEND`, the next reply is written from the start again.
        if (::ftruncate(m_journal, 0) != 0)
            qFatal("cannot drop the reply");
    }

private:
    static sqlite3_stmt *prepareLanded(sqlite3 *db)
    {
        // Keyed on the mark alone, with no rowid, so each mark exists once per file.
        if (sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS landed (id TEXT PRIMARY KEY) WITHOUT ROWID", nullptr, nullptr,
                         nullptr) != SQLITE_OK)
            qFatal("cannot create the landed marks");
        return prepare(db, "INSERT INTO landed (id) VALUES (?)");
    }

    static sqlite3 *openDatabase(const QString &name, const char *create)
    {
        const QString path = folder() + name;
        // Any earlier file is removed, so each `BareFiling` starts with empty tables.
        removeDatabase(path);
        sqlite3 *db = nullptr;
        if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK
            || sqlite3_exec(db, create, nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("cannot create %s", qPrintable(path));
        return db;
    }

    static sqlite3_stmt *prepare(sqlite3 *db, const char *text)
    {
        sqlite3_stmt *statement = nullptr;
        // `SQLITE_PREPARE_PERSISTENT` tells SQLite the statement is kept and reused for the
        // process.
        if (sqlite3_prepare_v3(db, text, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
            qFatal("cannot prepare %s", text);
        return statement;
    }

    static void bindText(sqlite3_stmt *statement, int column, const QString &value)
    {
        const QByteArray text = value.toUtf8();
        // `SQLITE_TRANSIENT` makes SQLite copy the text, because the `QByteArray` is destroyed
        // when this function returns.
        sqlite3_bind_text(statement, column, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }

    static void run(sqlite3_stmt *statement)
    {
        // Anything but `SQLITE_DONE` aborts the benchmark. The reset readies the statement for its
        // next step, and every call rebinds what it uses.
        if (sqlite3_step(statement) != SQLITE_DONE)
            qFatal("a statement failed");
        sqlite3_reset(statement);
    }

    // Left open for the process, as the stores' connections are.
    sqlite3 *m_chat = nullptr;
    // `m_chat` serves the chat statements; `m_message` serves the find, update, insert and message
    // transaction statements. Each landed statement belongs to its own file.
    sqlite3 *m_message = nullptr;
    sqlite3_stmt *m_chatBegin = nullptr;
    sqlite3_stmt *m_chatCommit = nullptr;
    sqlite3_stmt *m_chatInsert = nullptr;
    sqlite3_stmt *m_messageBegin = nullptr;
    sqlite3_stmt *m_messageCommit = nullptr;
    sqlite3_stmt *m_find = nullptr;
    sqlite3_stmt *m_update = nullptr;
    sqlite3_stmt *m_insert = nullptr;
    sqlite3_stmt *m_chatLanded = nullptr;
    sqlite3_stmt *m_messageLanded = nullptr;
    // File descriptor of the kept-reply file, opened in the constructor and closed in the
    // destructor.
    int m_journal = -1;
    // Number of replies filed so far, which gives each reply its mark.
    qint64 m_replies = 0;
};

// The friend badge is cleared before each reply, as when the user has seen the list since the last
// one, so every reply pays the user defaults' write that a reply bringing news does.
void BM_FilePollReply(benchmark::State &state)
{
    const QByteArray bytes = pollReply();
    // The bare side files into its own files under `folder()`, apart from the poll's stores.
    BareFiling bare;
    MessageRequest &poll = *MessageRequest::sharedInstance();
    // As the application runs: the shell sets the badges from what the poll filed.
    MessageArrivals::attach();
    runPairedPrepared(
            state, [] { UserDefaults::instance().remove(SessionKeys::friendBadge); }, [&] { bare.file(bytes); },
            [&] { poll.fileReply(bytes); });
    // One hundred messages per reply, so items per second count messages.
    state.SetItemsProcessed(state.iterations() * 100);
}

} // namespace

BENCHMARK(BM_InsertChatLines)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryOnePartner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryConversationList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilePollReply)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The poll's stores and the user defaults live under the home: keep them off every real one.
    QTemporaryDir home;
    // `HOME` is set before `QApplication` exists, so every location resolved from it falls under
    // the temporary directory, which lives until `main` returns.
    qputenv("HOME", QFile::encodeName(home.path()));
    // Test mode moves `QStandardPaths` locations to test folders, away from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // As the application runs: its diagnostics off.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("kelvaro.*.debug=false"));
    // No window, so the new-message banner has nothing to cover and stays unmade.
    QApplication app(argc, argv);
    // The session's user is `kMe`, so the stores key their rows on the same id as the reference
    // SQL and the bare filing.
    Session::setUserInfo(Record(QJsonObject{{"id", kMe}}));
    return runBenchmarks(argc, argv);
}
