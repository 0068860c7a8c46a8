#include "data/messages/KeptJournal.h"

#include "data/messages/SqliteFile.h"
#include "data/messages/StoreFileCheck.h"
#include "platform/Logging.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using KeptJournal::Step;

const QString kKeptSuffix = QStringLiteral(".kept");

// Another program of ours holds the lock for one append or one rewrite: a few milliseconds, longer only
// while a disk syncs. Past this the place is passed over, as a store busy past a read's wait is.
constexpr int kJournalLockWaitMs = 200;

std::function<void(Step)> &stepWatcher()
{
    static std::function<void(Step)> watcher;
    return watcher;
}

void reach(Step step)
{
    if (const std::function<void(Step)> &watcher = stepWatcher())
        watcher(step);
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Whether what lies at the path, the path itself and not where a link points, is a regular file of
// this user's; false when nothing is there.
bool isOwnRegularFile(const struct stat &info)
{
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

// Names the new, renamed or removed file for good: a crash after this finds it as it was left.
void syncFolderOf(const QByteArray &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += wrote;
    }
    return true;
}

// One place's journal open under its lock, for one read, append or rewrite; closing it lets go of the
// lock, and so does the end of the process however it ends.
class LockedJournal
{
public:
    enum class Use { Read, Append };

    LockedJournal(const QString &path, Use use) : m_path(QFile::encodeName(path)) { m_open = open(use); }
    ~LockedJournal()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    LockedJournal(const LockedJournal &) = delete;
    LockedJournal &operator=(const LockedJournal &) = delete;

    bool isOpen() const { return m_open; }
    bool wasCreated() const { return m_created; }
    int fd() const { return m_fd; }
    const QByteArray &path() const { return m_path; }
    // Why it could not be opened, for the log.
    const QString &failure() const { return m_failure; }

    qint64 size() const
    {
        struct stat info {};
        return ::fstat(m_fd, &info) == 0 ? qint64(info.st_size) : -1;
    }

    // Every line, as written (a line cut short by a crash included).
    QList<QByteArray> lines() const
    {
        QFile file;
        if (!file.open(m_fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            return {};
        file.seek(0);
        QList<QByteArray> found;
        while (!file.atEnd()) {
            QByteArray line = file.readLine();
            if (line.endsWith('\n'))
                line.chop(1);
            found.append(line);
        }
        return found;
    }

private:
    bool open(Use use)
    {
        // Another program of ours may replace or remove the file while this one waits for its lock:
        // the lock is then on a file no longer there, and the one at the path is opened instead.
        for (int attempt = 0; attempt < 8; ++attempt) {
            // Not through a link, not waiting on a FIFO, not becoming a terminal.
            const int flags = (use == Use::Read ? O_RDONLY : O_RDWR | O_APPEND) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY
                              | O_CLOEXEC;
            m_created = false;
            m_fd = ::open(m_path.constData(), flags);
            if (m_fd < 0 && errno == ENOENT && use == Use::Append) {
                m_fd = ::open(m_path.constData(), flags | O_CREAT | O_EXCL, 0600);
                m_created = m_fd >= 0;
                if (m_fd < 0 && errno == EEXIST)
                    continue;
            }
            if (m_fd < 0) {
                m_failure = systemError();
                return false;
            }
            struct stat opened {};
            if (::fstat(m_fd, &opened) != 0 || !isOwnRegularFile(opened)) {
                m_failure = QStringLiteral("not a regular file of this user's");
                return false;
            }
            if (!lock()) {
                m_failure = QStringLiteral("held by another program past %1 ms").arg(kJournalLockWaitMs);
                return false;
            }
            struct stat there {};
            if (::lstat(m_path.constData(), &there) == 0 && there.st_dev == opened.st_dev
                && there.st_ino == opened.st_ino) {
                return true;
            }
            ::close(m_fd);
            m_fd = -1;
        }
        m_failure = QStringLiteral("replaced again and again while it was opened");
        return false;
    }

    bool lock()
    {
        int waited = 0;
        for (int pause = 1;; pause = std::min(pause * 2, 20)) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
                return true;
            if (errno != EWOULDBLOCK && errno != EINTR)
                return false;
            if (waited >= kJournalLockWaitMs)
                return false;
            ::usleep(useconds_t(pause) * 1000);
            waited += pause;
        }
    }

    QByteArray m_path;
    int m_fd = -1;
    bool m_open = false;
    bool m_created = false;
    QString m_failure;
};

// The id of a journal line, empty for a line that is not an entry.
QString entryId(const QByteArray &line)
{
    const std::optional<KeptWrite> entry = KeptWrite::fromJson(QJsonDocument::fromJson(line).object());
    return entry ? entry->id : QString();
}

// Writes the lines to the file at path in place of what it holds, through a new file renamed over it.
bool replaceJournal(const QByteArray &path, const QList<QByteArray> &lines)
{
    const QByteArray made = path + ".new";
    // Left by a program that ended half-way: under the journal's lock nobody else is writing it.
    ::unlink(made.constData());
    const int fd = ::open(made.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    QByteArray text;
    for (const QByteArray &line : lines)
        text += line + '\n';
    const bool written = writeAll(fd, text) && ::fdatasync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(made.constData(), path.constData()) != 0) {
        ::unlink(made.constData());
        return false;
    }
    syncFolderOf(path);
    return true;
}

} // namespace

QString KeptJournal::beside(const QString &storePath)
{
    return storePath + kKeptSuffix;
}

QString KeptJournal::inCache(const QString &storePath)
{
    // Named after the store's whole path: a store of another folder (another profile) never plays it.
    const QByteArray folder = QFile::encodeName(QFileInfo(storePath).absolutePath());
    const QString tag = QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(12));
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/kelvaro/")
           + QFileInfo(storePath).fileName() + u'.' + tag + kKeptSuffix;
}

