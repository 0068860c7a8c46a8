// The classmate friends' letter sections for 2,000 friends as a list reply brings them: grouping by
// indexChar and ordering the sections, beside a plain std::stable_sort of the same indexChar texts.
// Each side starts from fresh data (a newly parsed reply, a fresh copy of the texts), made untimed,
// and what each made the time before is let go untimed too, as the reference's sorted copy is.
// Goal: at most twice the reference.
#include "PairedTiming.h"
#include "views/messages/ContactSections.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <random>

namespace {

constexpr int kFriends = 2000;

// Mostly upper-case letters, some "#" and a few lower-case ones, as the server files names.
const QJsonArray &reply()
{
    static const QJsonArray list = [] {
        std::mt19937 random(20261213);
        QJsonArray out;
        for (int i = 0; i < kFriends; ++i) {
            const int pick = int(random() % 30);
            QString letter = pick < 26 ? QString(QChar('A' + pick)) : pick < 28 ? QStringLiteral("#")
                                                                                 : QString(QChar('a' + pick));
            out.append(QJsonObject{{"id", QString::number(100000 + i)},
                                   {"nickName", QStringLiteral("同学%1").arg(i)},
                                   {"picUrl", QStringLiteral("http://school/files/avatar-%1.png").arg(i % 16)},
                                   {"friendStatus", 1},
                                   {"indexChar", letter}});
        }
        return out;
    }();
    return list;
}

QStringList letters()
{
    QStringList out;
    for (const QJsonValue &user : reply())
        out.append(user.toObject().value(QStringLiteral("indexChar")).toString());
    return out;
}

void BM_ContactSections(benchmark::State &state)
{
    const QStringList texts = letters();
    QStringList sorted;
    RecordList users;
    ContactSections sections;
    runPairedPrepared(
        state,
        [&] {
            sorted = texts;
            sorted.detach();
            sections = ContactSections();
            users = RecordList(reply());
        },
        [&] {
            std::stable_sort(sorted.begin(), sorted.end());
            benchmark::DoNotOptimize(sorted.constData());
        },
        [&] {
            sections = ContactSections::fromUsers(users);
            benchmark::DoNotOptimize(sections.count());
        });
}
BENCHMARK(BM_ContactSections)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
