#include "data/messages/LocalStore.h"

#include "core/Session.h"
#include "platform/LocalFile.h"
#include "platform/Logging.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <utility>

namespace {

// The ids of journal entries that have landed, in the store's own file and in the transaction of their
// rows: a journal read twice (the program ended before it was removed) lands once. Other programs and
// earlier versions read only the store's table.
const char kLandedTable[] = "CREATE TABLE IF NOT EXISTS kept_landed (id TEXT PRIMARY KEY)";
const char kLandedFind[] = "SELECT id FROM kept_landed WHERE id = ?";
const char kLandedInsert[] = "INSERT INTO kept_landed (id) VALUES (?)";

const QString kJournalSuffix = QStringLiteral(".kept");

constexpr QFileDevice::Permissions kJournalPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

void LocalStore::open(const SqliteFile::Schema &schema)
{
    m_schema = schema;
    m_file.open(m_path, schema);
    readJournals();
    if (!m_kept.isEmpty())
        retryKept();
}

void LocalStore::relocate(const QString &path)
{
    m_kept = {};
    m_journalRead = false;
    forgetShown();
    m_path = path;
    m_file.open(m_path, m_schema);
}

bool LocalStore::write(KeptWrite write)
{
    if (write.owner.isEmpty())
        write.owner = myId();
    if (write.id.isEmpty())
        write.id = KeptWrite::newId();
    m_kept.append(std::move(write));
    return retryKept();
}

void LocalStore::applyOnce(const KeptWrite &write)
{
    if (write.fromJournal) {
        m_file.execute(kLandedTable);
        // Landed at an earlier start whose journal outlived it.
        if (!m_file.query(kLandedFind, {write.id}, {QStringLiteral("id")}).isEmpty())
            return;
        m_file.execute(kLandedInsert, {write.id});
    }
    apply(m_file, write);
}

bool LocalStore::retryKept(int busyWaitMs)
{
    if (m_kept.isEmpty())
        return true;
    // All in one transaction: after a long lock, hundreds of writes land at the cost of one.
    bool landed = m_file.write(
        [this] {
            for (const KeptWrite &kept : std::as_const(m_kept))
                applyOnce(kept);
        },
        busyWaitMs);
    // Refused whole (a full disk, say): as many as the store takes, one by one, in order. A lock that
    // outlasted the wait above is not waited for again.
    if (!landed && m_kept.size() > 1) {
        while (!m_kept.isEmpty() && m_file.write([this] { applyOnce(m_kept.first()); }))
            m_kept.removeFirst();
        landed = m_kept.isEmpty();
    }
    if (!landed) {
        qCWarning(lcDb).noquote() << m_kept.size() << "writes kept for" << m_path << "until it takes them";
        return false;
    }
    // What the kept writes held goes with them, the list's own room too.
    m_kept = {};
    if (std::exchange(m_journalRead, false))
        removeJournals();
    return true;
}

void LocalStore::keepAtQuit(int waitMs)
{
    if (m_kept.isEmpty())
        return;
    if (retryKept(std::max(waitMs, 0)))
        return;
    if (saveJournal())
        return;
    int messages = 0;
    for (const KeptWrite &kept : std::as_const(m_kept))
        messages += kept.messageCount();
    qCCritical(lcDb).noquote() << messages << "messages lost:" << m_path << "could not take them and no journal could be"
                               << "written beside it or in the cache folder (" << m_kept.size() << "writes)";
}

QString LocalStore::journalBeside(const QString &storePath)
{
    return storePath + kJournalSuffix;
}

QString LocalStore::journalInCache(const QString &storePath)
{
    // Named after the store's whole path: a store of another folder (another profile) never plays it.
    const QByteArray folder = QFile::encodeName(QFileInfo(storePath).absolutePath());
    const QString tag = QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(12));
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/kelvaro/")
           + QFileInfo(storePath).fileName() + u'.' + tag + kJournalSuffix;
}

