/*
 * Checks which paper settings are accepted and that PaperTable holds the expected rows in the
 * expected order. settingFor turns a packed paper code and an image size into a PrintSetting,
 * which SettingsMatchPaper then looks up. A code that is listed is not enough: width and height
 * must be those of its row as well.
 */
#include "PaperTable.h"

#include <gtest/gtest.h>

#include <tuple>

namespace mv820 {
namespace {

// Unpacks the code from the low byte up: paper mode, size code, division, margin. 0x01050C00 gives
// mode 0, size code 12, division 5 and margin 1, whose listed size is 330 x 212.
PrintSetting settingFor(uint32_t paperCode, int32_t width, int32_t height)
{
    PrintSetting setting{};
    setting.paperMode = uint8_t(paperCode);
    setting.sizeCode = uint8_t(paperCode >> 8);
    setting.division = uint8_t(paperCode >> 16);
    setting.margin = uint8_t(paperCode >> 24);
    setting.width = width;
    setting.height = height;
    return setting;
}

TEST(PaperTable, AcceptsOnlyListedCodesWithTheirSizes)
{
    struct Case {
        uint32_t paperCode;
        int32_t width;
        int32_t height;
        bool accepted;
    };
    // The refused cases each break one rule: a wrong height for a listed code, a size code or
    // division that is not listed, a missing margin, or settings that are all zero.
    const Case cases[] = {
        {0x00000300, 708, 1134, true},   {0x00000500, 1586, 1134, true},
        {0x00000C00, 1842, 1268, true},  {0x00000C00, 1842, 1134, false},
        {0x01050C00, 330, 212, true},    {0x01000D00, 2014, 1062, true},
        {0x01000202, 1648, 1062, true},  {0x01050202, 330, 212, true},
        {0x00000700, 1842, 1268, false}, {0x00000202, 1648, 1062, false},
        {0x01060500, 278, 186, false},   {0x00000000, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsMatchPaper(settingFor(c.paperCode, c.width, c.height)), c.accepted)
            << std::hex << c.paperCode << std::dec << " " << c.width << "x" << c.height;
}

// The 38 rows in order: paper mode, size code, division, margin, width, height.
TEST(PaperTable, HoldsEveryRowOfTheTable)
{
    const PaperRow rows[] = {
        {0, 3, 0, 0, 708, 1134}, {0, 4, 0, 0, 1500, 1134}, {0, 5, 0, 0, 1586, 1134},
        {0, 6, 0, 0, 1964, 1134}, {0, 3, 0, 1, 512, 928}, {0, 3, 1, 1, 512, 464},
        {0, 3, 2, 1, 256, 464}, {0, 4, 0, 1, 1306, 928}, {0, 5, 0, 1, 1390, 928},
        {0, 5, 1, 1, 696, 928}, {0, 5, 2, 1, 696, 464}, {0, 5, 3, 1, 464, 310},
        {0, 5, 4, 1, 348, 232}, {0, 5, 5, 1, 278, 186}, {0, 6, 0, 1, 1770, 928},
        {0, 9, 0, 0, 938, 1268}, {0, 10, 0, 0, 1500, 1268}, {0, 11, 0, 0, 1658, 1268},
        {0, 12, 0, 0, 1842, 1268}, {0, 13, 0, 0, 2208, 1268}, {0, 9, 0, 1, 744, 1062},
        {0, 9, 1, 1, 744, 530}, {0, 9, 2, 1, 372, 530}, {0, 10, 0, 1, 1306, 1062},
        {0, 11, 0, 1, 1464, 1062}, {0, 12, 0, 1, 1648, 1062}, {0, 12, 1, 1, 824, 1062},
        {0, 12, 2, 1, 824, 530}, {0, 12, 3, 1, 550, 354}, {0, 12, 4, 1, 412, 266},
        {0, 12, 5, 1, 330, 212}, {0, 13, 0, 1, 2014, 1062}, {2, 2, 0, 1, 1648, 1062},
        {2, 2, 1, 1, 824, 1062}, {2, 2, 2, 1, 824, 530}, {2, 2, 3, 1, 550, 354},
        {2, 2, 4, 1, 412, 266}, {2, 2, 5, 1, 330, 212},
    };
    // This has to stop the test on a mismatch, because the loop indexes rows by the length of
    // PaperTable.
    ASSERT_EQ(std::size(rows), PaperTable.size());
    for (size_t i = 0; i < PaperTable.size(); ++i) {
        const PaperRow& row = rows[i];
        SCOPED_TRACE(::testing::Message() << "row " << i + 1);
        const PaperRow& held = PaperTable[i];
        EXPECT_EQ(std::tie(held.paperMode, held.sizeCode, held.division, held.margin, held.width, held.height),
                  std::tie(row.paperMode, row.sizeCode, row.division, row.margin, row.width, row.height));
        // The reverse of settingFor: the last row, mode 2, size code 2, division 5 and margin 1,
        // packs to 0x01050202.
        const uint32_t code = row.paperMode | row.sizeCode << 8 | row.division << 16 | uint32_t(row.margin) << 24;
        EXPECT_TRUE(SettingsMatchPaper(settingFor(code, row.width, row.height)));
        // One line too many must be refused, which shows that the size is matched exactly and not
        // as an upper limit.
        EXPECT_FALSE(SettingsMatchPaper(settingFor(code, row.width, row.height + 1)));
    }
}

} // namespace
} // namespace mv820
