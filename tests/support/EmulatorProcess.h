#pragma once
// Test fixture: an mv820-emulator process on a temporary folder.
//
//   framewise::test::EmulatorProcess printer({"--media", "1086", "--print-time", "50"});
//   printer.useAsDeviceFolder();          // hxlink now finds this emulator (and only its folder)
//   ... enumerate, open, send, print ...
//   printer.outputFolder() / "page-0001.bmp"   // the printed page, with page-0001.json
//   printer.log()                              // its stderr: one line per command
//
// Two devices share a folder:
//   framewise::test::TempFolder folder;
//   framewise::test::EmulatorProcess first(folder.path(), "left", {});
//   framewise::test::EmulatorProcess second(folder.path(), "right", {"--serial", "R2"});
//
// The constructor returns once the emulator listens on its socket and throws
// std::runtime_error when it does not start. A name is also the device's serial
// unless --serial is given; the printer library locks devices by serial across
// processes, so emulators that tests open need names no other test uses. The destructor stops it with
// SIGTERM; kill() makes it vanish without clean-up, as an unplugged printer.
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace framewise::test {

// A fresh private folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class EmulatorProcess {
public:
    // An emulator alone in a folder of its own, with a name (and so a serial)
    // that no other test's emulator has.
    explicit EmulatorProcess(std::vector<std::string> arguments = {});
    // An emulator with the socket folder/name; arguments come after the
    // fixture's own --verbose, --socket-dir, --name and --output, so they may
    // override --output.
    EmulatorProcess(const std::filesystem::path& folder, std::string name,
                    std::vector<std::string> arguments);
    ~EmulatorProcess();
    EmulatorProcess(const EmulatorProcess&) = delete;
    EmulatorProcess& operator=(const EmulatorProcess&) = delete;

    // Sends the signal and waits; returns the exit status (-1 when the signal killed it).
    int stop(int signal = SIGTERM);
    // Sends SIGKILL and waits: the socket file stays, nobody answers on it.
    void kill();
    // Points HXLINK_DEVICE_DIR at this emulator's folder.
    void useAsDeviceFolder() const;

    [[nodiscard]] pid_t pid() const { return pid_; }
    [[nodiscard]] const std::filesystem::path& socketFolder() const { return folder_; }
    [[nodiscard]] std::filesystem::path socketPath() const { return folder_ / name_; }
    [[nodiscard]] std::filesystem::path outputFolder() const { return folder_ / (name_ + "-pages"); }
    [[nodiscard]] std::string log() const;

    // The emulator program this build made.
    [[nodiscard]] static std::filesystem::path program();

private:
    void start(std::vector<std::string> arguments);
    int wait();

    std::unique_ptr<TempFolder> ownFolder_;
    std::filesystem::path folder_;
    std::string name_;
    pid_t pid_ = -1;
};

}  // namespace framewise::test
