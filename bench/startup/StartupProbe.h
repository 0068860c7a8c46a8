#pragma once

#include <QCoreApplication>
#include <QByteArrayList>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <ctime>

// Watches one widget for its first paint, then prints
//   "<ms since launch> <RSS in kB when shown> <RSS in kB settled> <heavy libraries mapped>"
// and quits. The launch is the wall-clock time in STARTUP_LAUNCH_NS (nanoseconds since the epoch, set
// by whoever starts the program, so loading its libraries counts), else the probe's making. The
// memory is read at the moment the screen is shown and again once what the start-up left queued has
// run (STARTUP_SETTLE_MS after the first paint, 2000 by default). The last field names the engines that must wait for their first use (the web
// engine, FFmpeg, the software OpenGL renderer) if any is mapped, else "-".
class StartupProbe : public QObject
{
public:
    explicit StartupProbe(QObject *parent = nullptr) : QObject(parent) { m_clock.start(); }

    void watch(QObject *widget) { widget->installEventFilter(this); }

    static QByteArray heavyLibrariesMapped()
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly))
            return "?";
        const QByteArray text = maps.readAll();
        QByteArrayList found;
        for (const char *name : {"libQt6WebEngineCore", "libavcodec", "libavformat", "libLLVM"}) {
            if (text.contains(name))
                found << name;
        }
        return found.isEmpty() ? QByteArray("-") : found.join(',');
    }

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

    double sinceLaunchMs() const
    {
        const qint64 launch = qEnvironmentVariable("STARTUP_LAUNCH_NS").toLongLong();
        if (launch <= 0)
            return double(m_clock.nsecsElapsed()) / 1e6;
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return double(qint64(now.tv_sec) * 1000000000LL + now.tv_nsec - launch) / 1e6;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // Let the paint finish before reading the figures.
            QTimer::singleShot(0, this, [this] {
                m_shownMs = sinceLaunchMs();
                m_shownKb = residentKb();
            });
            const int settle = qEnvironmentVariableIsSet("STARTUP_SETTLE_MS")
                ? qEnvironmentVariableIntValue("STARTUP_SETTLE_MS") : 2000;
            QTimer::singleShot(settle, Qt::PreciseTimer, this, [this] {
                std::printf("%.1f %ld %ld %s\n", m_shownMs, m_shownKb, residentKb(),
                            heavyLibrariesMapped().constData());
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
    double m_shownMs = 0;
    long m_shownKb = 0;
};
