#include "platform/PictureWork.h"

#include <QMutex>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <memory>

namespace {

// Decodes the test lets go of one by one: each notes that it started and what all held then, and
// returns when released.
class HeldDecodes
{
public:
    // Asks for bytes of the budget from a picture thread, as the loader does once it has a plan.
    void ask(int index, qint64 bytes)
    {
        std::shared_ptr<QSemaphore> gate = m_gates[index];
        PictureWork::start([this, index, bytes, gate] {
            PictureWork::whenRoomFor(bytes, [this, index, gate] {
                {
                    QMutexLocker lock(&m_mutex);
                    m_started.append(index);
                    m_mostHeld = std::max(m_mostHeld, PictureWork::heldBytes());
                }
                gate->acquire();
            });
        });
    }
    void release(int index) { m_gates[index]->release(); }
    QList<int> started()
    {
        QMutexLocker lock(&m_mutex);
        return m_started;
    }
    qint64 mostHeld()
    {
        QMutexLocker lock(&m_mutex);
        return m_mostHeld;
    }

private:
    QMutex m_mutex;
    QList<int> m_started;
    qint64 m_mostHeld = 0;
    std::shared_ptr<QSemaphore> m_gates[4] = {std::make_shared<QSemaphore>(), std::make_shared<QSemaphore>(),
                                              std::make_shared<QSemaphore>(), std::make_shared<QSemaphore>()};
};

constexpr qint64 kBudget = PictureWork::kBudgetBytes;

} // namespace

class TestPictureWork : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        PictureWork::resumeForTests();
        QTRY_COMPARE(PictureWork::busyCount(), 0);
    }

    // The decodes under way hold no more than one budget between them: one that would pass it waits,
    // on no thread, and those after it wait behind it even when they would fit; each starts as room
    // frees, in the order they asked.
    void decodesWaitForRoomInTheOrderAsked()
    {
        HeldDecodes decodes;
        decodes.ask(0, kBudget * 6 / 10);
        QTRY_COMPARE(decodes.started(), QList<int>{0});
        decodes.ask(1, kBudget * 6 / 10);
        QTRY_COMPARE(PictureWork::waitingCount(), 1);
        decodes.ask(2, kBudget / 10);
        QTRY_COMPARE(PictureWork::waitingCount(), 2);
        // Waiting takes no thread: the pool runs the one decode under way.
        QTRY_COMPARE(PictureWork::pool().activeThreadCount(), 1);
        QCOMPARE(PictureWork::busyCount(), 3);
        QCOMPARE(decodes.started(), QList<int>{0});

        decodes.release(0);
        QTRY_COMPARE(decodes.started(), (QList<int>{0, 1, 2}));
        QCOMPARE(PictureWork::heldBytes(), kBudget * 6 / 10 + kBudget / 10);
        decodes.release(1);
        decodes.release(2);
        QTRY_COMPARE(PictureWork::busyCount(), 0);
        QCOMPARE(PictureWork::heldBytes(), 0);
        QVERIFY(decodes.mostHeld() <= kBudget);
        // Nothing of the pictures' ran on the pool that painting uses.
        QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
    }

    // At the end of the program what waits is dropped and nothing new starts; what is under way is
    // left to give up on its own, and nothing waits for it.
    void stoppingDropsWhatWaits()
    {
        HeldDecodes decodes;
        decodes.ask(0, kBudget);
        QTRY_COMPARE(decodes.started(), QList<int>{0});
        decodes.ask(1, kBudget / 2);
        QTRY_COMPARE(PictureWork::waitingCount(), 1);
        QTRY_COMPARE(PictureWork::busyCount(), 2);

        PictureWork::stop();
        QVERIFY(PictureWork::isStopped());
        QCOMPARE(PictureWork::waitingCount(), 0);
        QCOMPARE(PictureWork::busyCount(), 1);
        bool ran = false;
        PictureWork::start([&ran] { ran = true; });
        QCOMPARE(PictureWork::busyCount(), 1);

        decodes.release(0);
        QTRY_COMPARE(PictureWork::busyCount(), 0);
        QCOMPARE(PictureWork::heldBytes(), 0);
        QCOMPARE(decodes.started(), QList<int>{0});
        QVERIFY(!ran);
    }
};

QTEST_GUILESS_MAIN(TestPictureWork)
#include "tst_picturework.moc"
