/*
 * Checks how print settings are stored, sent and received, and how the printer's status is
 * reported, by calling the TA_ functions against a scripted fake transport. Each test starts with
 * one opened printer. Settings go in through the setters or a scripted MODE SENSE reply, and come
 * out as a PrintSetting structure or as the page bytes captured from a MODE SELECT command. A
 * failing call returns a result code and leaves a more detailed last error, which is read
 * separately.
 */
#include "PrinterFixture.h"

namespace mv820::test {
namespace {

class PrintSettings : public PrinterTest {
protected:
    void SetUp() override
    {
        // The base must run first: openPrinter needs the installed fake and the started library.
        PrinterTest::SetUp();
        printer = openPrinter();
    }

    PrintSetting settings()
    {
        PrintSetting setting{};
        // ASSERT macros need a function that returns void, so a failed read is recorded here and
        // the test goes on with the structure as it stands.
        EXPECT_EQ(TA_GetPrintSettingAll(printer, &setting), 0u);
        return setting;
    }

    // The 76-byte page of the last MODE SELECT.
    std::vector<uint8_t> sentPage()
    {
        // Command class and code sit at bytes 5 and 6, so the page spans bytes 7 to 82.
        for (const TransportCall& call : fake->callsTo("HXL_WriteCmd"))
            if (call.bytes.at(5) == 0x03 && call.bytes.at(6) == 0x15)
                return {call.bytes.begin() + 7, call.bytes.begin() + 83};
        return {};
    }

