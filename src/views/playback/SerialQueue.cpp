/*
 * Runs posted tasks in order on one worker thread. post appends under the mutex and wakes the
 * worker, and run takes one task at a time and marks itself running. The destructor sets the stop
 * flag, drops queued tasks and joins once the current task ends.
 */
#include "views/playback/SerialQueue.h"

SerialQueue::SerialQueue() : m_thread([this] { run(); }) {}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_tasks.clear();
    }
    m_wake.notify_all();
    m_thread.join();
}

void SerialQueue::post(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        // Once stopping has begun, new tasks are dropped rather than queued.
        if (m_stop)
            return;
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

bool SerialQueue::isIdle() const
{
    std::lock_guard lock(m_mutex);
    return m_tasks.empty() && !m_running;
}

void SerialQueue::run()
{
    while (true) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            // Cleared before waiting, so isIdle reports true only after the previous task and its
            // captures are gone.
            m_running = false;
            m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
            if (m_stop)
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
            m_running = true;
        }
        task();
        // Whatever the task held goes before the queue counts as idle.
        task = nullptr;
    }
}
