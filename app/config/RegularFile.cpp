#include "RegularFile.h"

#include "FileNameCodec.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RegularFile OpenRegularFile(const QString& path)
{
    const QByteArray name = EncodeFileName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return {-1, errno == ENOENT || errno == ENOTDIR ? FileProblem::Missing : FileProblem::Unreadable, errno};
    if (!S_ISREG(info.st_mode))
        return {-1, FileProblem::NotRegular, 0};
    // Non-blocking, in case the name was swapped for a FIFO since the test above.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {-1, errno == ENOENT ? FileProblem::Missing : FileProblem::Unreadable, errno};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return {-1, FileProblem::NotRegular, 0};
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return {fd, FileProblem::None, 0};
}

SmallFile ReadSmallFile(const QString& path, qint64 maxBytes)
{
    const RegularFile file = OpenRegularFile(path);
    if (file.problem != FileProblem::None)
        return {{}, file.problem, false};
    // Read one byte more than allowed: a size that lies (as under /proc) cannot fool it.
    QByteArray bytes(maxBytes + 1, Qt::Uninitialized);
    qint64 total = 0;
    while (total < bytes.size()) {
        const ssize_t count = ::read(file.fd, bytes.data() + total, size_t(bytes.size() - total));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            ::close(file.fd);
            return {{}, FileProblem::Unreadable, false};
        }
        if (count == 0)
            break;
        total += count;
    }
    ::close(file.fd);
    if (total > maxBytes)
        return {{}, FileProblem::None, true};
    bytes.truncate(total);
    return {bytes, FileProblem::None, false};
}
