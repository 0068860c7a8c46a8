#include "platform/FileCache.h"

#include "platform/DeviceInfo.h"
#include "platform/Logging.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace {
// Long names are hashed to stay under the file-system's 255-byte limit. The prefixes keep the
// encoded and the hashed names apart, and make "." and ".." impossible as names.
constexpr int kMaxEncodedLength = 200;
}

FileCache &FileCache::instance()
{
    static FileCache cache;
    return cache;
}

QString FileCache::folder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
           + QStringLiteral("/kelvaro/") + DeviceInfo::bundleVersion() + QStringLiteral("/Cache");
}

QString FileCache::fileNameForKey(const QString &key)
{
    const QByteArray utf8 = key.toUtf8();
    // A lone surrogate (JSON text may carry one as an escape) has no UTF-8 form and comes out as "?",
    // so such a key would share a file with its "?" twin. Those keys are named from their UTF-16
    // code units instead, under a prefix of their own.
    if (QString::fromUtf8(utf8) != key) {
        const QByteArray units(reinterpret_cast<const char *>(key.utf16()), key.size() * 2);
        return QStringLiteral("u")
               + QString::fromLatin1(QCryptographicHash::hash(units, QCryptographicHash::Sha256).toHex());
    }
    const QByteArray encoded = QUrl::toPercentEncoding(QString::fromUtf8(utf8));
    if (encoded.size() <= kMaxEncodedLength)
        return QStringLiteral("k") + QString::fromLatin1(encoded);
    return QStringLiteral("h")
           + QString::fromLatin1(QCryptographicHash::hash(utf8, QCryptographicHash::Sha256).toHex());
}

QString FileCache::pathForKey(const QString &key) const
{
    return folder() + u'/' + fileNameForKey(key);
}

bool FileCache::has(const QString &key) const
{
    return QFile::exists(pathForKey(key));
}

QByteArray FileCache::read(const QString &key) const
{
    QFile file(pathForKey(key));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool FileCache::write(const QString &key, const QByteArray &bytes)
{
    const std::unique_ptr<QSaveFile> file = openForWriting(key);
    if (!file)
        return false;
    if (file->write(bytes) != bytes.size() || !file->commit()) {
        qCWarning(lcApp) << "cannot write a cache file:" << file->errorString();
        return false;
    }
    return true;
}

std::unique_ptr<QSaveFile> FileCache::openForWriting(const QString &key)
{
    if (!QDir().mkpath(folder())) {
        qCWarning(lcApp) << "cannot make the cache folder" << folder();
        return nullptr;
    }
    auto file = std::make_unique<QSaveFile>(pathForKey(key));
    if (!file->open(QIODevice::WriteOnly)) {
        qCWarning(lcApp) << "cannot write a cache file:" << file->errorString();
        return nullptr;
    }
    return file;
}

void FileCache::remove(const QString &key)
{
    QFile::remove(pathForKey(key));
}
