// Loading a chat of 1,000 stored lines with faces: the partner's lines read from the store, their time
// rows and their row heights, with the text laid out face by face. Beside the store's query alone plus
// QFontMetrics::boundingRect of the same texts without faces, in the bubbles' width and broken at any
// character as the bubbles break. Goal: at most 2 times.
// - BM_ReloadChat: ChatBoard::loadCache on a chat already open, as the poll reloads it after a reply.
// - BM_OpenChat: the same calls on a new line model, as opening the chat does: no width measured yet.
// - BM_ReloadWithALongText: a chat of 20 short lines and one text of 1 MB, reloaded as the poll does
//   every 5 s and its visible part painted, beside the same chat without the long text. Goal: within
//   a frame (16 ms), the long text read from the store again but laid out once, when the chat opens
//   (open_long_ms), and painted as far as it shows.
//   reference_kb and ours_kb: what each open chat holds in memory (the long text's layout is about
//   80 bytes a character).
#include "core/FaceTable.h"
#include "core/FaceText.h"
#include "core/Session.h"
#include "data/messages/ChatDB.h"
#include "views/messages/ChatBoard.h"
#include "views/messages/ChatLineModel.h"
#include "widgets/MojiView.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QListView>
#include <QLoggingCategory>
#include <QPixmap>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

#include "PairedTiming.h"
#include "HeapMemory.h"
#include "WidgetBenchMain.h"

