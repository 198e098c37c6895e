#include "OrientedExtent.h"

#include <gtest/gtest.h>

TEST(OrientedExtent, PortraitIsTallAnyOtherWordWide)
{
    const struct {
        double a;
        double b;
        const char* word;
        double width;
        double height;
    } cases[] = {{35, 45, "Portrait", 35, 45}, {45, 35, "Portrait", 35, 45}, {35, 45, "PORTRAIT", 35, 45},
                 {35, 45, "Landscape", 45, 35}, {45, 35, "landscape", 45, 35}, {35, 45, "", 45, 35},
                 {35, 45, "portraits", 45, 35}, {152.4, 101.6, "portrait", 101.6, 152.4}};
    for (const auto& c : cases) {
        EXPECT_EQ(OrientedWidth(c.a, c.b, c.word), c.width) << c.a << " " << c.b << " " << c.word;
        EXPECT_EQ(OrientedHeight(c.a, c.b, c.word), c.height) << c.a << " " << c.b << " " << c.word;
    }
}
