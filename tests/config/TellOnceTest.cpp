#include "TellOnce.h"

#include <gtest/gtest.h>

TEST(TellOnce, EachFindingIsToldOnce)
{
    TellOnce told;
    EXPECT_EQ(told.fresh({"a", "b"}), (QStringList{"a", "b"}));
    EXPECT_EQ(told.fresh({"b", "c"}), QStringList{"c"});
    EXPECT_TRUE(told.fresh({"a", "b", "c"}).isEmpty());
    EXPECT_TRUE(told.fresh({}).isEmpty());
}
