#include "PrintQuality.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintQuality, ReadsTheKeysAndNotesValuesItDoesNotKnow)
{
    const struct {
        const char* text;
        Resampling resampling;
        QString profile;
        RenderingIntent intent;
        int findings;
    } cases[] = {
        {"", Resampling::Nearest, {}, RenderingIntent::Perceptual, 0},
        {"Resampling=nearest", Resampling::Nearest, {}, RenderingIntent::Perceptual, 0},
        {"Resampling=Quality", Resampling::Quality, {}, RenderingIntent::Perceptual, 0},
        {"Resampling=smooth", Resampling::Nearest, {}, RenderingIntent::Perceptual, 1},
        {"PrinterProfile=conf\\printer.icc\nRenderingIntent=relative", Resampling::Nearest,
         "/srv/studio/conf/printer.icc", RenderingIntent::RelativeColorimetric, 0},
        {"PrinterProfile=/usr/share/color/icc/p.icc\nRenderingIntent=perceptual", Resampling::Nearest,
         "/usr/share/color/icc/p.icc", RenderingIntent::Perceptual, 0},
        {"RenderingIntent=saturation", Resampling::Nearest, {}, RenderingIntent::Perceptual, 1},
    };
    for (const auto& c : cases) {
        const IniFile ini = IniFile::parse(QByteArray("[PRINT_ADJUST]\n") + c.text);
        QStringList findings;
        const PrintQuality quality = ReadPrintQuality(ini, "/srv/studio", findings);
        EXPECT_EQ(quality.resampling, c.resampling) << c.text;
        EXPECT_EQ(quality.printerProfile, c.profile) << c.text;
        EXPECT_EQ(quality.intent, c.intent) << c.text;
        EXPECT_EQ(findings.size(), c.findings) << c.text;
    }
}

} // namespace
