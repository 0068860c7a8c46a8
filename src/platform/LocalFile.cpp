#include "platform/LocalFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

LocalFile::Kind kindOf(const struct stat &info)
{
    if (S_ISREG(info.st_mode))
        return LocalFile::Kind::RegularFile;
    if (S_ISDIR(info.st_mode))
        return LocalFile::Kind::Folder;
    return LocalFile::Kind::Other;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes the descriptor however the read ends.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

LocalFile::Kind LocalFile::kind(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        return kindOf(info);
    return errno == ENOENT || errno == ENOTDIR ? Kind::Missing : Kind::Unreachable;
}

bool LocalFile::isWritableFolder(const QString &folder)
{
    // Asked for the effective user, as the files will be made by it, root included; a file system
    // mounted read-only says EROFS.
    return kind(folder) == Kind::Folder
           && ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

LocalFile::Contents LocalFile::read(const QString &path, qint64 maxBytes)
{
    Contents contents;
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        const int error = errno;
        contents.status = error == ENOENT || error == ENOTDIR ? Status::Missing : Status::Unreadable;
        contents.error = systemError(error);
        return contents;
    }
    if (kindOf(info) != Kind::RegularFile) {
        contents.status = Status::NotAFile;
        return contents;
    }

    // Not blocking: whatever was swapped in since the look is opened at once and then refused.
    const Descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd() < 0) {
        contents.status = errno == ENOENT ? Status::Missing : Status::Unreadable;
        contents.error = systemError(errno);
        return contents;
    }
    if (::fstat(file.fd(), &info) != 0) {
        contents.status = Status::Unreadable;
        contents.error = systemError(errno);
        return contents;
    }
    if (kindOf(info) != Kind::RegularFile) {
        contents.status = Status::NotAFile;
        return contents;
    }
    if (info.st_size > maxBytes) {
        contents.status = Status::TooLarge;
        return contents;
    }

    // The size said is not trusted: a file that grows while it is read stops at the bound.
    QByteArray bytes;
    bytes.reserve(qsizetype(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.fd(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            contents.status = Status::Unreadable;
            contents.error = systemError(errno);
            return contents;
        }
        if (got == 0)
            break;
        if (bytes.size() + got > maxBytes) {
            contents.status = Status::TooLarge;
            return contents;
        }
        bytes.append(buffer, got);
    }
    contents.status = Status::Read;
    contents.bytes = bytes;
    return contents;
}
