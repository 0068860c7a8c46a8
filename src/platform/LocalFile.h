#pragma once

#include <QByteArray>
#include <QString>

// The files the program reads from its own folders and from the settings (the user defaults, the
// settings file, the message stores, a position log, a microphone file) are read only when they are
// regular files once links are followed, and only up to a bound. Anything else in their place - a
// FIFO, a device, a socket - would stop the main thread in open() or feed it without end.
namespace LocalFile {

enum class Kind {
    Missing,      // nothing there (or a link to nothing)
    RegularFile,
    Folder,
    Other,        // a FIFO, a device, a socket
    Unreachable,  // a folder on the way cannot be searched
};

// What is at path, links followed. Nothing is opened.
Kind kind(const QString &path);

// Whether this process may create and replace files in the folder, as its owner, group or root,
// and whether the folder's file system takes writes.
bool isWritableFolder(const QString &folder);

enum class Status {
    Read,
    Missing,
    NotAFile,     // a folder, a FIFO, a device or a socket
    TooLarge,     // more than the bound
    Unreadable,   // a regular file this process may not read, or a read that failed
};

struct Contents
{
    Status status = Status::Missing;
    QByteArray bytes;   // what was read when Read
    QString error;      // why not, for a log, when Unreadable
};

// The whole file when it is a regular file of at most maxBytes. It never waits for a writer: what is
// not a regular file is not opened, and one swapped in between the look and the open is not read.
Contents read(const QString &path, qint64 maxBytes);

} // namespace LocalFile