bool LocalStore::hasJournal(const QString &storePath)
{
    return QFileInfo::exists(journalBeside(storePath)) || QFileInfo::exists(journalInCache(storePath));
}

void LocalStore::readJournals()
{
    QSet<QString> known;
    for (const KeptWrite &kept : std::as_const(m_kept))
        known.insert(kept.id);
    QList<KeptWrite> read;
    for (const QString &path : {journalBeside(m_path), journalInCache(m_path)}) {
        // A FIFO or a device in its place would hold the start up for ever.
        if (LocalFile::kind(path) != LocalFile::Kind::RegularFile)
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        int skipped = 0;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            if (line.isEmpty())
                continue;
            std::optional<KeptWrite> entry = KeptWrite::fromJson(QJsonDocument::fromJson(line).object());
            if (!entry) {
                ++skipped;
                continue;
            }
            if (known.contains(entry->id))
                continue;
            known.insert(entry->id);
            entry->fromJournal = true;
            read.append(std::move(*entry));
        }
        if (skipped > 0)
            qCWarning(lcDb).noquote() << skipped << "unreadable entries skipped in" << path;
    }
    if (read.isEmpty())
        return;
    qCInfo(lcDb).noquote() << read.size() << "writes kept at the last quit are filed in" << m_path;
    // Made before anything of this run.
    m_kept = read + m_kept;
    m_journalRead = true;
}

bool LocalStore::saveJournal() const
{
    QByteArray text;
    for (const KeptWrite &kept : std::as_const(m_kept))
        text += QJsonDocument(kept.toJson()).toJson(QJsonDocument::Compact) + '\n';
    const QString beside = journalBeside(m_path);
    for (const QString &path : {beside, journalInCache(m_path)}) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Unbuffered, so that a full disk fails the write itself; and looked at afterwards, as a file
        // system may take the name and not the bytes.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(text) != text.size()
            || !file.commit()) {
            continue;
        }
        if (QFileInfo(path).size() != text.size()) {
            QFile::remove(path);
            continue;
        }
        QFile::setPermissions(path, kJournalPermissions);
        // The other place held fewer entries, all of them read at this start.
        if (path == beside)
            QFile::remove(journalInCache(m_path));
        qCWarning(lcDb).noquote() << m_kept.size() << "writes" << m_path << "could not take are kept in" << path
                                  << "for the next start";
        return true;
    }
    return false;
}

void LocalStore::removeJournals() const
{
    for (const QString &path : {journalBeside(m_path), journalInCache(m_path)}) {
        if (QFileInfo::exists(path) && !QFile::remove(path))
            qCWarning(lcDb).noquote() << "could not remove" << path << "; its entries have landed and stay landed";
    }
}

QList<Record> LocalStore::overlaid(const QList<Record> &seed, const std::function<QList<Record>(SqliteFile &)> &select)
{
    SqliteFile scratch;
    if (!scratch.openScratch(m_schema))
        return {};
    {
        SqliteFile::Transaction transaction(scratch);
        const QStringList &columns = seedColumns();
        for (const Record &row : seed) {
            QVariantList values;
            values.reserve(columns.size());
            for (const QString &column : columns)
                values.append(row.text(column));
            scratch.execute(seedStatement(), values);
        }
        for (const KeptWrite &kept : std::as_const(m_kept))
            scratch.write([this, &scratch, &kept] { apply(scratch, kept); });
    }
    return select(scratch);
}

LocalStore::Batch::Batch(LocalStore &store)
    : m_store(store), m_transaction(std::make_unique<SqliteFile::Transaction>(store.m_file)),
      m_previousOwner(store.m_pinnedOwner)
{
    if (!m_previousOwner)
        m_store.m_pinnedOwner = Session::userInfo().text(QStringLiteral("id"));
}

LocalStore::Batch::~Batch()
{
    m_transaction.reset();
    m_store.m_pinnedOwner = m_previousOwner;
}

QString LocalStore::myId() const
{
    if (m_pinnedOwner)
        return *m_pinnedOwner;
    return Session::userInfo().text(QStringLiteral("id"));
}
