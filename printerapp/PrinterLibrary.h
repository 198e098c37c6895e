#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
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

    // The printer's condition and loaded media: the library's code and
    // TA_GetLastError's detailed code. Nothing while a job holds it open.
    struct Condition {
        uint32_t result = 0;
        uint32_t detail = 0;
    };
    [[nodiscard]] std::optional<Condition> condition(const std::string& serial);

    // What open() returns for a serial the library does not list: unplugged.
    static constexpr uint32_t Absent = 0xFFFFFFFFu;

private:
    std::vector<FoundPrinter> listLocked();
    uint32_t openListed(const std::string& serial, uint32_t& handle);
    uint32_t openLocked(const std::string& serial, uint32_t& handle);

    std::mutex mutex_;
    std::multiset<std::string> openSerials_;
    std::map<uint32_t, std::string> serialOf_;
    std::vector<FoundPrinter> latest_;
};
