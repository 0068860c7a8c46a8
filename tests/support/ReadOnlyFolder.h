#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// A folder this process cannot write in, until end() or the end of the scope: nothing new can be made
// in it, a journal beside a store included. Root writes anywhere whatever a folder's mode says, so a
// test run as root becomes an unprivileged user meanwhile (every thread of the process does), and the
// folders above are opened for it to search, as they would be for a user at home.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &folder)
    {
        const QString path = QFileInfo(folder).absoluteFilePath();
        remember(path, 0555);
        if (::geteuid() == 0) {
            for (QString above = QFileInfo(path).path(); above != QStringLiteral("/"); above = QFileInfo(above).path())
                remember(above, -1);
            m_dropped = ::seteuid(kUnprivileged) == 0;
        }
    }
    ~ReadOnlyFolder() { end(); }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    bool isInForce() const { return m_inForce; }

    // Makes a file or folder the unprivileged user's own, as a user's files at home are, when the test
    // runs as root (which it becomes while a folder is read-only).
    static void handOver(const QString &path)
    {
        if (::geteuid() == 0)
            (void)::chown(QFile::encodeName(path).constData(), kUnprivileged, kUnprivileged);
    }

    // Makes a file made while the test was the unprivileged user the test's own again: the user's own
    // file, as the next start of the program finds it at home.
    static void takeBack(const QString &path)
    {
        if (::geteuid() == 0)
            (void)::chown(QFile::encodeName(path).constData(), ::geteuid(), ::getegid());
    }

    void end()
    {
        if (!m_inForce)
            return;
        m_inForce = false;
        if (m_dropped && ::seteuid(0) != 0)
            qFatal("could not become root again");
        for (const auto &[path, mode] : std::as_const(m_modes))
            ::chmod(path.constData(), mode);
    }

private:
    static constexpr uid_t kUnprivileged = 65534;

    // Sets the mode (-1: adds search for the group and others, since root's groups stay this process's)
    // and keeps the old one to put back.
    void remember(const QString &path, int mode)
    {
        const QByteArray name = QFile::encodeName(path);
        struct stat info {};
        if (::stat(name.constData(), &info) != 0)
            return;
        const mode_t old = info.st_mode & 07777;
        const mode_t made = mode < 0 ? (old | S_IXGRP | S_IXOTH) : mode_t(mode);
        if (made == old)
            return;
        if (::chmod(name.constData(), made) == 0)
            m_modes.append({name, old});
    }

    QList<QPair<QByteArray, mode_t>> m_modes;
    bool m_dropped = false;
    bool m_inForce = true;
};
