// The system-wide device lock: where its files go, and who may hold it.
#include "DeviceLock.h"
#include "FakeTransport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs `child` in a forked process and returns its exit status.
template <typename Child>
int inChildProcess(Child child)
{
    // The fork copies the test's memory, so `child` can use locals captured by reference; what it
    // changes stays in the child.
    const pid_t pid = fork();
    // `_exit` ends the child here, without running the exit handlers or flushing the buffered
    // output it inherited from the test runner.
    if (pid == 0)
        _exit(child());
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which no exit status (0 to 255) can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The process id keeps test processes that run side by side from taking each other's locks.
std::string uniqueName(const std::string& suffix)
{
    return "KT562:test-" + std::to_string(getpid()) + suffix;
}

TEST(DeviceLock, NamesFromTheDeviceNeverLeaveTheLockFolder)
{
    const fs::path folder = DeviceLock::folder();
    // The last suffix needs its length of 2: built from the literal alone it would end at the zero
    // byte and come out empty.
    const std::vector<std::string> suffixes{"/../../escape", "/..", "..", "a/b", "\\..\\x", "%2F", std::string("\0/", 2)};
    for (const std::string& suffix : suffixes) {
        const std::string name = uniqueName(suffix);
        SCOPED_TRACE(name);
        const fs::path path = DeviceLock::pathFor(name);
        EXPECT_EQ(path.parent_path(), folder);
        EXPECT_EQ(path.filename().string().find_first_of("/."), std::string::npos);

        DeviceLock lock;
        ASSERT_EQ(lock.acquire(name), DeviceLock::Result::Acquired);
        EXPECT_TRUE(fs::exists(path));
        lock.release();
        EXPECT_FALSE(fs::exists(path));
    }
    // Different names must keep different files: were only "/" turned into "%2F", "a/b" and
    // "a%2Fb" would share one lock.
    EXPECT_NE(DeviceLock::pathFor(uniqueName("a/b")), DeviceLock::pathFor(uniqueName("a%2Fb")));
}

// A service and a desktop session, whatever their environments, meet in
// one folder of the user.
TEST(DeviceLock, TheFolderDoesNotDependOnTheEnvironment)
{
    const std::string folder = DeviceLock::folder();
    EXPECT_EQ(folder, "/tmp/framewise-devices-" + std::to_string(getuid()));
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // Copied because the setenv and unsetenv calls below may invalidate the pointer that getenv
    // returned.
    const std::string restore = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", "/tmp/elsewhere", 1);
    EXPECT_EQ(DeviceLock::folder(), folder);
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(DeviceLock::folder(), folder);
    if (saved)
        setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
}

TEST(DeviceLock, IsRefusedToASecondHolderHereOrInAnotherProcess)
{
    const std::string name = uniqueName("-shared");
    DeviceLock lock;
    ASSERT_EQ(lock.acquire(name), DeviceLock::Result::Acquired);
    DeviceLock second;
    // A lock owned by the process as a whole, such as an fcntl record lock, would be granted here
    // and fail this check.
    EXPECT_EQ(second.acquire(name), DeviceLock::Result::HeldElsewhere);
    EXPECT_EQ(inChildProcess([&] {
                  DeviceLock other;
                  return other.acquire(name) == DeviceLock::Result::HeldElsewhere ? 0 : 1;
              }),
              0);
}

// A holder that dies keeps its file but not its lock.
TEST(DeviceLock, ADeviceOpenInAnotherProcessIsRefusedUntilThatProcessDies)
{
    const std::string deviceName = "test-device-" + std::to_string(getpid());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        // install() clears deviceNames, so the name is set after it, here and in the parent.
        FakeTransport::install().deviceNames = {deviceName};
        const char opened = openFirstDevice() != 0 ? 1 : 0;
        (void)!write(ready[1], &opened, 1);
        pause();
        _exit(0);
    }
    char opened = 0;
    ASSERT_EQ(read(ready[0], &opened, 1), 1);
    ASSERT_EQ(opened, 1);

    FakeTransport::install().deviceNames = {deviceName};
    uint32_t count = 1;
    uint32_t device = 0;
    ASSERT_EQ(TASCSI_EnumPrinter(0, 0, 0, 0, 0, &count, &device), TASCSI_SUCCESS);
    EXPECT_EQ(TASCSI_OpenPrinter(device, 0), TASCSI_ERROR_ALREADY_OPEN);

    // SIGKILL lets the holder run no cleanup, and waitpid returns only once it has ended, so the
    // open below does not race with its death.
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(TASCSI_OpenPrinter(device, 0), TASCSI_SUCCESS);
    TASCSI_ClosePrinter(device);
    close(ready[0]);
    close(ready[1]);
}

} // namespace
