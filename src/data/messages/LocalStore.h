#pragma once

#include "data/messages/KeptWrite.h"
#include "data/messages/SqliteFile.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// What the two message stores share: their file in the documents folder, statements scoped to the
// signed-in user (read from the session at each call), writes that land whole or are kept to be done
// again, and batches that file many rows in one transaction.
//
// What the server hands out once must not be lost to a store that cannot take it now (busy in another
// program, read-only, a full disk, moved away). Every write is a KeptWrite: it is tried at once without
// waiting for another program's lock, else kept, with the user it was made for, and tried again by
// retryKept(), in the order the writes were made. While writes are kept the store's answers show them
// over what it reads (or read last), and what is still kept when the program ends goes to a journal
// beside the store (else in the cache folder), played in at the next start, once.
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
    // now; while earlier writes wait, a new one waits behind them.
    bool write(KeptWrite write);
    // Does the kept writes again, the first kept first, up to one the store still cannot take, each
    // waiting at most busyWaitMs for another program's lock. Returns whether none is left.
    bool retryKept(int busyWaitMs = SqliteFile::kWriteBusyTimeoutMs);
    int keptCount() const { return int(m_kept.size()); }
    // How long the last write was let wait for another program's lock.
    int lastWriteBusyWaitMs() const { return m_file.lastWriteBusyWaitMs(); }

    // The last pass at quit: the kept writes are tried once more, waiting at most waitMs in all, and
    // what still cannot be written is saved in the journal for the next start. Only when no journal
    // can be written either does the log say how many messages are lost.
    void keepAtQuit(int waitMs);
    // Where the journal of a store at storePath goes: beside it, else in the cache folder.
    static QString journalBeside(const QString &storePath);
    static QString journalInCache(const QString &storePath);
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

    // What the store remembers of its last answers, dropped when it is pointed at another file.
    virtual void forgetShown() {}

    bool hasKept() const { return !m_kept.isEmpty(); }
    // The answer select gives on a scratch store in memory holding seed (rows as they were read), with
    // every kept write applied: what the store will hold once they land.
    QList<Record> overlaid(const QList<Record> &seed, const std::function<QList<Record>(SqliteFile &)> &select);

    SqliteFile m_file;

private:
    void readJournals();
    bool saveJournal() const;
    void removeJournals() const;
    // Inside a write: the write's statements, once for a write read back from a journal.
    void applyOnce(const KeptWrite &write);

    QString m_path;
    SqliteFile::Schema m_schema;
    std::optional<QString> m_pinnedOwner; // set inside a batch
    QList<KeptWrite> m_kept;
    // Some kept writes came from a journal, which goes once they have all landed.
    bool m_journalRead = false;
};
