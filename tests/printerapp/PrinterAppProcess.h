#pragma once
// Test fixture: `framewise-printer server` on a free port, with its state in
// a temporary folder, finding the emulators of the current HXLINK_DEVICE_DIR.
//
//   EmulatorProcess printer({"--print-time", "200"});
//   printer.useAsDeviceFolder();
//   PrinterAppProcess server;          // returns once it answers
//   server.printerUri()                // ipp://localhost:PORT/ipp/print
//   server.log()                       // its log so far
#include "EmulatorProcess.h"

#include <string>
#include <sys/types.h>

namespace framewise::test {

class PrinterAppProcess {
public:
    PrinterAppProcess();
    ~PrinterAppProcess();
    PrinterAppProcess(const PrinterAppProcess&) = delete;
    PrinterAppProcess& operator=(const PrinterAppProcess&) = delete;

    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::string printerUri() const;
    [[nodiscard]] std::string log() const;
    // Whether the server process is still there.
    [[nodiscard]] bool running();
    [[nodiscard]] const std::filesystem::path& stateFolder() const { return state_.path(); }

private:
    TempFolder state_;
    int port_ = 0;
    pid_t pid_ = -1;
};

// Runs ipptool with `arguments`; its exit status, and its output in `output`.
int RunIpptool(const std::string& arguments, std::string& output);

}  // namespace framewise::test
