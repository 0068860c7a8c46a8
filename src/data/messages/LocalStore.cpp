#include "data/messages/LocalStore.h"

#include "core/Session.h"
#include "data/messages/KeptJournal.h"
#include "platform/Logging.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <utility>

namespace {

// The ids of journal entries that have landed, in the store's own file and in the transaction of their
// rows: a journal read twice (the program ended before it was removed) lands once. Other programs and
// earlier versions read only the store's table. Each reply's writes land through the journal, so it
// gains a row a reply: without a rowid, a row holds its id once.
const char kLandedTable[] = "CREATE TABLE IF NOT EXISTS kept_landed (id TEXT PRIMARY KEY) WITHOUT ROWID";
const char kLandedFind[] = "SELECT id FROM kept_landed WHERE id = ?";
const char kLandedInsert[] = "INSERT INTO kept_landed (id) VALUES (?)";

// The scopes shown over kept writes that stay made: the conversations and the last chats opened.
constexpr std::size_t kOverlaysKept = 4;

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
    m_overlays.clear();
    forgetShown();
    m_path = path;
    m_file.open(m_path, m_schema);
}

void LocalStore::stamp(KeptWrite &write) const
{
    if (write.owner.isEmpty())
        write.owner = myId();
    if (write.id.isEmpty())
        write.id = KeptWrite::newId();
}

QString LocalStore::fileName() const
{
    return QFileInfo(m_path).fileName();
}

bool LocalStore::write(KeptWrite write)
{
    stamp(write);
    m_kept.append(std::move(write));
    if (retryKept())
        return true;
    // The writes land in order, so the new one is still kept: the scopes shown over the kept writes
    // take it now.
    applyToOverlays(m_kept.last());
    return false;
}

bool LocalStore::writeTogether(QList<Part> parts)
{
    if (parts.isEmpty())
        return true;
    const QString folder = QFileInfo(parts.first().store->m_path).absolutePath();
    if (!std::all_of(parts.begin(), parts.end(),
                     [&folder](const Part &part) { return QFileInfo(part.store->m_path).absolutePath() == folder; })) {
        // A store reads only its own folder's shared journal.
        bool all = true;
        for (Part &part : parts)
            all = part.store->write(std::move(part.write)) && all;
        return all;
    }

    // What a store keeps and could not journal yet was made first: it goes on the line before.
    QList<KeptWrite> entries;
    for (Part &part : parts) {
        LocalStore &store = *part.store;
        store.stamp(part.write);
        const auto add = [&entries, &store](KeptWrite entry) {
            entry.store = store.fileName();
            entries.append(std::move(entry));
        };
        for (const KeptWrite &kept : std::as_const(store.m_kept)) {
            if (!kept.journaled)
                add(kept);
        }
        add(part.write);
    }
    const bool journaled = KeptJournal::appendTogether(togetherPath(parts.first().store->m_path), entries);
    for (Part &part : parts) {
        LocalStore &store = *part.store;
        store.m_kept.append(std::move(part.write));
        if (!journaled)
            continue;
        for (KeptWrite &kept : store.m_kept) {
            if (!kept.journaled) {
                kept.journaled = true;
                kept.store = store.fileName();
            }
        }
    }
    KeptJournal::reach(KeptJournal::Step::Journaled);

    bool all = true;
    QSet<QString> landedShared;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        LocalStore &store = *parts.at(i).store;
        Landed landed;
        if (!store.land(SqliteFile::kWriteBusyTimeoutMs, landed)) {
            store.applyToOverlays(store.m_kept.last());
            all = false;
        }
        KeptJournal::remove(store.m_path, landed.own);
        landedShared += landed.shared;
        if (i + 1 < parts.size())
            KeptJournal::reach(KeptJournal::Step::Between);
    }
    // Once per reply: emptied, the journal stays where the next reply's writes go.
    KeptJournal::remove(togetherPath(parts.first().store->m_path), landedShared, KeptJournal::Emptied::Kept);
    return all;
}

void LocalStore::applyOnce(const KeptWrite &write)
{
    if (write.journaled) {
        m_file.execute(kLandedTable);
        // Landed already: at an earlier start whose journal outlived it, or by another program of ours
        // that read the journal.
        if (!m_file.query(kLandedFind, {write.id}, {QStringLiteral("id")}).isEmpty())
            return;
        m_file.execute(kLandedInsert, {write.id});
    }
    apply(m_file, write);
}

bool LocalStore::retryKept(int busyWaitMs)
{
    Landed landed;
    const bool done = land(busyWaitMs, landed);
    KeptJournal::remove(m_path, landed.own);
    KeptJournal::remove(togetherPath(m_path), landed.shared);
    return done;
}

bool LocalStore::land(int busyWaitMs, Landed &landedIds)
{
    if (m_kept.isEmpty())
        return true;
    qsizetype landed = 0;
    // All in one transaction: after a long lock, hundreds of writes land at the cost of one. Once the
    // store has refused, the rest would do nothing: they are not even read.
    const bool whole = m_file.write(
        [this] {
            for (const KeptWrite &kept : std::as_const(m_kept)) {
                if (m_file.isWriteRefused())
                    break;
                applyOnce(kept);
            }
        },
        busyWaitMs);
    if (whole) {
        landed = m_kept.size();
    } else if (m_kept.size() > 1) {
        // Refused whole (a full disk, say): as many as the store takes, one by one, in order. A lock
        // that outlasted the wait above is not waited for again.
        while (landed < m_kept.size() && m_file.write([this, landed] { applyOnce(m_kept.at(landed)); }))
            ++landed;
    }
    for (qsizetype i = 0; i < landed; ++i) {
        const KeptWrite &kept = m_kept.at(i);
        if (kept.journaled)
            (kept.store.isEmpty() ? landedIds.own : landedIds.shared).insert(kept.id);
    }
    if (landed > 0) {
        // What the kept writes held goes with them, the list's own room too; the scopes shown over
        // them read the file again.
        m_kept = landed == m_kept.size() ? QList<KeptWrite>() : m_kept.mid(landed);
        m_overlays.clear();
    }
    if (m_kept.isEmpty())
        return true;
    qCWarning(lcDb).noquote() << m_kept.size() << "writes kept for" << m_path << "until it takes them";
    journalKept();
    return false;
}

