#pragma once

#include <QObject>

// The system's low-memory warning. Whoever holds large buffers listens; the platform (and tests)
// raise it.
class MemoryWarning : public QObject
{
    Q_OBJECT
public:
    static MemoryWarning &instance();
    void raise() { emit received(); }

signals:
    void received();

private:
    MemoryWarning() = default;
};
