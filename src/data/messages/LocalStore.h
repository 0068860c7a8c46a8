#pragma once

#include "data/messages/KeptWrite.h"
#include "data/messages/SqliteFile.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What the two message stores share: their file in the documents folder, statements scoped to the
// signed-in user (read from the session at each call), writes that land whole or are kept to be done
// again, and batches that file many rows in one transaction.
//
// What the server hands out once must not be lost to a store that cannot take it now (busy in another
// program, read-only, a full disk, moved away), nor to the program's end however it comes (a crash, the
// out-of-memory killer, a power cut). Every write is a KeptWrite: it is tried at once without waiting
// for another program's lock, else kept, with the user it was made for, and on disk in the store's
// journal (KeptJournal) before write() returns, so before the messages it carries count as received.
// Kept writes are tried again by retryKept(), in the order they were made, and leave the journal once
// they land. While writes are kept the store's answers show them over what it reads (or read last). A
// journal left by an earlier run, or by another program of ours on the same profile, is played in at
// the next start, once.
//
// What one reply files in two stores (a poll's lines and conversations, a sent line and its
// conversation) must not land in one and be lost to the other when the program ends between the two
// commits: writeTogether() journals such writes first, together, then tries each.
class LocalStore
{
public:
    virtual ~LocalStore() = default;

    // Runs one statement text of the caller's own that returns no rows; it takes no values.
    void execSql(const QString &statement) { m_file.executeText(statement); }
    bool isOpen() const { return m_file.isOpen(); }
    bool isInMemory() const { return m_file.isInMemory(); }
    QString path() const { return m_path; }

    using Notice = SqliteFile::Notice;
    // Taken once, by the messages screens, which tell the user: a store of the process had to be set
    // aside and made again (it could not be opened, or was no sound store of ours), or the stores live
    // in memory for this run.
    static Notice takeNotice() { return SqliteFile::takeNotice(); }

    // Files the write, made for the signed-in user unless it names its owner. Returns whether it landed
    // now; while earlier writes wait, a new one waits behind them, journaled.
    bool write(KeptWrite write);
    // Writes to several stores of one folder, each filed as write() files it, that are on disk before
    // any is tried: on one line of the journal the folder's stores share, synced once, so that a crash
    // at any point after leaves each to land at the next start, once, and none lost. Each leaves the
    // journal once it has landed; the journal, emptied, stays for the next writes. Returns whether all
    // landed now.
    struct Part
    {
        LocalStore *store;
        KeptWrite write;
    };
    static bool writeTogether(QList<Part> parts);
    // Does the kept writes again, the first kept first, up to one the store still cannot take, each
    // waiting at most busyWaitMs for another program's lock. Returns whether none is left.
    bool retryKept(int busyWaitMs = SqliteFile::kWriteBusyTimeoutMs);
    int keptCount() const { return int(m_kept.size()); }
    // How long the last write was let wait for another program's lock.
    int lastWriteBusyWaitMs() const { return m_file.lastWriteBusyWaitMs(); }
    // How many times the store has paused for another program's lock (see SqliteFile::busyPauses).
    int busyPauses() const { return m_file.busyPauses(); }

    // The last pass at quit: the kept writes are tried once more, waiting at most waitMs in all; what
    // still cannot be written is in the journal already, and one that could not be journaled when it
    // was kept is tried there again. Only when no journal can be written does the log say how many
    // messages are lost.
    void keepAtQuit(int waitMs);
    // What the stores of a folder share a journal under, as a store's path names its own journal:
    // "together.kept" beside them, else in the cache folder.
    static QString togetherPath(const QString &storePath);
    // Whether the store's journal, or the one its folder's stores share, holds something.
    static bool hasJournal(const QString &storePath);

    // Points the store at another file, forgetting what it kept and showed: each test of a fault gets
    // stores of its own.
    void relocate(const QString &path);

    // For the life of a batch the store's calls share one transaction, and the owner is read once, at
    // its start (nothing can sign another user in while a reply is being filed). A COMMIT the store
    // refuses undoes the batch, and the log says so.
    class Batch
    {
    public:
        explicit Batch(LocalStore &store);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        LocalStore &m_store;
        std::unique_ptr<SqliteFile::Transaction> m_transaction;
        std::optional<QString> m_previousOwner;
    };

protected:
    explicit LocalStore(const QString &path) : m_path(path) {}
    void open(const SqliteFile::Schema &schema);
    // The signed-in user's id: the owner of every row this store writes or reads.
    QString myId() const;

    // Does one write's statements on file (the store's own, or a scratch store in memory), for the
    // write's owner.
    virtual void apply(SqliteFile &file, const KeptWrite &write) = 0;
    // The statement that puts a row read back into a scratch store, its values in the order of columns.
    virtual const char *seedStatement() const = 0;
    virtual const QStringList &seedColumns() const = 0;
    // What a scratch store indexes so that the kept writes apply to it quickly; nothing by default. The
    // file itself stays as the stored files have it.
    virtual const char *scratchIndex() const { return nullptr; }

    // What the store remembers of its last answers, dropped when it is pointed at another file.
    virtual void forgetShown() {}

    bool hasKept() const { return !m_kept.isEmpty(); }
    // Rows of the store as a read found them: from the file just now, or the rows read last when the
    // file cannot be read.
    struct Seed
    {
        QList<Record> rows;
        bool fromFile = false;
    };
    // The answer select gives on a scratch store in memory holding the seed's rows (those of what scope
    // names: a user's conversations, one chat), with every kept write applied: what the store will hold
    // once they land. The scratch store is made once for a scope and its rows and kept up to date as
    // writes are kept, and seed is asked for only when the file may have changed since, so a read costs
    // about the same however many writes are kept.
    QList<Record> overlaid(const QString &scope, const std::function<Seed()> &seed,
                           const std::function<QList<Record>(SqliteFile &)> &select);

    SqliteFile m_file;

private:
    // What the kept writes look like over the rows of one scope.
    struct Overlay
    {
        QString scope;
        QList<QStringList> seed;
        // The file's version when the seed was read from it: nothing has changed it while it still
        // says so.
        std::optional<SqliteFile::Version> version;
        std::unique_ptr<SqliteFile> file;
    };

    // The ids of the journaled writes that landed, by the journal they are in.
    struct Landed
    {
        QSet<QString> own;
        QSet<QString> shared;
    };

    void readJournals();
    // Gives the write its owner and id.
    void stamp(KeptWrite &write) const;
    QString fileName() const;
    // Does the kept writes again (see retryKept), leaving the landed ones in the journals.
    bool land(int busyWaitMs, Landed &landed);
    // Puts the kept writes not yet on disk in the journal; whether all of them are. A store with writes
    // kept in the shared journal keeps the next ones there too, so that each journal holds a store's
    // writes in the order they were made and the store's own journal those made before.
    bool journalKept();
    // Inside a write: the write's statements, once for a write in a journal.
    void applyOnce(const KeptWrite &write);
    void applyToOverlays(const KeptWrite &write);

    QString m_path;
    SqliteFile::Schema m_schema;
    std::optional<QString> m_pinnedOwner; // set inside a batch
    QList<KeptWrite> m_kept;
    // The last scopes read while writes were kept, the latest first.
    std::vector<Overlay> m_overlays;
};
