#include "SlotCheck.h"

#include <gtest/gtest.h>

TEST(SlotCheck, AsksOnceForAllFailingSlotsOfAPage)
{
    SlotState cells[4];
    const SlotMark marks[] = {SlotMark::Passes, SlotMark::Fails, SlotMark::None, SlotMark::NoFace};
    PageSlots page;
    for (int k = 0; k < 4; ++k) {
        cells[k].SlotNo = k + 1;
        cells[k].Filled = true;
        cells[k].Mark = marks[k];
        page.push_back(&cells[k]);
    }
    cells[1].MarkFailures = QStringLiteral("头部高度 34.0 mm（28–33）");
    EXPECT_EQ(FailingSlotsQuestion(page, QStringLiteral("打印")),
              QStringLiteral("第2、4个照片不符合证件要求：\n头部高度 34.0 mm（28–33）\n仍要打印吗？"));
    cells[1].Mark = SlotMark::Passes;
    cells[3].Filled = false; // an empty slot prints nothing to check
    EXPECT_TRUE(FailingSlotsQuestion(page, QStringLiteral("保存")).isEmpty());
}
