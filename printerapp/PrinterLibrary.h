#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// One MV-820 the library found, named by its serial: handles change with
// every enumeration, serials do not.
struct FoundPrinter {
    uint32_t handle = 0;
    std::string vendor;
    std::string product;
    std::string serial;
};

// The process's one way into MV820API. The library refuses to enumerate
// while a printer is open, so enumeration and opening share one lock and a
// count of open printers.
class PrinterLibrary {
public:
    static PrinterLibrary& instance();

    // Starts the library; its code, 0 when it works.
    [[nodiscard]] uint32_t start();
    void stop();

    // The printers attached now; nothing while a printer is open.
    [[nodiscard]] std::optional<std::vector<FoundPrinter>> enumerate();
    // Opens the printer with this serial; returns the library's code, 0 with
    // `handle` set when it opened.
    [[nodiscard]] uint32_t open(const std::string& serial, uint32_t& handle);
    void close(uint32_t handle);

    // What open() returns for a serial the library does not list: unplugged.
    static constexpr uint32_t Absent = 0xFFFFFFFFu;

private:
    std::vector<FoundPrinter> listLocked();

    std::mutex mutex_;
    int openPrinters_ = 0;
    std::vector<FoundPrinter> latest_;
};
