/*
 * Ties each paper code to one image size and checks print settings against it. Both functions read
 * the same constant table: SettingsMatchPaper gets its row through FindPaper, then compares the
 * sizes.
 */
#include "PaperTable.h"

namespace mv820 {

// Columns follow PaperRow, so {0, 12, 2, 1, 824, 530} ties mode 0, size 12, division 2, margin 1
// to 824 x 530. The count must equal the rows: a larger one adds zeroed rows, and code 0, 0, 0, 0
// would then be found.
const std::array<PaperRow, 38> PaperTable = {{
    {0, 3, 0, 0, 708, 1134},   {0, 4, 0, 0, 1500, 1134},  {0, 5, 0, 0, 1586, 1134},
    {0, 6, 0, 0, 1964, 1134},  {0, 3, 0, 1, 512, 928},    {0, 3, 1, 1, 512, 464},
    {0, 3, 2, 1, 256, 464},    {0, 4, 0, 1, 1306, 928},   {0, 5, 0, 1, 1390, 928},
    {0, 5, 1, 1, 696, 928},    {0, 5, 2, 1, 696, 464},    {0, 5, 3, 1, 464, 310},
    {0, 5, 4, 1, 348, 232},    {0, 5, 5, 1, 278, 186},    {0, 6, 0, 1, 1770, 928},
    {0, 9, 0, 0, 938, 1268},   {0, 10, 0, 0, 1500, 1268}, {0, 11, 0, 0, 1658, 1268},
    {0, 12, 0, 0, 1842, 1268}, {0, 13, 0, 0, 2208, 1268}, {0, 9, 0, 1, 744, 1062},
    {0, 9, 1, 1, 744, 530},    {0, 9, 2, 1, 372, 530},    {0, 10, 0, 1, 1306, 1062},
    {0, 11, 0, 1, 1464, 1062}, {0, 12, 0, 1, 1648, 1062}, {0, 12, 1, 1, 824, 1062},
    {0, 12, 2, 1, 824, 530},   {0, 12, 3, 1, 550, 354},   {0, 12, 4, 1, 412, 266},
    {0, 12, 5, 1, 330, 212},   {0, 13, 0, 1, 2014, 1062}, {2, 2, 0, 1, 1648, 1062},
    {2, 2, 1, 1, 824, 1062},   {2, 2, 2, 1, 824, 530},    {2, 2, 3, 1, 550, 354},
    {2, 2, 4, 1, 412, 266},    {2, 2, 5, 1, 330, 212},
}};

const PaperRow* FindPaper(uint8_t paperMode, uint8_t sizeCode, uint8_t division, uint8_t margin)
{
    for (const PaperRow& row : PaperTable)
        if (row.paperMode == paperMode && row.sizeCode == sizeCode && row.division == division
            && row.margin == margin)
            return &row;
    return nullptr;
}

bool SettingsMatchPaper(const PrintSetting& setting)
{
    const PaperRow* row =
        FindPaper(setting.paperMode, setting.sizeCode, setting.division, setting.margin);
    // An unlisted code gives a null row and so false; a negative height matches no row.
    return row && row->width == setting.width && row->height == setting.height;
}

} // namespace mv820
