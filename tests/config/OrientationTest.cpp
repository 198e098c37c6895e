#include "Orientation.h"

#include <gtest/gtest.h>

TEST(Orientation, PortraitIsTallAnyOtherWordWide)
{
    const struct {
        int32_t a;
        int32_t b;
        const char* word;
        int32_t width;
        int32_t height;
    } cases[] = {{35, 45, "Portrait", 35, 45},  {45, 35, "Portrait", 35, 45},  {35, 45, "PORTRAIT", 35, 45},
                 {35, 45, "Landscape", 45, 35}, {45, 35, "landscape", 45, 35}, {35, 45, "", 45, 35},
                 {35, 45, "portraits", 45, 35}, {35, 45, "upright", 45, 35}};
    for (const auto& c : cases) {
        EXPECT_EQ(OrientedWidth(c.a, c.b, c.word), c.width) << c.a << " " << c.b << " " << c.word;
        EXPECT_EQ(OrientedHeight(c.a, c.b, c.word), c.height) << c.a << " " << c.b << " " << c.word;
    }
}
