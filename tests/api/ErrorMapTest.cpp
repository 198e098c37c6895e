/*
 * Checks how error codes are translated. A detailed code or a command-layer code is looked up in
 * ErrorMap and yields two values: the detailed code that is stored and the code returned to the
 * caller. The first two tests try chosen inputs, including ones the map lacks, the third compares
 * the map row by row with a second copy written out here, and the last follows RecordError as it
 * stores the detailed code globally and in a printer's entry.
 */
#include "ErrorMap.h"
#include "PrinterEntry.h"
#include "RecordError.h"

#include <gtest/gtest.h>

namespace mv820 {
namespace {

// An input code and the two values expected from it. `detailed` differs from `from` when the input
// is a command-layer code, has bits above the class, or is not in the map.
struct Mapping {
    uint32_t from;
    uint32_t detailed;
    uint32_t returned;
};

TEST(ErrorMap, DetailedCodesGiveTheirReturnCodes)
{
    // An input without a row gives the last row, 0x04FFFFFF with 0x243F3F00, and not the general
    // row of its class: 0x0100FFFF does not become 0x01FFFFFF. In 0xF4010302 the top four bits are
    // dropped, leaving 0x04010302.
    const Mapping cases[] = {
        {0x01018000, 0x01018000, 0x21010300}, {0x0101A000, 0x0101A000, 0x21010300},
        {0x01FFFFFF, 0x01FFFFFF, 0x21010300}, {0x01040001, 0x01040001, 0x21040500},
        {0x0200B010, 0x0200B010, 0x22111100}, {0x0200B030, 0x0200B030, 0x22030300},
        {0x0200B060, 0x0200B060, 0x22030200}, {0x0200B070, 0x0200B070, 0x22031100},
        {0x0200FFFF, 0x0200FFFF, 0x22011200}, {0x03010004, 0x03010004, 0x23012200},
        {0x03010101, 0x03010101, 0x23011300}, {0x03010102, 0x03010102, 0x23010200},
        {0x04010001, 0x04010001, 0x24012100}, {0x04010302, 0x04010302, 0x24012900},
        {0x04010602, 0x04010602, 0x24012900}, {0x04020002, 0x04020002, 0x24021300},
        // Bits 28 to 31 are not part of the class.
        {0xF4010302, 0x04010302, 0x24012900},
        // Not in the map: a class 1 status 0xFFFF, an unknown class.
        {0x0100FFFF, 0x04FFFFFF, 0x243F3F00}, {0x05010302, 0x04FFFFFF, 0x243F3F00},
    };
    for (const Mapping& c : cases) {
        const MappedError error = MapDetailedCode(c.from);
        EXPECT_EQ(error.detailed, c.detailed) << std::hex << c.from;
        EXPECT_EQ(error.returned, c.returned) << std::hex << c.from;
    }
}

TEST(ErrorMap, CommandLayerCodesGiveTheirRows)
{
    // Several command codes can share a detailed code, so the way back is not unique: 0x20010212
    // and 0x20010203 both give 0x03010101.
    const Mapping cases[] = {
        {0x20030008, 0x01FFFFFF, 0x21010300}, {0x20000304, 0x01040001, 0x21040500},
        {0x20030002, 0x0200FFFF, 0x22011200}, {0x20000201, 0x03010001, 0x23012200},
        {0x20000202, 0x03010002, 0x23012200}, {0x20010212, 0x03010101, 0x23011300},
        {0x20010203, 0x03010101, 0x23011300}, {0x20020001, 0x03010102, 0x23010200},
        {0x21000012, 0x04010102, 0x24012100}, {0x21010003, 0x04010203, 0x24012900},
        {0x21010012, 0x04010302, 0x24012900}, {0x20080001, 0x04020001, 0x24021300},
        {0x2FFFFFFF, 0x04FFFFFF, 0x243F3F00},
        // Not produced by the command layer's map: unclassified.
        {0x20010204, 0x04FFFFFF, 0x243F3F00}, {0x12345678, 0x04FFFFFF, 0x243F3F00},
    };
    for (const Mapping& c : cases) {
        const MappedError error = MapCommandCode(c.from);
        EXPECT_EQ(error.detailed, c.detailed) << std::hex << c.from;
        EXPECT_EQ(error.returned, c.returned) << std::hex << c.from;
    }
}

// The 47 rows in order: detailed code, command-layer code (0: none), return code.
TEST(ErrorMap, HoldsEveryRowOfTheTable)
{
    struct Row {
        uint32_t detailed;
        uint32_t command;
        uint32_t returned;
    };
    const Row rows[] = {
        {0x01018000, 0, 0x21010300}, {0x01018010, 0, 0x21010300},
        {0x01018020, 0, 0x21010300}, {0x01018030, 0, 0x21010300},
        {0x01018040, 0, 0x21010300}, {0x01019000, 0, 0x21010300},
        {0x0101A000, 0, 0x21010300}, {0x01FFFFFF, 0x20030008, 0x21010300},
        {0x01040001, 0x20000304, 0x21040500}, {0x0200B010, 0, 0x22111100},
        {0x0200B020, 0, 0x22031100}, {0x0200B030, 0, 0x22030300},
        {0x0200B040, 0, 0x22030300}, {0x0200B050, 0, 0x22031100},
        {0x0200B052, 0, 0x22031100}, {0x0200B060, 0, 0x22030200},
        {0x0200B070, 0, 0x22031100}, {0x0200B080, 0, 0x22031100},
        {0x0200FFFF, 0x20030002, 0x22011200}, {0x03010001, 0x20000201, 0x23012200},
        {0x03010002, 0x20000202, 0x23012200}, {0x03010003, 0x20010205, 0x23012200},
        {0x03010004, 0x20030009, 0x23012200}, {0x03010101, 0x20010212, 0x23011300},
        {0x03010101, 0x20010201, 0x23011300}, {0x03010101, 0x20010202, 0x23011300},
        {0x03010101, 0x20010203, 0x23011300}, {0x03010102, 0x20020001, 0x23010200},
        {0x04010001, 0x21000001, 0x24012100}, {0x04010101, 0x21000011, 0x24012100},
        {0x04010102, 0x21000012, 0x24012100}, {0x04010201, 0x21010001, 0x24012900},
        {0x04010202, 0x21010002, 0x24012900}, {0x04010203, 0x21010003, 0x24012900},
        {0x04010204, 0, 0x24012900}, {0x04010205, 0x21010004, 0x24012900},
        {0x04010301, 0x21010011, 0x24012900}, {0x04010302, 0x21010012, 0x24012900},
        {0x04010303, 0, 0x24012900}, {0x04010304, 0, 0x24012900},
        {0x04010305, 0, 0x24012900}, {0x04010306, 0, 0x24012900},
        {0x04010601, 0, 0x24012900}, {0x04010602, 0, 0x24012900},
        {0x04020001, 0x20080001, 0x24021300}, {0x04020002, 0, 0x24021300},
        {0x04FFFFFF, 0x2FFFFFFF, 0x243F3F00},
    };
    // An ASSERT, because the loop runs over ErrorMap and indexes `rows` with the same `i`; a
    // longer map would read past the end of `rows`.
    ASSERT_EQ(std::size(rows), ErrorMap.size());
    for (size_t i = 0; i < ErrorMap.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "row " << i + 1);
        const ErrorMapRow& row = ErrorMap[i];
        // The class is the top byte and the code the 24 bits below: class 4 with 0x010302 gives
        // 0x04010302. The shift binds tighter than `|`, so no parentheses are needed.
        EXPECT_EQ(uint32_t(row.errorClass) << 24 | row.code, rows[i].detailed);
        EXPECT_EQ(row.commandCode, rows[i].command);
        // Return codes are put together from parts: class 2 with 0x11 and 0x11 gives 0x20000000 |
        // 0x02000000 | 0x110000 | 0x1100 = 0x22111100. The low byte stays 0.
        EXPECT_EQ(0x20000000u | uint32_t(row.errorClass) << 24 | row.returnHigh << 16 | row.returnLow << 8,
                  rows[i].returned);
        // 0x03010101 stands in four rows, but all four have the same return code, so it does not
        // matter which one the lookup finds.
        EXPECT_EQ(MapDetailedCode(rows[i].detailed).returned, rows[i].returned);
        // 0 marks a row that no command-layer code leads to, and many rows have it, so it cannot
        // be looked up.
        if (rows[i].command != 0) {
            EXPECT_EQ(MapCommandCode(rows[i].command).detailed, rows[i].detailed);
        }
    }
}

TEST(RecordError, StoresGlobalAndEntryErrorsAndKeepsThemOverSuccess)
{
    PrinterEntry entry(7);
    // The command-layer code is translated first: 0x03010102 is stored in both places, and the
    // caller gets 0x23010200.
    EXPECT_EQ(RecordError(&entry, ErrorSource::CommandLayer, 0x20020001), 0x23010200u);
    EXPECT_EQ(entry.lastError, 0x03010102u);
    EXPECT_EQ(GlobalLastError(), 0x03010102u);

    // Without an entry only the global error changes. From here on the two values differ, which
    // lets the last step show that each is kept separately.
    EXPECT_EQ(RecordError(nullptr, ErrorSource::Library, 0x04010304), 0x24012900u);
    EXPECT_EQ(entry.lastError, 0x03010102u);
    EXPECT_EQ(GlobalLastError(), 0x04010304u);

    // Success returns 0 and clears nothing, so an earlier error can still be read after later
    // calls succeed.
    EXPECT_EQ(RecordError(&entry, ErrorSource::Library, 0), 0u);
    EXPECT_EQ(entry.lastError, 0x03010102u);
    EXPECT_EQ(GlobalLastError(), 0x04010304u);
}

} // namespace
} // namespace mv820
