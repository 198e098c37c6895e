/*
 * Checks the rules that surround every printer call: starting and finishing the library,
 * enumerating, opening, closing and reading the last error. A refused call returns a general code,
 * and TA_GetLastError then gives the exact reason, either for one printer or, with 0, the latest
 * one recorded for the library. The tests drive the public TA_ functions, while a fake command
 * layer records the HXL_ calls and can be told to fail. Handles come from an enumeration, so that
 * step goes before opening.
 */
#include "PrinterFixture.h"

#include <cstring>

namespace mv820::test {
namespace {

using LibraryFrame = PrinterTest;

TEST_F(LibraryFrame, InitTwiceStartsTheCommandLayerOnceAndFinishIsHarmlessTwice)
{
    EXPECT_EQ(TA_Init(), 0u);
    EXPECT_EQ(fake->callsTo("HXL_Init").size(), 1u);
    EXPECT_EQ(TA_Finish(), 0u);
    EXPECT_EQ(TA_Finish(), 0u);
}

TEST_F(LibraryFrame, EnumerationRules)
{
    // The library has to be stopped here: enumeration is then refused with 0x04010201 until
    // TA_Init is called again.
    TA_Finish();
    uint32_t handles[4] = {};
    uint32_t count = 4;
    EXPECT_EQ(TA_EnumPrinter(0, 0, 0, &count, handles), 0x24012900u);
    EXPECT_EQ(TA_GetLastError(0), 0x04010201u);

    ASSERT_EQ(TA_Init(), 0u);
    const uint32_t printer = enumerate(2);
    count = 4;
    EXPECT_EQ(TA_EnumPrinter(7, 0, 0, &count, handles), 0x24012900u);
    EXPECT_EQ(TA_GetLastError(0), 0x04010302u);
    EXPECT_EQ(TA_EnumPrinter(0, 0, 0, nullptr, handles), 0x24012900u);
    // An unknown handle would answer 0x04010301, so 0 shows that the refused enumerations left the
    // printer in the table.
    EXPECT_EQ(TA_GetLastError(printer), 0u) << "the table is as it was";

    fake->deviceCount = 3;
    EXPECT_EQ(TA_EnumPrinter(0x106, 1, 2, &count, handles), 0u);
    EXPECT_EQ(count, 3u);
    uint32_t filter[3];
    // The first 12 recorded bytes are the three filter words. The caller passed 1 and 2, yet the
    // last two words must be the library's own USB ids.
    std::memcpy(filter, fake->callsTo("HXL_EnumDevice").back().bytes.data(), sizeof filter);
    EXPECT_EQ(filter[0], 0xC0000006u);
    EXPECT_EQ(filter[1], uint32_t(MV820_USB_VENDOR_ID));
    EXPECT_EQ(filter[2], uint32_t(MV820_USB_PRODUCT_ID));

    fake->deviceCount = 0;
    count = 4;
    EXPECT_EQ(TA_EnumPrinter(0, 0, 0, &count, handles), 0u);
    EXPECT_EQ(count, 0u);
    // A successful enumeration replaces the table even when it finds nothing, so the earlier
    // handle is now unknown.
    EXPECT_EQ(TA_GetLastError(printer), 0x04010301u);
}

TEST_F(LibraryFrame, EnumerationIsRefusedWhileAPrinterIsOpen)
{
    const uint32_t printer = openPrinter();
    uint32_t handles[4] = {};
    uint32_t count = 4;
    EXPECT_EQ(TA_EnumPrinter(0, 0, 0, &count, handles), 0x24012900u);
    EXPECT_EQ(TA_GetLastError(0), 0x04010202u);
    // This call needs a known and open printer, so its success shows that the refusal changed
    // neither.
    EXPECT_EQ(TA_InitPrintSetting(printer), 0u) << "the table survives";
}

TEST_F(LibraryFrame, OpenRules)
{
    const uint32_t printer = enumerate(66);
    EXPECT_EQ(TA_OpenPrinter(printer, 65536), 0x24012900u);
    EXPECT_EQ(TA_GetLastError(printer), 0x04010302u);
    EXPECT_EQ(TA_OpenPrinter(printer, 65535), 0u);
    EXPECT_EQ(TA_OpenPrinter(printer, 0), 0x24012900u);
    EXPECT_EQ(TA_GetLastError(printer), 0x04010203u);
    // With the printer opened above, these 63 make 64, the most that may be open at once. The next
    // open fails until a close gives a place back.
    for (size_t i = 1; i < 64; ++i)
        ASSERT_EQ(TA_OpenPrinter(handles[i], 0), 0u) << i;
    EXPECT_EQ(TA_OpenPrinter(handles[64], 0), 0x24012900u);
    EXPECT_EQ(TA_GetLastError(handles[64]), 0x04010204u);
    EXPECT_EQ(TA_ClosePrinter(handles[3]), 0u);
    EXPECT_EQ(TA_OpenPrinter(handles[64], 0), 0u);
}

TEST_F(LibraryFrame, OpenFailureOfTheCommandLayerLeavesThePrinterClosed)
{
    const uint32_t printer = enumerate();
    fake->fail("HXL_GetDeviceInfo", 5);
    EXPECT_EQ(TA_OpenPrinter(printer, 0), 0x23011300u);
    EXPECT_EQ(TA_GetLastError(printer), 0x03010101u);
    // A failed open must not leave the printer half open: the next call is refused with the code
    // for a closed printer.
    EXPECT_EQ(TA_InitPrintSetting(printer), 0x24012900u);
    EXPECT_EQ(TA_GetLastError(printer), 0x04010205u);
}

TEST_F(LibraryFrame, PrologueRefusesUnknownAndClosedPrinters)
{
    const uint32_t printer = enumerate();
    PrintSetting setting{};
    PrinterStatus status{};
    // Several entries pass null pointers on purpose. The handle is checked before the arguments,
    // so the expected error is about the printer and not 0x04010302 for a bad argument.
    const std::vector<std::pair<const char*, std::function<uint32_t(uint32_t)>>> calls = {
        {"InitPrintSetting", [](uint32_t p) { return TA_InitPrintSetting(p); }},
        {"ReceivePrintSetting", [](uint32_t p) { return TA_ReceivePrintSetting(p); }},
        {"GetPrintSettingAll", [&](uint32_t p) { return TA_GetPrintSettingAll(p, &setting); }},
        {"SetPrintSettingAll", [&](uint32_t p) { return TA_SetPrintSettingAll(p, setting); }},
        {"SetPaperInfo", [](uint32_t p) { return TA_SetPaperInfo(p, 0xC00); }},
        {"SetImageInfo", [](uint32_t p) { return TA_SetImageInfo(p, 1, 1, 0, 0); }},
        {"SetColorInfo", [](uint32_t p) { return TA_SetColorInfo(p, 0, 0, 0, 0, 0, 0, 0); }},
        {"SetCopies", [](uint32_t p) { return TA_SetCopies(p, 1); }},
        {"SetAutoSetupParam", [](uint32_t p) { return TA_SetAutoSetupParam(p, 1, nullptr); }},
        {"SendPrintSetting", [](uint32_t p) { return TA_SendPrintSetting(p); }},
        {"SendImage", [](uint32_t p) { return TA_SendImage(p, nullptr, nullptr); }},
        {"SendImageAndPrint", [](uint32_t p) { return TA_SendImageAndPrint(p, nullptr, nullptr); }},
        {"StartPrint", [](uint32_t p) { return TA_StartPrint(p); }},
        {"GetPrinterBusyStatus", [&](uint32_t p) { return TA_GetPrinterBusyStatus(p, &status); }},
        {"CancelPrint", [](uint32_t p) { return TA_CancelPrint(p); }},
        {"ClosePrinter", [](uint32_t p) { return TA_ClosePrinter(p); }},
    };
    for (const auto& [name, call] : calls) {
        // The offset of 1000 makes a handle that was not enumerated. Its error can only be kept
        // for the library as a whole, which is why it is read back with 0.
        EXPECT_EQ(call(printer + 1000), 0x24012900u) << name;
        EXPECT_EQ(TA_GetLastError(0), 0x04010301u) << name;
        EXPECT_EQ(call(printer), 0x24012900u) << name;
        EXPECT_EQ(TA_GetLastError(printer), 0x04010205u) << name;
    }
    // Asking about an unknown handle answers 0x04010301 directly, without storing it, so the
    // library-wide value below is still that of the last closed-printer refusal.
    EXPECT_EQ(TA_GetLastError(printer + 1000), 0x04010301u);
    EXPECT_EQ(TA_GetLastError(0), 0x04010205u) << "an unknown handle records nothing";
}

TEST_F(LibraryFrame, PrinterInfoWorksOnAClosedPrinter)
{
    const uint32_t printer = enumerate();
    PrinterInfo info{};
    ASSERT_EQ(TA_GetPrinterInfo(printer, &info), 0u);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(info.deviceString[1])), u"MV-820");
    EXPECT_EQ(info.version, 0x00020001u);
    EXPECT_EQ(TA_GetPrinterInfo(printer, nullptr), 0x24012900u);
    EXPECT_EQ(TA_GetLastError(printer), 0x04010302u);
    fake->fail("HXL_GetDeviceInfo", 5);
    EXPECT_EQ(TA_GetPrinterInfo(printer, &info), 0x23012200u);
    EXPECT_EQ(TA_GetLastError(printer), 0x03010001u);
}

TEST_F(LibraryFrame, LastErrorsSurviveSuccessAndAreKeptPerPrinter)
{
    const uint32_t first = openPrinter();
    const uint32_t second = handles[1];
    EXPECT_EQ(TA_SetCopies(first, 100), 0x24012900u);
    EXPECT_EQ(TA_InitPrintSetting(second), 0x24012900u);
    EXPECT_EQ(TA_SetCopies(first, 1), 0u);
    // The successful call just before does not clear the error, so a last error means something
    // only after a call that failed.
    EXPECT_EQ(TA_GetLastError(first), 0x04010302u);
    EXPECT_EQ(TA_GetLastError(second), 0x04010205u);
    // The library-wide value follows the latest failure, here the second printer's, and not the
    // latest call.
    EXPECT_EQ(TA_GetLastError(0), 0x04010205u);
}

TEST_F(LibraryFrame, FinishClosesOpenPrinters)
{
    openPrinter();
    EXPECT_EQ(TA_Finish(), 0u);
    EXPECT_EQ(fake->callsTo("HXL_CloseSession").size(), 1u);
}

} // namespace
} // namespace mv820::test
