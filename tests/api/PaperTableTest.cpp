#include "PaperTable.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace mv820 {
namespace {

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

TEST(PaperTable, EveryCodeIsListedOnce)
{
    std::set<std::tuple<int, int, int, int>> codes;
    for (const PaperRow& row : PaperTable) {
        codes.emplace(row.paperMode, row.sizeCode, row.division, row.margin);
        EXPECT_EQ(FindPaper(row.paperMode, row.sizeCode, row.division, row.margin), &row);
    }
    EXPECT_EQ(codes.size(), PaperTable.size());
}

} // namespace
} // namespace mv820
