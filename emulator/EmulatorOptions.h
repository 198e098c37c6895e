#pragma once
// The emulator's command line.
#include "Faults.h"
#include "Printer.h"

#include <optional>
#include <string>
#include <vector>

namespace mv820emu {

struct EmulatorOptions {
    std::string socketFolder;  // empty: the device folder hxlink searches
    std::string name = "mv820";
    std::string description = "USB photo printer (emulated)";
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint32_t selectorMask = 0x7F;  // selectors 0 to 6
    uint32_t bytesPerSecond = 0;   // 0: as fast as the socket goes
    bool verbose = false;
    bool help = false;
    PrinterSetup printer;
    FaultSetup faults;
};

// Reads the arguments after the program name; on a mistake returns nothing
// and says what is wrong in error.
[[nodiscard]] std::optional<EmulatorOptions> parseOptions(const std::vector<std::string>& arguments,
                                                          std::string& error);

[[nodiscard]] std::string usage();

}  // namespace mv820emu
