#include "platform/PictureWork.h"

#include "platform/DecodeDeadline.h"

#include <QMutex>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <deque>

namespace {

struct WaitingDecode
{
    qint64 bytes = 0;
    std::function<void()> decode;
};

struct PictureWorkState
{
    QMutex mutex;
    qint64 held = 0;
    int busy = 0;
    std::deque<WaitingDecode> waiting;
};

PictureWorkState &workState()
{
    // Never destroyed, as the pool: its threads may still end a decode while the program ends.
    static auto *state = new PictureWorkState;
    return *state;
}

// Gives a decode's bytes back and starts, on threads of their own, the waiting decodes that then fit,
// in the order they asked. One that had waited was counted busy on its own.
void givenBack(qint64 bytes, bool waited)
{
    PictureWorkState &state = workState();
    std::deque<WaitingDecode> ready;
    {
        QMutexLocker lock(&state.mutex);
        state.held -= bytes;
        if (waited)
            --state.busy;
        while (!state.waiting.empty() && state.held + state.waiting.front().bytes <= PictureWork::kBudgetBytes) {
            state.held += state.waiting.front().bytes;
            ready.push_back(std::move(state.waiting.front()));
            state.waiting.pop_front();
        }
    }
    for (WaitingDecode &next : ready) {
        PictureWork::pool().start([next = std::move(next)] {
            if (!PictureWork::isStopped())
                next.decode();
            givenBack(next.bytes, true);
        });
    }
}

} // namespace

QThreadPool &PictureWork::pool()
{
    // Never destroyed, so never waited for: the end of the program does not wait for a decode.
    static QThreadPool *threads = [] {
        auto *pool = new QThreadPool;
        pool->setObjectName(QStringLiteral("pictures"));
        pool->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        return pool;
    }();
    return *threads;
}

void PictureWork::start(std::function<void()> work)
{
    if (isStopped())
        return;
    {
        QMutexLocker lock(&workState().mutex);
        ++workState().busy;
    }
    pool().start([work = std::move(work)] {
        if (!isStopped())
            work();
        QMutexLocker lock(&workState().mutex);
        --workState().busy;
    });
}

void PictureWork::whenRoomFor(qint64 bytes, std::function<void()> decode)
{
    bytes = std::clamp<qint64>(bytes, 0, kBudgetBytes);
    PictureWorkState &state = workState();
    {
        QMutexLocker lock(&state.mutex);
        if (isStopped())
            return;
        if (!state.waiting.empty() || state.held + bytes > kBudgetBytes) {
            // Its thread is free for other work meanwhile.
            state.waiting.push_back({bytes, std::move(decode)});
            ++state.busy;
            return;
        }
        state.held += bytes;
    }
    if (!isStopped())
        decode();
    givenBack(bytes, false);
}

void PictureWork::stop()
{
    DecodeDeadline::stopAll(true);
    PictureWorkState &state = workState();
    QMutexLocker lock(&state.mutex);
    state.busy -= int(state.waiting.size());
    state.waiting.clear();
}

bool PictureWork::isStopped()
{
    return DecodeDeadline::allStopped();
}

qint64 PictureWork::heldBytes()
{
    QMutexLocker lock(&workState().mutex);
    return workState().held;
}

int PictureWork::busyCount()
{
    QMutexLocker lock(&workState().mutex);
    return workState().busy;
}

int PictureWork::waitingCount()
{
    QMutexLocker lock(&workState().mutex);
    return int(workState().waiting.size());
}

void PictureWork::resumeForTests()
{
    DecodeDeadline::stopAll(false);
}
