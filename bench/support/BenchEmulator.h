#pragma once

// A mv820-emulator process on a private folder, which becomes the device
// folder (HXLINK_DEVICE_DIR) of this process.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {

class Emulator {
public:
    explicit Emulator(std::initializer_list<std::string> options = {})
    {
        char pattern[] = "/tmp/bench-emulator-XXXXXX";
        folder_ = mkdtemp(pattern);
        const std::string socketDir = folder_.string();
        std::vector<std::string> arguments{MV820_EMULATOR_PATH, "--socket-dir", socketDir,
                                           "--output", (folder_ / "pages").string()};
        arguments.insert(arguments.end(), options);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        for (int i = 0; i < 500 && !std::filesystem::exists(folder_ / "mv820"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        setenv("HXLINK_DEVICE_DIR", socketDir.c_str(), 1);
    }

    ~Emulator()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::filesystem::remove_all(folder_);
    }

    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    // Where the printed pages are written, page-0001.bmp first.
    [[nodiscard]] std::filesystem::path pages() const { return folder_ / "pages"; }

    [[nodiscard]] bool running() const { return pid_ > 0 && std::filesystem::exists(folder_ / "mv820"); }

private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
};

} // namespace bench
