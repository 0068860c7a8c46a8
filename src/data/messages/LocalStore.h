#pragma once

#include "data/messages/SqliteFile.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// What the two message stores share: their file in the documents folder, statements scoped to the
// signed-in user (read from the session at each call), writes that land whole or are kept to be done
// again, and batches that file many rows in one transaction.
class LocalStore
{
public:
    // Runs one statement text of the caller's own that returns no rows; it takes no values.
    void execSql(const QString &statement) { m_file.executeText(statement); }
    bool isOpen() const { return m_file.isOpen(); }
    bool isInMemory() const { return m_file.isInMemory(); }

    using Notice = SqliteFile::Notice;
    // Taken once, by the messages screens, which tell the user: a store of the process had to be set
    // aside and made again (it could not be opened, or was no sound store of ours), or the stores live
    // in memory for this run.
    static Notice takeNotice() { return SqliteFile::takeNotice(); }

    // A write of the store's statements that lands whole or not at all. What the server hands out once
    // must not be lost to a store that cannot take it now (busy in another program, read-only, a full
    // disk): such a write is kept, with the user it was made for, and done again by retryKept(), in the
    // order the writes were made. Returns whether it landed now; while earlier writes wait, a new one
    // waits behind them.
    using Write = std::function<void()>;
    bool write(Write write);
    // Does the kept writes again, the first kept first, up to one the store still cannot take. Returns
    // whether none is left.
    bool retryKept();
    int keptCount() const { return int(m_kept.size()); }

    // For the life of a batch the store's calls share one transaction, and the owner is read once, at
    // its start (nothing can sign another user in while a reply is being filed).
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

    SqliteFile m_file;

private:
    struct Kept
    {
        QString owner;
        Write write;
    };

    QString m_path;
    std::optional<QString> m_pinnedOwner; // set inside a batch or a write
    QList<Kept> m_kept;
};
