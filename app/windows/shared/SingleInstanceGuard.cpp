/*
 * Uses flock on an opened file to tell whether another instance runs. The constructor settles the
 * outcome once, and the descriptor stays open because closing it gives up the lock.
 */
#include "SingleInstanceGuard.h"

#include <QDir>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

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
    // O_CLOEXEC keeps programs started from here from inheriting the descriptor, which would hold
    // the lock beyond this process.
    fd_ = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting.
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        outcome_ = Outcome::Acquired;
        return;
    }
    if (fd_ >= 0 && errno == EWOULDBLOCK) {
        outcome_ = Outcome::HeldByAnother;
        return;
    }
    error_ = QStringLiteral("无法创建锁文件%1：%2，无法确认本软件是否已在运行。")
                 .arg(lockPath, QString::fromLocal8Bit(std::strerror(errno)));
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    if (fd_ >= 0)
        ::close(fd_);
}
