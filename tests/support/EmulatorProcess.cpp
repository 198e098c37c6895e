/*
 * Runs the emulator program as a child process in a temporary folder and tracks it through pid_,
 * which is positive only while a child is left to reap. Both constructors end in start(), which
 * spawns the program with its stderr sent to a log file and polls that file until it reports
 * listening. stop() and kill() send a signal and then call wait(), which reaps the child and sets
 * pid_ back to -1, so a later call or the destructor finds nothing to do.
 */
#include "EmulatorProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace framewise::test {

TempFolder::TempFolder()
{
    // mkdtemp writes the unique name over the six X's in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "framewise-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor.
    std::filesystem::remove_all(path_, ignored);
}

// Named after its unique folder: the name is also the device's serial, which
// the printer library turns into a lock that tests running side by side share.
EmulatorProcess::EmulatorProcess(std::vector<std::string> arguments)
    : ownFolder_(std::make_unique<TempFolder>()),
      folder_(ownFolder_->path()),
      name_("mv820-" + folder_.filename().string())
{
    start(std::move(arguments));
}

EmulatorProcess::EmulatorProcess(const std::filesystem::path& folder, std::string name,
                                 std::vector<std::string> arguments)
    : folder_(folder), name_(std::move(name))
{
    start(std::move(arguments));
}

EmulatorProcess::~EmulatorProcess()
{
    if (pid_ > 0)
        stop();
}

std::filesystem::path EmulatorProcess::program()
{
    return MV820_EMULATOR_PATH;
}

void EmulatorProcess::start(std::vector<std::string> arguments)
{
    std::vector<std::string> words = {program().string(), "--verbose",   "--socket-dir",
                                      folder_.string(),   "--name",      name_,
                                      "--output",         outputFolder().string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // argv holds pointers into the strings of words, so words must stay unchanged until the spawn
    // has returned.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const std::string logPath = (folder_ / (name_ + ".log")).string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_TRUNC matters when a name is used again in the same folder: an old "listening on" line
    // would end the wait below too early.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + program().string());
    }

    // Ready once it says so: a socket that answers may still be another
    // emulator's, which this one then refuses to replace.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < giveUp) {
        if (log().find("listening on") != std::string::npos)
            return;
        // An emulator that exits early is reaped here, so the wait ends at once with its log
        // instead of running into the time limit.
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("mv820-emulator did not start: " + log());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // start() runs inside a constructor, and a constructor that throws gets no destructor call, so
    // the child has to be ended here.
    kill();
    throw std::runtime_error("mv820-emulator did not start listening on " + socketPath().string());
}

int EmulatorProcess::wait()
{
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int EmulatorProcess::stop(int signal)
{
    if (pid_ <= 0)
        return -1;
    ::kill(pid_, signal);
    return wait();
}

void EmulatorProcess::kill()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    wait();
}

void EmulatorProcess::useAsDeviceFolder() const
{
    setenv("HXLINK_DEVICE_DIR", folder_.c_str(), 1);
}

std::string EmulatorProcess::log() const
{
    std::ifstream file(folder_ / (name_ + ".log"));
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace framewise::test
