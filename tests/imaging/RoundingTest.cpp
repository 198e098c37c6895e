#include "Rounding.h"

#include <gtest/gtest.h>

TEST(RoundHalfEven, TiesGoToTheEvenNeighbour)
{
    const struct {
        double value;
        int rounded;
    } cases[] = {{2.5, 2}, {3.5, 4}, {0.5, 0}, {1.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
                 {49.5, 50}, {50.5, 50}, {54.9, 55}, {2.4999, 2}, {-3.7, -4}, {7.0, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.value), c.rounded) << c.value;
}
