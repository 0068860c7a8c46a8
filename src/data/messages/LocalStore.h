#pragma once

#include "data/messages/SqliteFile.h"

#include <QString>

#include <memory>

// What the two message stores share: their file in the documents folder, statements scoped to the
// signed-in user (read from the session at each call), and batches that write a whole poll reply in
// one transaction.
class LocalStore
{
public:
    // Runs one statement text of the caller's own that returns no rows; it takes no values.
    void execSql(const QString &statement) { m_file.executeText(statement); }
    bool isOpen() const { return m_file.isOpen(); }

    // True once after a store of the process had to be set aside and made again (it could not be
    // opened, or was no database): the messages screens tell the user, once.
    static bool takeRemadeNotice();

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
        QString m_previousOwner;
    };

protected:
    explicit LocalStore(const QString &path) : m_path(path) {}
    void open(const char *createStatement);
    // The signed-in user's id: the owner of every row this store writes or reads.
    QString myId() const;

    SqliteFile m_file;

private:
    QString m_path;
    QString m_pinnedOwner; // null outside a batch
};
