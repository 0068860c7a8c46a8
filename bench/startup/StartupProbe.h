#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <cstdio>

// Watches one widget for its first paint, then prints "<ms since the probe was made> <RSS in kB>"
// and quits, so a start-up can be timed from outside and its memory read at the moment it is shown.
class StartupProbe : public QObject
{
public:
    explicit StartupProbe(QObject *parent = nullptr) : QObject(parent) { m_clock.start(); }

    void watch(QObject *widget) { widget->installEventFilter(this); }

    static long residentKb()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first().toLong();
        }
        return -1;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // Let the paint finish before reading the figures.
            QTimer::singleShot(0, this, [this] {
                std::printf("%lld %ld\n", static_cast<long long>(m_clock.elapsed()), residentKb());
                // STARTUP_SMAPS=<file> keeps the memory map of that moment, to see where the memory is.
                if (qEnvironmentVariableIsSet("STARTUP_SMAPS")) {
                    QFile maps(QStringLiteral("/proc/self/smaps"));
                    QFile out(qEnvironmentVariable("STARTUP_SMAPS"));
                    if (maps.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
                        out.write(maps.readAll());
                }
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer m_clock;
    bool m_done = false;
};
