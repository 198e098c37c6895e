#include "BesidePicture.h"

#include <gtest/gtest.h>

TEST(BesidePicture, OpensWhereThePictureStaysInViewAndOnTheScreen)
{
    const QSize dialog(279, 126);
    const struct {
        const char* name;
        QRect screen;
        QRect picture;
        QPoint at;
    } cases[] = {
        {"room on the right", {0, 0, 1280, 800}, {320, 181, 573, 425}, {901, 181}},
        {"editor at the right edge", {0, 0, 1280, 800}, {700, 181, 573, 425}, {413, 181}},
        {"no room beside: below", {0, 0, 1000, 800}, {200, 100, 573, 425}, {200, 533}},
        {"no room beside or below: above", {0, 0, 1000, 700}, {200, 200, 573, 425}, {200, 66}},
        {"nowhere: held on the screen", {0, 0, 800, 600}, {80, 81, 573, 425}, {521, 81}},
        {"a second screen", {1920, 0, 1920, 1080}, {2200, 200, 573, 425}, {2781, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = BesidePicture(c.picture, dialog, c.screen);
        EXPECT_EQ(at, c.at);
        EXPECT_TRUE(c.screen.contains(QRect(at, dialog)));
    }
}
