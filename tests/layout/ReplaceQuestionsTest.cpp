#include "ReplaceQuestions.h"

#include <gtest/gtest.h>

TEST(ReplaceQuestions, AFullStripAsksBeforeItsFirstPhotoGoes)
{
    EXPECT_TRUE(PushOutFirstQuestion(4, 5, QStringLiteral("/photos/a.jpg")).isEmpty());
    EXPECT_EQ(PushOutFirstQuestion(5, 5, QStringLiteral("/photos/a.jpg")),
              QStringLiteral("已选满5张照片，第一张“a.jpg”将被替换，继续吗？"));
}

TEST(ReplaceQuestions, ARefilledPageAsksOnlyForSlotsEditedByHand)
{
    SlotState plain, edited, alsoEdited;
    edited.Edited = alsoEdited.Edited = true;
    EXPECT_TRUE(EditedSlotsQuestion({}).isEmpty());
    EXPECT_TRUE(EditedSlotsQuestion({&plain, &plain}).isEmpty());
    EXPECT_EQ(EditedSlotsQuestion({&plain, &edited, &alsoEdited}),
              QStringLiteral("换模板后将重新排版，预览中已编辑的2个位置将被替换，继续吗？"));

    // A linked slot that takes an edited result is edited too.
    SlotState linked;
    linked.TakeResultOf(edited);
    EXPECT_TRUE(linked.Edited);
}
