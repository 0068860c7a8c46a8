#include "data/messages/KeptJournal.h"

#include "data/messages/SqliteFile.h"
#include "data/messages/StoreFileCheck.h"
#include "platform/Logging.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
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
    // Append creates the file when it is not there; Change rewrites or empties one that is.
    enum class Use { Read, Append, Change };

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
            const int access = use == Use::Read ? O_RDONLY : use == Use::Append ? O_RDWR | O_APPEND : O_RDWR;
            const int flags = access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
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

QByteArray lineOf(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// A journal line without the entries of these ids: the line as it is when it holds none of them (a
// line that is no entry included), empty when it held nothing else.
QByteArray withoutLanded(const QByteArray &line, const QSet<QString> &ids)
{
    const QJsonDocument document = QJsonDocument::fromJson(line);
    const auto landed = [&ids](const QJsonValue &value) {
        return ids.contains(value.toObject().value(QLatin1String("id")).toString());
    };
    if (document.isObject())
        return landed(document.object()) ? QByteArray() : line;
    if (!document.isArray())
        return line;
    QJsonArray left;
    for (const QJsonValue &value : document.array()) {
        if (!landed(value))
            left.append(value);
    }
    if (left.size() == document.array().size())
        return line;
    return left.isEmpty() ? QByteArray() : lineOf(left);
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

// Appends the lines beside the store, else in the cache folder, and syncs them.
bool appendLines(const QString &storePath, const QByteArray &entries)
{
    QStringList failures;
    const QString besideStore = KeptJournal::beside(storePath);
    for (const QString &path : {besideStore, KeptJournal::inCache(storePath)}) {
        if (path != besideStore)
            QDir().mkpath(QFileInfo(path).absolutePath());
        LockedJournal journal(path, LockedJournal::Use::Append);
        if (!journal.isOpen()) {
            failures.append(path + QStringLiteral(": ") + journal.failure());
            continue;
        }
        KeptJournal::reach(Step::Locked);
        const qint64 size = journal.size();
        // A line cut short by a crash ends before this entry starts, so that it costs only itself.
        QByteArray text = entries;
        char last = '\n';
        if (size > 0 && ::pread(journal.fd(), &last, 1, size - 1) == 1 && last != '\n')
            text.prepend('\n');
        bool written = size >= 0 && writeAll(journal.fd(), text);
        if (written)
            KeptJournal::reach(Step::Written);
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
    // An empty journal is one whose entries have all landed.
    return QFileInfo(beside(storePath)).size() > 0 || QFileInfo(inCache(storePath)).size() > 0;
}

bool KeptJournal::append(const QString &storePath, const QList<KeptWrite> &writes)
{
    QByteArray entries;
    for (const KeptWrite &write : writes)
        entries += lineOf(write.toJson()) + '\n';
    return appendLines(storePath, entries);
}

bool KeptJournal::appendTogether(const QString &storePath, const QList<KeptWrite> &writes)
{
    QJsonArray entries;
    for (const KeptWrite &write : writes)
        entries.append(write.toJson());
    return appendLines(storePath, lineOf(entries) + '\n');
}

QList<KeptWrite> KeptJournal::read(const QString &storePath, const QString &store)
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
            // Entries written together are one list, read all or none: cut short, it does not parse.
            const QJsonDocument document = QJsonDocument::fromJson(line);
            const QJsonArray values = document.isArray() ? document.array() : QJsonArray{document.object()};
            QList<KeptWrite> entries;
            for (const QJsonValue &value : values) {
                std::optional<KeptWrite> entry = KeptWrite::fromJson(value.toObject());
                // In a journal of several stores, an entry that names none would be filed by each.
                if (entry && (store.isEmpty() || !entry->store.isEmpty()))
                    entries.append(std::move(*entry));
            }
            if (entries.size() < values.size()) {
                unreadable += int(values.size());
                continue;
            }
            readable += int(entries.size());
            for (KeptWrite &entry : entries) {
                if ((!store.isEmpty() && entry.store != store) || known.contains(entry.id))
                    continue;
                known.insert(entry.id);
                entry.journaled = true;
                // The journal it is in: the shared one, or the store's own.
                entry.store = store;
                found.append(std::move(entry));
            }
        }
        if (readable == 0 && unreadable == 0) {
            // Made and never written (the program ended between the two), or left empty once its
            // entries landed: it holds nothing.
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

void KeptJournal::remove(const QString &storePath, const QSet<QString> &ids, Emptied emptied)
{
    if (ids.isEmpty())
        return;
    reach(Step::Removing);
    for (const QString &path : {beside(storePath), inCache(storePath)}) {
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !isOwnRegularFile(info))
            continue;
        const LockedJournal journal(path, LockedJournal::Use::Change);
        if (!journal.isOpen())
            continue;
        // What is not this program's to remove stays as it is: another program's entries, and lines
        // this one cannot read (set aside at a start once nothing else is left).
        QList<QByteArray> left;
        bool removed = false;
        for (const QByteArray &line : journal.lines()) {
            if (line.trimmed().isEmpty())
                continue;
            const QByteArray kept = withoutLanded(line, ids);
            removed = removed || kept != line;
            if (!kept.isEmpty())
                left.append(kept);
        }
        if (!removed)
            continue;
        bool done = false;
        if (!left.isEmpty()) {
            done = replaceJournal(journal.path(), left);
        } else if (emptied == Emptied::Kept) {
            // Not synced: a crash before the disk has it finds entries that have landed, and land once.
            done = ::ftruncate(journal.fd(), 0) == 0;
        } else {
            done = ::unlink(journal.path().constData()) == 0;
            if (done)
                syncFolderOf(journal.path());
        }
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

void KeptJournal::reach(Step step)
{
    if (const std::function<void(Step)> &watcher = stepWatcher())
        watcher(step);
}
