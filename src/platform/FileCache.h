#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QSaveFile;

// One file per key under $XDG_CACHE_HOME/kelvaro/<version>/Cache/. Keys come from servers and users
// (handout titles, URLs), so a key is encoded into a single file name: every key maps to exactly one
// file inside the folder and no key can name a path outside it.
class FileCache
{
public:
    static FileCache &instance();

    QString folder() const;
    QString pathForKey(const QString &key) const;
    static QString fileNameForKey(const QString &key);

    bool has(const QString &key) const;
    QByteArray read(const QString &key) const;    // empty when absent
    bool write(const QString &key, const QByteArray &bytes);
    // The file of key, open for writing in steps: it replaces the file under key only on commit(),
    // and a file dropped before that leaves the earlier one as it was. Null when it cannot be opened.
    std::unique_ptr<QSaveFile> openForWriting(const QString &key);
    void remove(const QString &key);

private:
    FileCache() = default;
};