    uint32_t printer = 0;
};

TEST_F(PrintSettings, AnOpenedPrinterHasZeroSettingsThatMatchNoPaper)
{
    const PrintSetting zero{};
    const PrintSetting setting = settings();
    EXPECT_EQ(std::memcmp(&setting, &zero, sizeof zero), 0);
    // The stored settings are at fault here, not an argument, and the last error tells the two
    // apart: 0x04010303 here, 0x04010302 for the arguments refused by the setters.
    EXPECT_EQ(TA_SendPrintSetting(printer), 0x24012900u);
    EXPECT_EQ(TA_GetLastError(printer), 0x04010303u);
    EXPECT_EQ(countSent(ModeSelect), 0u);
}

TEST_F(PrintSettings, DefaultSettingsAreSentAsTheirModePage)
{
    ASSERT_EQ(TA_InitPrintSetting(printer), 0u);
    ASSERT_EQ(TA_SendPrintSetting(printer), 0u);
    const std::vector<uint8_t> page = sentPage();
    ASSERT_EQ(page.size(), 76u);
    // Bytes 5 to 8 hold width and height, high byte first: 0x0632 is 1586 and 0x046E is 1134, the
    // size that media code 1086 gives below.
    EXPECT_EQ(std::vector<uint8_t>(page.begin(), page.begin() + 15),
              (std::vector<uint8_t>{0x05, 0x01, 0x01, 0x00, 0x00, 0x06, 0x32, 0x04, 0x6E, 0x00,
                                    0x04, 0x00, 0x36, 0xE2, 0xF8}));
    EXPECT_EQ(commandsSent(), (std::vector<uint16_t>{TestUnitReady, ModeSelect}));
}

TEST_F(PrintSettings, SettersCheckTheirArgumentsAndChangeNothingWhenTheyFail)
{
    ASSERT_EQ(TA_InitPrintSetting(printer), 0u);
    // One snapshot serves the whole table, so a change left behind by a refused call also fails
    // the cases after it.
    const PrintSetting before = settings();
    PrintSetting badCopies = before;
    badCopies.copies = 100;
    PrintSetting badStep = before;
    badStep.colorSteps[6] = -4;
    // 0x10000 loses its bit 16 and counts as 0 copies. Steps of 3 and -3 are accepted below, so 4
    // and -4 lie just outside the range. In the paper code the low byte is the mode and the next
    // one the size: 0x00000202 is mode 2 with size code 2 and no higher bits set for a margin.
    const std::vector<std::pair<const char*, std::function<uint32_t()>>> refused = {
        {"copies 100", [&] { return TA_SetCopies(printer, 100); }},
        {"copies 0", [&] { return TA_SetCopies(printer, 0x10000); }},
        {"step 4", [&] { return TA_SetColorInfo(printer, 0, 0, 0, 4, 0, 0, 0); }},
        {"step -4", [&] { return TA_SetColorInfo(printer, 1, 1, 1, 1, 1, 1, -4); }},
        {"paper size code 7", [&] { return TA_SetPaperInfo(printer, 0x00000700); }},
        {"paper mode 2 without margin", [&] { return TA_SetPaperInfo(printer, 0x00000202); }},
        {"auto-setup mode 2", [&] { return TA_SetAutoSetupParam(printer, 2, nullptr); }},
        {"all with copies 100", [&] { return TA_SetPrintSettingAll(printer, badCopies); }},
        {"all with step -4", [&] { return TA_SetPrintSettingAll(printer, badStep); }},
        {"null destination", [&] { return TA_GetPrintSettingAll(printer, nullptr); }},
    };
    for (const auto& [name, call] : refused) {
        EXPECT_EQ(call(), 0x24012900u) << name;
        EXPECT_EQ(TA_GetLastError(printer), 0x04010302u) << name;
        const PrintSetting after = settings();
        EXPECT_EQ(std::memcmp(&after, &before, sizeof before), 0) << name;
    }
}

TEST_F(PrintSettings, SettersStoreWhatTheyAreGiven)
{
    ASSERT_EQ(TA_SetCopies(printer, 0x10001), 0u);
    ASSERT_EQ(TA_SetPaperInfo(printer, 0x00000C00), 0u);
    ASSERT_EQ(TA_SetImageInfo(printer, 1842, 1268, -5, 7), 0u);
    ASSERT_EQ(TA_SetColorInfo(printer, 1, -1, 0, 2, -3, 3, -2), 0u);
    const PrintSetting setting = settings();
    EXPECT_EQ(setting.copies, 1);
    EXPECT_EQ(setting.sizeCode, 12);
    EXPECT_EQ(setting.width, 1842);
    EXPECT_EQ(setting.x, -5);
    EXPECT_EQ(setting.y, 7);
    EXPECT_EQ(setting.colorSteps[4], -3);

    // The low byte picks the auto-setup mode: 0x100 is mode 0, which needs no EXIF data, and 0x101
    // below is mode 1.
    ASSERT_EQ(TA_SetAutoSetupParam(printer, 0x100, nullptr), 0u);
    ASSERT_EQ(TA_SendPrintSetting(printer), 0u);
    std::vector<uint8_t> page = sentPage();
    EXPECT_EQ(page[9], 0x80) << "auto-setup mode 0";
    EXPECT_EQ(std::vector<uint8_t>(page.begin() + 20, page.begin() + 25),
              (std::vector<uint8_t>{0xB3, 0x20, 0x0A, 0x91, 0x00}));
    EXPECT_EQ(page[50], 0x00);
    EXPECT_EQ(page[51], 0xFF) << "default Flash 255";

    ExifParam exif{};
    exif.reserved = 0xFFFF; // not read
    // Sent high byte first, so 0x0102 appears as 1, 2 in page bytes 50 and 51, where the default
    // was 0x00, 0xFF.
    exif.flash = 0x0102;
    exif.saturation = 2;
    ASSERT_EQ(TA_SetAutoSetupParam(printer, 0x101, &exif), 0u);
    // The setter takes a size without comparing it with the paper; that happens on sending. Size
    // code 12 needs 1842 x 1268, so just the height is wrong here.
    ASSERT_EQ(TA_SetImageInfo(printer, 1842, 1134, 0, 0), 0u);
    EXPECT_EQ(TA_SendPrintSetting(printer), 0x24012900u) << "1842 x 1134 is not that paper's size";
    ASSERT_EQ(TA_SetImageInfo(printer, 1842, 1268, 0, 0), 0u);
    // sentPage returns the first MODE SELECT it finds, so the one sent earlier in this test has to
    // be cleared away.
    fake->clearCalls();
    ASSERT_EQ(TA_SendPrintSetting(printer), 0u);
    page = sentPage();
    EXPECT_EQ(page[9], 0x00) << "auto-setup mode 1";
    EXPECT_EQ(std::vector<uint8_t>(page.begin() + 50, page.begin() + 52), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(page[75], 2);
}

TEST_F(PrintSettings, ReceivedMediaSetThePaperAndSize)
{
    struct Case {
        uint16_t mediaCode;
        uint8_t byte17;
        uint32_t result;
        uint32_t lastError;
        PrintSetting expected;
    };
    auto paper = [](uint8_t mode, uint8_t size, uint8_t margin, int32_t width, int32_t height) {
        PrintSetting setting{};
        setting.copies = 3;
        setting.paperMode = mode;
        setting.sizeCode = size;
        setting.division = 1;
        setting.margin = margin;
        setting.width = width;
        setting.height = height;
        return setting;
    };
    // This start state differs from the accepted results, so a missing update cannot pass as a
    // success. Its 3 copies also stand in each expected setting, because receiving media leaves
    // the copies alone.
    const PrintSetting unchanged = paper(0, 9, 0, 10, 20);
    // 0x60 sets both mode bits and selects paper mode 2, 0x20 sets just one of them and is
    // refused, and 0x9F has both clear. Mode 2 is accepted for media code 1220 but not for 1086.
    const Case cases[] = {
        {1220, 0x60, 0, 0, paper(2, 2, 1, 1648, 1062)},
        {1220, 0x00, 0, 0, paper(0, 12, 0, 1842, 1268)},
        {1220, 0x9F, 0, 0, paper(0, 12, 0, 1842, 1268)}, // only bits 5 and 6 are the mode
        {1086, 0x00, 0, 0, paper(0, 5, 0, 1586, 1134)},
        {1086, 0x60, 0x22031100, 0x0200B070, unchanged},
        {1220, 0x20, 0x22031100, 0x0200B070, unchanged},
        {1234, 0x00, 0x22031100, 0x0200B070, unchanged},
        {0, 0x00, 0x22111100, 0x0200B010, unchanged},
    };
    for (const Case& c : cases) {
        PrintSetting start = unchanged;
        ASSERT_EQ(TA_SetPrintSettingAll(printer, start), 0u);
        std::vector<uint8_t> reply = replyTo(0x03, 0x1A);
        // High byte first: 1220 is 0x04C4, so byte 15 gets 0x04 and byte 16 gets 0xC4.
        reply[15] = uint8_t(c.mediaCode >> 8);
        reply[16] = uint8_t(c.mediaCode);
        reply[17] = c.byte17;
        // The edits above changed the byte sum, so the check byte is computed after them and
        // before the reply is queued.
        sealReply(reply);
        scriptReply(reply);
        EXPECT_EQ(TA_ReceivePrintSetting(printer), c.result) << c.mediaCode;
        if (c.result) {
            EXPECT_EQ(TA_GetLastError(printer), c.lastError) << c.mediaCode;
        }
        const PrintSetting after = settings();
        EXPECT_EQ(std::memcmp(&after, &c.expected, sizeof after), 0) << c.mediaCode << " " << int(c.byte17);
    }
}

TEST_F(PrintSettings, SettingsGoOnlyToAReadyPrinter)
{
    ASSERT_EQ(TA_InitPrintSetting(printer), 0u);
    // Key 0xA0 stops the sending, although TA_GetPrinterBusyStatus reports the same key as a
    // condition and returns 0.
    setSense(0xA0);
    EXPECT_EQ(TA_SendPrintSetting(printer), 0x21010300u);
    EXPECT_EQ(TA_GetLastError(printer), 0x0101A000u);
    EXPECT_EQ(countSent(ModeSelect), 0u);

    // The printer accepts TEST UNIT READY, then reports an error to MODE SELECT.
    setSense(0, 0);
    scriptReply(replyTo(0x02, 0x00));
    std::vector<uint8_t> refusal = replyTo(0x03, 0x15);
    // Bytes 8 and 9 carry key and sub-code, which return as the low half of the last error: 0xB0
    // and 0x60 give 0x0200B060.
    refusal[8] = 0xB0;
    refusal[9] = 0x60;
    sealReply(refusal);
    scriptReply(refusal);
    EXPECT_EQ(TA_SendPrintSetting(printer), 0x22030200u);
    EXPECT_EQ(TA_GetLastError(printer), 0x0200B060u);
}

TEST_F(PrintSettings, BusyStatusTellsConditionsFromErrors)
{
    struct Case {
        uint8_t key, subCode;
        uint32_t result;
        uint32_t lastError; // 0: unchanged from 0
        uint8_t condition;
        uint16_t detail, detail2;
    };
    // For a condition the call returns 0 and fills the status, yet still sets the last error; for
    // an error the status stays zero. The key alone does not decide: 0x80 is a condition with
    // sub-code 0x20 but an error with 0x50, and key 0x00 is an error with sub-code 0x01.
    const Case cases[] = {
        {0x00, 0x00, 0, 0, 0x00, 0x0B, 0x0A},
        {0x80, 0x20, 0, 0x01018020, 0x82, 0x0B, 0x0A},
        {0x90, 0x77, 0, 0x01019000, 0x90, 0x0B, 0x0A},
        {0xA0, 0x00, 0, 0x0101A000, 0xA0, 0x0B, 0x0A},
        {0xB0, 0x30, 0x22030300, 0x0200B030, 0x00, 0, 0},
        {0xB0, 0x99, 0x22011200, 0x0200FFFF, 0x00, 0, 0},
        {0x80, 0x50, 0x243F3F00, 0x04FFFFFF, 0x00, 0, 0},
        {0x00, 0x01, 0x22011200, 0x0200FFFF, 0x00, 0, 0},
    };
    for (const Case& c : cases) {
        // Reply byte 11 comes back as detail and byte 10 as detail2, hence 0x0B before 0x0A in the
        // table.
        setSense(c.key, c.subCode, 0x0A, 0x0B);
        PrinterStatus status{};
        EXPECT_EQ(TA_GetPrinterBusyStatus(printer, &status), c.result) << int(c.key) << "/" << int(c.subCode);
        if (c.lastError) {
            EXPECT_EQ(TA_GetLastError(printer), c.lastError) << int(c.key) << "/" << int(c.subCode);
        }
        EXPECT_EQ(status.condition, c.condition) << int(c.key) << "/" << int(c.subCode);
        EXPECT_EQ(status.detail, c.detail) << int(c.key) << "/" << int(c.subCode);
        EXPECT_EQ(status.detail2, c.detail2) << int(c.key) << "/" << int(c.subCode);
    }
    EXPECT_EQ(TA_GetPrinterBusyStatus(printer, nullptr), 0x24012900u);
}

} // namespace
} // namespace mv820::test
