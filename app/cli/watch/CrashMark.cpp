#include "CrashMark.h"

#include "FileNameCodec.h"

#include <climits>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Filled before the handlers are set: a handler may not allocate.
char markPath[PATH_MAX] = {};

void MarkAndDie(int signal)
{
    const int fd = ::open(markPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    // SA_RESETHAND left the default action: the process ends as it would have.
    ::raise(signal);
}

} // namespace

void MarkCrashesAt(const QString& path)
{
    const QByteArray bytes = EncodeFileName(path);
    if (bytes.size() >= qsizetype(sizeof markPath))
        return;
    std::memcpy(markPath, bytes.constData(), size_t(bytes.size()) + 1);
    struct sigaction action {};
    action.sa_handler = MarkAndDie;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        ::sigaction(signal, &action, nullptr);
}

bool TakeCrashMark(const QString& path)
{
    return ::unlink(EncodeFileName(path).constData()) == 0;
}
