/*
 * Takes an exclusive flock on a lock file without waiting and holds it until the destructor closes
 * the descriptor.
 */
#include "SingleInstanceGuard.h"

#include <QDir>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString SingleInstanceGuard::defaultPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("sunvale-framewise.lock"));
}

SingleInstanceGuard::SingleInstanceGuard(const QString& lockPath)
{
    // O_CLOEXEC keeps programs started from here from inheriting the descriptor, and with it the
    // lock.
    fd_ = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    acquired_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    if (fd_ >= 0)
        ::close(fd_);
}
