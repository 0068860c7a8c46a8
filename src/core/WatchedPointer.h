#pragma once

#include <QObject>
#include <QPointer>

// A pointer to an interface that is not owned. When the object behind it is a QObject it is watched:
// once that object is destroyed the pointer reads as null, so a delegate or owner that went first is
// not called.
template <typename T>
class WatchedPointer
{
public:
    WatchedPointer &operator=(T *target)
    {
        m_target = target;
        m_object = dynamic_cast<QObject *>(target);
        m_watched = m_object != nullptr;
        return *this;
    }

    T *get() const { return m_watched && !m_object ? nullptr : m_target; }

private:
    T *m_target = nullptr;
    QPointer<QObject> m_object;
    bool m_watched = false;
};
