// A second process for the end-to-end tests: opens the device named by its
// argument (the fourth device string) among those hxlink finds, and exits
// with 0 when that worked, 3 when the device was already open, 1 otherwise.
#include "TASCSI.h"

#include <string>

int main(int argc, char** argv)
{
    if (argc != 2 || TASCSI_Init() != TASCSI_SUCCESS)
        return 1;
    uint32_t handles[8];
    uint32_t count = 8;
    if (TASCSI_EnumPrinter(0, 0, 0, 0, 0, &count, handles) != TASCSI_SUCCESS)
        return 1;
    const std::u16string wanted(argv[1], argv[1] + std::char_traits<char>::length(argv[1]));
    for (uint32_t i = 0; i < count; ++i) {
        PrinterInfo info{};
        if (TASCSI_GetPrinterInfo(handles[i], &info) != TASCSI_SUCCESS
            || std::u16string(reinterpret_cast<const char16_t*>(info.deviceString[3])) != wanted)
            continue;
        switch (TASCSI_OpenPrinter(handles[i], 0)) {
        case TASCSI_SUCCESS: return TASCSI_ClosePrinter(handles[i]) == TASCSI_SUCCESS ? 0 : 1;
        case TASCSI_ERROR_ALREADY_OPEN: return 3;
        default: return 1;
        }
    }
    return 1;
}
