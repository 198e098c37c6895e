#include "WindowScale.h"

#include <gtest/gtest.h>

TEST(WindowScale, ReadsAutoOrAFactorAndReportsAnythingElse)
{
    const struct {
        const char* line;
        bool automatic;
        double factor;
        bool finding;
    } cases[] = {
        {"", false, 1.0, false},         {"WindowScale=auto", true, 1.0, false},
        {"WindowScale=AUTO", true, 1.0, false}, {"WindowScale=1", false, 1.0, false},
        {"WindowScale=1.5", false, 1.5, false}, {"WindowScale=2", false, 2.0, false},
        {"WindowScale=3", false, 1.0, true},    {"WindowScale=big", false, 1.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        QStringList findings;
        const WindowScale scale =
            ReadWindowScale(IniFile::parse(QByteArray("[GENERAL]\n") + c.line + "\n"), findings);
        EXPECT_EQ(scale.automatic, c.automatic);
        EXPECT_EQ(scale.factor, c.factor);
        EXPECT_EQ(findings.size(), c.finding ? 1 : 0);
    }
}

TEST(WindowScale, AutoTakesTheLargestThatFitsTheScreen)
{
    const struct {
        QSize available;
        double factor;
    } cases[] = {
        {{800, 600}, 1.0}, {{1280, 800}, 1.0}, {{1600, 1000}, 1.5},
        {{1920, 1040}, 1.5}, {{1600, 1200}, 2.0}, {{3840, 2100}, 2.0}, {{640, 480}, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleForScreen({true, 1.0}, c.available), c.factor) << c.available.width();
    EXPECT_EQ(ScaleForScreen({false, 1.5}, {800, 600}), 1.5); // a fixed factor is taken as it is
}