namespace {

const QString kMe = QStringLiteral("30");
const QString kPartner = QStringLiteral("77");
constexpr int kLines = 1000;
// Wide characters a bubble line holds, about: a text of n lines has up to n times as many.
constexpr int kCharactersPerLine = 10;

struct Chat
{
    QStringList plainTexts;   // the texts' characters without their faces, as the reference measures them
    int timeRows = 0;
    int pictures = 0;
};

InboxMessage storedLine(int i, const QDateTime &at, bool fromPartner, bool picture, const QString &content)
{
    return InboxMessage(Record(QJsonObject{
        {"id", QString::number(2000000 + i)},
        {"sendDate", at.toString(ChatLineModel::kDateFormat)},
        {"msgType", 1},
        {"contentType", picture ? 2 : 1},
        {"content", content},
        {"sendUserId", fromPartner ? kPartner : kMe},
        {"sendUserName", fromPartner ? QStringLiteral("同学甲") : QStringLiteral("张明")},
        {"sendUserPic", QStringLiteral("http://school.example/files/people/%1.png").arg(fromPartner ? kPartner : kMe)},
        {"receiveId", fromPartner ? kMe : kPartner},
    }));
}

// Files the conversation in the shared store, once: mostly texts of 1 to 5 lines with 0 to 3 faces,
// a tenth pictures, both ways, a third of the lines 5 minutes or more after the one before.
const Chat &chat()
{
    static const Chat made = [] {
        const QString words = QStringLiteral(
            "下课一起去图书馆吗记得带上笔记这道题我还是没有听懂老师说明天交作业好的谢谢期末加油ok明天见");
        const QStringList faces = FaceTable::shared().tokens();
        QRandomGenerator random(20261213);
        QDateTime at(QDate(2026, 12, 1), QTime(8, 0));
        Chat texts;
        ChatDB &store = *ChatDB::sharedInstance();
        store.execSql(QStringLiteral("DELETE FROM chat"));
        const LocalStore::Batch batch(store);
        for (int i = 0; i < kLines; ++i) {
            const bool gap = random.bounded(3) == 0;
            at = at.addSecs(gap ? 300 + random.bounded(86400) : 5 + random.bounded(290));
            texts.timeRows += gap || i == 0;
            const bool fromPartner = random.bounded(2) == 0;
            if (random.bounded(10) == 0) {
                ++texts.pictures;
                store.insert(storedLine(i, at, fromPartner, true,
                                        QStringLiteral("http://school.example/files/chat/p%1.png").arg(i)));
                continue;
            }
            const int lines = 1 + random.bounded(5);
            const int length = (lines - 1) * kCharactersPerLine + 1 + random.bounded(kCharactersPerLine);
            QString plain;
            for (int c = 0; c < length; ++c)
                plain += words.at(random.bounded(int(words.size())));
            // Now and then the sender broke a line by hand.
            if (lines > 1 && random.bounded(4) == 0)
                plain.insert(random.bounded(int(plain.size())), u'\n');
            QString content = plain;
            for (int f = random.bounded(4); f > 0; --f)
                content.insert(random.bounded(int(content.size()) + 1), faces.at(random.bounded(int(faces.size()))));
            texts.plainTexts.append(plain);
            store.insert(storedLine(i, at, fromPartner, false, content));
        }
        return texts;
    }();
    return made;
}

// The reference: the query alone, then each text without faces wrapped in the bubbles' width.
int queryAndBoundingRects(const QFontMetrics &metrics)
{
    benchmark::DoNotOptimize(ChatDB::sharedInstance()->queryFriendMessage(kPartner));
    int total = 0;
    for (const QString &text : chat().plainTexts)
        total += metrics
                         .boundingRect(QRect(0, 0, ChatLineModel::kTextMaxWidth, 100000),
                                       Qt::TextWordWrap | Qt::TextWrapAnywhere, text)
                         .height();
    return total;
}

bool checkRows(benchmark::State &state, const ChatLineModel &model)
{
    const Chat &texts = chat();
    int timeRows = 0;
    int pictures = 0;
    for (const ChatRow &row : model.rows()) {
        timeRows += row.showTime;
        pictures += row.contentType == 2;
    }
    if (model.rowCount() != kLines || timeRows != texts.timeRows || pictures != texts.pictures) {
        state.SkipWithError("the chat does not show the stored lines");
        return false;
    }
    state.counters["time_rows"] = timeRows;
    state.counters["pictures"] = pictures;
    return true;
}

void BM_ReloadChat(benchmark::State &state)
{
    chat();
    ChatBoard board;
    board.setDictFriend(Record(QJsonObject{{"id", kPartner}, {"nickName", QStringLiteral("同学甲")}}));
    // Its views made as when it is pushed, without a window: the list lays its rows out all the same.
    board.ensureViews();
    if (!board.lines() || !checkRows(state, *board.lines()))
        return;
    const QFontMetrics metrics(FaceText::systemFont(MojiView::kFontSize));
    runPaired(state, [&] { benchmark::DoNotOptimize(queryAndBoundingRects(metrics)); },
              [&] { board.loadCache(); });
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_OpenChat(benchmark::State &state)
{
    chat();
    const QFontMetrics metrics(FaceText::systemFont(MojiView::kFontSize));
    runPaired(state, [&] { benchmark::DoNotOptimize(queryAndBoundingRects(metrics)); },
              [&] {
                  ChatLineModel model;
                  model.setLines(ChatDB::sharedInstance()->queryFriendMessage(kPartner));
                  benchmark::DoNotOptimize(model.rows().constLast().height);
              });
    ChatLineModel model;
    model.setLines(ChatDB::sharedInstance()->queryFriendMessage(kPartner));
    checkRows(state, model);
    state.SetItemsProcessed(state.iterations() * kLines);
}

const QString kLongPartner = QStringLiteral("88");
const QString kShortPartner = QStringLiteral("89");

// 20 short lines from each of two partners, then from the first one text of about a mebibyte of
// words; filed once.
void fileLongChat()
{
    static bool filed = false;
    if (std::exchange(filed, true))
        return;
    ChatDB &store = *ChatDB::sharedInstance();
    const LocalStore::Batch batch(store);
    QDateTime at(QDate(2026, 12, 2), QTime(8, 0));
    for (const QString &partner : {kLongPartner, kShortPartner}) {
        for (int i = 0; i < 20; ++i) {
            InboxMessage line = storedLine(10000 + i, at.addSecs(i * 30), true, false, QStringLiteral("好的%1").arg(i));
            line.set("sendUserId", partner);
            store.insert(line);
        }
    }
    QString text;
    QRandomGenerator random(7);
    while (text.size() < 1024 * 1024) {
        for (int letters = 1 + random.bounded(9); letters > 0; --letters)
            text += QChar(u'a' + random.bounded(26));
        text += u' ';
    }
    InboxMessage longLine = storedLine(10100, at.addSecs(3600), true, false, text);
    longLine.set("sendUserId", kLongPartner);
    store.insert(longLine);
}

// The chat with a partner, open at the bottom as the phone shows it, its rows painted once.
std::unique_ptr<ChatBoard> openChat(const QString &partner, QPixmap &canvas)
{
    auto board = std::make_unique<ChatBoard>();
    board->setDictFriend(Record(QJsonObject{{"id", partner}, {"nickName", QStringLiteral("同学乙")}}));
    board->resize(320, 568);
    board->ensureViews();
    canvas = QPixmap(board->listView()->viewport()->size());
    board->listView()->viewport()->render(&canvas);
    return board;
}

void BM_ReloadWithALongText(benchmark::State &state)
{
    fileLongChat();
    QPixmap shortCanvas;
    QPixmap longCanvas;
    const double start = heapKilobytes();
    const std::unique_ptr<ChatBoard> shortChat = openChat(kShortPartner, shortCanvas);
    const double withShort = heapKilobytes();
    QElapsedTimer opening;
    opening.start();
    const std::unique_ptr<ChatBoard> longChat = openChat(kLongPartner, longCanvas);
    state.counters["open_long_ms"] = double(opening.nsecsElapsed()) / 1e6;
    const double withLong = heapKilobytes();
    if (!longChat->lines() || longChat->lines()->rowCount() != 21 || shortChat->lines()->rowCount() != 20) {
        state.SkipWithError("the chats do not show the stored lines");
        return;
    }
    runPaired(
        state,
        [&] {
            shortChat->loadCache();
            shortChat->listView()->viewport()->render(&shortCanvas);
        },
        [&] {
            longChat->loadCache();
            longChat->listView()->viewport()->render(&longCanvas);
        });
    state.counters["reference_kb"] = withShort - start;
    state.counters["ours_kb"] = withLong - withShort;
    state.counters["text_layouts"] = longChat->lines()->layoutsMade();
}

} // namespace

BENCHMARK(BM_ReloadChat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenChat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadWithALongText)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, kMe);
}
