#pragma once

#include "data/messages/KeptWrite.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

// Where the writes a message store keeps are on disk until they land: "<store>.kept" beside the store,
// else a file in the cache folder named after the store's path. One entry a line, each a KeptWrite, or
// one line of entries written together (a list): a line cut short by a crash costs all of its entries,
// so writes that must land together are on disk together or not at all.
//
// A write is on disk before it counts as kept: appended and synced, and the folder synced when the file
// is new, so that a crash, the out-of-memory killer or a power cut after it loses nothing the server
// handed out. Entries go when their writes land. Two programs of ours on one profile share the file:
// every change is made under the file's own lock (flock, held for one append or one rewrite, never
// across the event loop), and a rewrite is made from what the file holds under that lock, so neither
// drops the other's entries.
//
// Only a regular file of this user's is read or written (not through a link: another user's file there
// would be filed as this user's messages); a journal with no readable entry is set aside as
// "<journal>.bad", kept as a damaged store is, and never read again.
namespace KeptJournal {

QString beside(const QString &storePath);
QString inCache(const QString &storePath);
// Whether either place holds something (the store has writes of an earlier run to file).
bool exists(const QString &storePath);

// Appends the writes beside the store, else in the cache folder, and syncs them. Whether they are on
// disk.
bool append(const QString &storePath, const QList<KeptWrite> &writes);
// The same, the writes on one line: they are read back all or none.
bool appendTogether(const QString &storePath, const QList<KeptWrite> &writes);
// The entries both places hold, first to last, each once, marked as journaled. Entries that do not name
// their id, owner and kind with what that kind carries are dropped and counted in the log. With a
// store's file name, the journal is one that several stores share: only the entries naming that store
// are returned, and an entry naming none is dropped.
QList<KeptWrite> read(const QString &storePath, const QString &store = QString());
// Removes the entries of these ids (landed) from both places, leaving whatever else is there, another
// program's entries too. A journal left with none goes, or with Emptied::Kept stays as an empty file,
// so that the next append needs no sync of the folder.
enum class Emptied { Removed, Kept };
void remove(const QString &storePath, const QSet<QString> &ids, Emptied emptied = Emptied::Removed);

// The points inside a change where a crash test stops the program, reached by the journal and by the
// stores. Nothing watches them otherwise.
enum class Step {
    Locked,     // the journal's lock is held, nothing written yet
    Written,    // an entry is written, not yet synced
    Removing,   // landed writes are about to leave the journal
    Journaled,  // writes made together are on disk, none of them tried yet
    Between,    // the first of writes made together has been tried, the next not yet
};
void watchSteps(std::function<void(Step)> watcher);
void reach(Step step);

} // namespace KeptJournal