bool KeptJournal::exists(const QString &storePath)
{
    return QFileInfo::exists(beside(storePath)) || QFileInfo::exists(inCache(storePath));
}

bool KeptJournal::append(const QString &storePath, const QList<KeptWrite> &writes)
{
    QByteArray entries;
    for (const KeptWrite &write : writes)
        entries += QJsonDocument(write.toJson()).toJson(QJsonDocument::Compact) + '\n';
    QStringList failures;
    for (const QString &path : {beside(storePath), inCache(storePath)}) {
        if (path != beside(storePath))
            QDir().mkpath(QFileInfo(path).absolutePath());
        LockedJournal journal(path, LockedJournal::Use::Append);
        if (!journal.isOpen()) {
            failures.append(path + QStringLiteral(": ") + journal.failure());
            continue;
        }
        reach(Step::Locked);
        const qint64 size = journal.size();
        // A line cut short by a crash ends before this entry starts, so that it costs only itself.
        QByteArray text = entries;
        char last = '\n';
        if (size > 0 && ::pread(journal.fd(), &last, 1, size - 1) == 1 && last != '\n')
            text.prepend('\n');
        bool written = size >= 0 && writeAll(journal.fd(), text);
        if (written)
            reach(Step::Written);
        // A full disk may take the bytes and refuse them at the sync.
        written = written && ::fdatasync(journal.fd()) == 0;
        if (!written) {
            failures.append(path + QStringLiteral(": ") + systemError());
            if (journal.wasCreated())
                ::unlink(journal.path().constData());
            else if (size >= 0 && ::ftruncate(journal.fd(), size) == 0)
                ::fdatasync(journal.fd());
            continue;
        }
        if (journal.wasCreated())
            syncFolderOf(journal.path());
        return true;
    }
    qCWarning(lcDb).noquote() << "no journal could be written for" << storePath << "(" << failures.join(QStringLiteral("; "))
                              << ")";
    return false;
}

QList<KeptWrite> KeptJournal::read(const QString &storePath)
{
    QList<KeptWrite> found;
    QSet<QString> known;
    for (const QString &path : {beside(storePath), inCache(storePath)}) {
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        if (!isOwnRegularFile(info)) {
            qCWarning(lcDb).noquote() << "not read:" << path << "is not a regular file of this user's";
            continue;
        }
        const LockedJournal journal(path, LockedJournal::Use::Read);
        if (!journal.isOpen()) {
            qCWarning(lcDb).noquote() << "not read now:" << path << journal.failure();
            continue;
        }
        int readable = 0;
        int unreadable = 0;
        for (const QByteArray &line : journal.lines()) {
            if (line.trimmed().isEmpty())
                continue;
            std::optional<KeptWrite> entry = KeptWrite::fromJson(QJsonDocument::fromJson(line).object());
            if (!entry) {
                ++unreadable;
                continue;
            }
            ++readable;
            if (known.contains(entry->id))
                continue;
            known.insert(entry->id);
            entry->journaled = true;
            found.append(std::move(*entry));
        }
        if (readable == 0 && unreadable == 0) {
            // Made and never written (the program ended between the two): it holds nothing.
            ::unlink(QFile::encodeName(path).constData());
        } else if (readable == 0) {
            // Read again at every start it would cost that start as much, and tell nothing more.
            const QString aside = StoreFileCheck::moveAside(path);
            qCWarning(lcDb).noquote() << "the journal" << path << "has no readable entry;"
                                      << (aside.isEmpty() ? QStringLiteral("it could not be set aside")
                                                          : QStringLiteral("it is kept as ") + aside);
        } else if (unreadable > 0) {
            qCWarning(lcDb).noquote() << unreadable << "unreadable entries skipped in" << path;
        }
    }
    return found;
}

void KeptJournal::remove(const QString &storePath, const QSet<QString> &ids)
{
    if (ids.isEmpty())
        return;
    reach(Step::Removing);
    for (const QString &path : {beside(storePath), inCache(storePath)}) {
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !isOwnRegularFile(info))
            continue;
        const LockedJournal journal(path, LockedJournal::Use::Read);
        if (!journal.isOpen())
            continue;
        // What is not this program's to remove stays as it is: another program's entries, and lines
        // this one cannot read (set aside at a start once nothing else is left).
        QList<QByteArray> left;
        bool removed = false;
        for (const QByteArray &line : journal.lines()) {
            if (line.trimmed().isEmpty())
                continue;
            if (ids.contains(entryId(line)))
                removed = true;
            else
                left.append(line);
        }
        if (!removed)
            continue;
        const bool done = left.isEmpty() ? ::unlink(journal.path().constData()) == 0 : replaceJournal(journal.path(), left);
        if (done && left.isEmpty())
            syncFolderOf(journal.path());
        if (!done) {
            qCWarning(lcDb).noquote() << "could not remove the landed entries from" << path
                                      << "; they have landed and stay landed";
        }
    }
}

void KeptJournal::watchSteps(std::function<void(Step)> watcher)
{
    stepWatcher() = std::move(watcher);
}