bool LocalStore::journalKept()
{
    QList<KeptWrite> unwritten;
    bool shared = false;
    for (const KeptWrite &kept : std::as_const(m_kept)) {
        if (!kept.journaled)
            unwritten.append(kept);
        else if (!kept.store.isEmpty())
            shared = true;
    }
    if (unwritten.isEmpty())
        return true;
    if (shared) {
        for (KeptWrite &each : unwritten)
            each.store = fileName();
    }
    if (!(shared ? KeptJournal::appendTogether(togetherPath(m_path), unwritten) : KeptJournal::append(m_path, unwritten)))
        return false;
    for (KeptWrite &kept : m_kept) {
        if (!kept.journaled) {
            kept.journaled = true;
            if (shared)
                kept.store = fileName();
        }
    }
    return true;
}

void LocalStore::keepAtQuit(int waitMs)
{
    if (m_kept.isEmpty())
        return;
    if (retryKept(std::max(waitMs, 0)) || journalKept())
        return;
    int messages = 0;
    int writes = 0;
    for (const KeptWrite &kept : std::as_const(m_kept)) {
        if (!kept.journaled) {
            messages += kept.messageCount();
            ++writes;
        }
    }
    qCCritical(lcDb).noquote() << messages << "messages lost:" << m_path << "could not take them and no journal could be"
                               << "written beside it or in the cache folder (" << writes << "writes)";
}

QString LocalStore::togetherPath(const QString &storePath)
{
    return QFileInfo(storePath).absolutePath() + QStringLiteral("/together");
}

bool LocalStore::hasJournal(const QString &storePath)
{
    return KeptJournal::exists(storePath) || KeptJournal::exists(togetherPath(storePath));
}

void LocalStore::readJournals()
{
    QSet<QString> known;
    for (const KeptWrite &kept : std::as_const(m_kept))
        known.insert(kept.id);
    QList<KeptWrite> read;
    // The store's own journal holds what it kept before anything it keeps in the shared one.
    for (KeptWrite &entry : KeptJournal::read(m_path) + KeptJournal::read(togetherPath(m_path), fileName())) {
        if (!known.contains(entry.id))
            read.append(std::move(entry));
    }
    if (read.isEmpty())
        return;
    qCInfo(lcDb).noquote() << read.size() << "writes kept by an earlier run are filed in" << m_path;
    // Made before anything of this run.
    m_kept = read + m_kept;
    m_overlays.clear();
}

QList<Record> LocalStore::overlaid(const QString &scope, const std::function<Seed()> &seed,
                                   const std::function<QList<Record>(SqliteFile &)> &select)
{
    const auto use = [this, &select](std::vector<Overlay>::iterator overlay) {
        std::rotate(m_overlays.begin(), overlay, overlay + 1);
        return select(*m_overlays.front().file);
    };
    // Asked before the rows are read: a change that comes between makes the next read read again.
    const std::optional<SqliteFile::Version> version = m_file.version();
    if (version) {
        const auto current = std::find_if(m_overlays.begin(), m_overlays.end(), [&](const Overlay &overlay) {
            return overlay.scope == scope && overlay.version == version;
        });
        if (current != m_overlays.end())
            return use(current);
    }

    const Seed read = seed();
    const QStringList &columns = seedColumns();
    QList<QStringList> seedTexts;
    seedTexts.reserve(read.rows.size());
    for (const Record &row : read.rows) {
        QStringList values;
        values.reserve(columns.size());
        for (const QString &column : columns)
            values.append(row.text(column));
        seedTexts.append(std::move(values));
    }
    const std::optional<SqliteFile::Version> seedVersion = read.fromFile ? version : std::nullopt;
    const auto same = std::find_if(m_overlays.begin(), m_overlays.end(), [&](const Overlay &overlay) {
        return overlay.scope == scope && overlay.seed == seedTexts;
    });
    if (same != m_overlays.end()) {
        same->version = seedVersion;
        return use(same);
    }

    Overlay made{scope, seedTexts, seedVersion, std::make_unique<SqliteFile>()};
    if (!made.file->openScratch(m_schema))
        return {};
    if (const char *index = scratchIndex())
        made.file->execute(index);
    {
        SqliteFile::Transaction transaction(*made.file);
        for (const QStringList &values : std::as_const(made.seed))
            made.file->execute(seedStatement(), QVariantList(values.begin(), values.end()));
        for (const KeptWrite &kept : std::as_const(m_kept))
            made.file->write([this, &made, &kept] { apply(*made.file, kept); });
    }
    // A scope read again with other rows (the file changed beneath it) replaces its old overlay.
    std::erase_if(m_overlays, [&scope](const Overlay &overlay) { return overlay.scope == scope; });
    m_overlays.insert(m_overlays.begin(), std::move(made));
    if (m_overlays.size() > kOverlaysKept)
        m_overlays.pop_back();
    return select(*m_overlays.front().file);
}

void LocalStore::applyToOverlays(const KeptWrite &write)
{
    for (Overlay &overlay : m_overlays)
        overlay.file->write([this, &overlay, &write] { apply(*overlay.file, write); });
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
