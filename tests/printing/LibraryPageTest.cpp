#include "Bitmap24.h"
#include "LibraryPage.h"
#include "PairChroma.h"
#include "PrinterColour.h"
#include "ResamplingChoice.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <lcms2.h>

namespace {

// The stretch to the printer's page drops or repeats rows and columns with
// point sampling; with Resampling::Quality a flat area stays flat and an edge
// stays where the stretch puts it.
TEST(LibraryPage, QualityStretchKeepsFlatAreasAndEdges)
{
    QImage page = NewBitmap24(1860, 1240, QColor(30, 60, 90));
    for (int y = 0; y < page.height(); ++y)
        std::memset(page.scanLine(y) + 3 * 930, 255, 3 * 930);
    const ScopedResampling quality(Resampling::Quality);
    const QImage printed = LibraryPage(page);
    ASSERT_EQ(printed.size(), LibraryPageSize);
    const double edge = 930.0 * LibraryPageSize.width() / page.width();
    const uchar* row = printed.constScanLine(600);
    for (int x = 0; x < int(edge) - 2; ++x)
        ASSERT_EQ(Bgr(printed, x, 600), (std::array<int, 3>{90, 60, 30})) << x;
    for (int x = int(edge) + 3; x < printed.width(); ++x)
        ASSERT_EQ(row[3 * x], 255) << x;
    const int below = int(edge - 0.5);
    const double crossing = below + 0.5 + (127.5 - row[3 * below + 1]) / double(row[3 * below + 4] - row[3 * below + 1]);
    EXPECT_NEAR(crossing, edge, 0.5);
}

} // namespace

namespace {

// The page for the printer is lcms2's own conversion of the stretched page.
TEST(LibraryPage, PrinterProfileConvertsThePageAsLittleCmsDoes)
{
    QImage page = ZonePlate(1860, 1240);
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); ++x)
            page.scanLine(y)[3 * x + (x % 3)] = uchar(x * y);
    const QImage libraryPage = LibraryPage(page);
    const struct {
        RenderingIntent intent;
        int lcmsIntent;
        unsigned flags;
    } cases[] = {{RenderingIntent::Perceptual, INTENT_PERCEPTUAL, 0},
                 {RenderingIntent::RelativeColorimetric, INTENT_RELATIVE_COLORIMETRIC,
                  cmsFLAGS_BLACKPOINTCOMPENSATION}};
    for (const auto& c : cases) {
        const ColourTransform toPrinter = ColourTransform::FromSrgb(AdobeRgbProfile(), c.intent);
        const QImage expected = LittleCmsConverted(libraryPage, {}, AdobeRgbProfile(), c.lcmsIntent, c.flags);
        EXPECT_LE(LargestDifference(PrinterPage(libraryPage, toPrinter), expected), 1);
        EXPECT_GT(LargestDifference(PrinterPage(libraryPage, toPrinter), libraryPage), 10);
    }
    EXPECT_EQ(PrinterPage(libraryPage, {}), libraryPage);
    // With the quality resampling each pair's chroma is averaged on the way.
    const ScopedResampling quality(Resampling::Quality);
    QImage paired = libraryPage;
    AverageChromaOfPairs(paired);
    EXPECT_NE(paired, libraryPage);
    EXPECT_EQ(PrinterPage(libraryPage, {}), paired);
}

// The soft proof shows sRGB colours as the printer prints them: through its
// profile and back, relative to white; what it cannot print comes back duller.
TEST(LibraryPage, SoftProofIsThePrintersColoursSeenBack)
{
    QImage colours = NewBitmap24(4, 1);
    const QColor samples[] = {Qt::red, QColor(128, 128, 128), QColor(224, 172, 140), Qt::white};
    for (int x = 0; x < 4; ++x)
        colours.setPixelColor(x, 0, samples[x]);
    const QByteArray printer = NarrowGamutProfile();
    for (const RenderingIntent intent : {RenderingIntent::Perceptual, RenderingIntent::RelativeColorimetric}) {
        const int lcmsIntent = intent == RenderingIntent::Perceptual ? INTENT_PERCEPTUAL : INTENT_RELATIVE_COLORIMETRIC;
        const unsigned flags = intent == RenderingIntent::Perceptual ? 0 : cmsFLAGS_BLACKPOINTCOMPENSATION;
        const QImage printed = LittleCmsConverted(colours, {}, printer, lcmsIntent, flags);
        const QImage seenBack = LittleCmsConverted(printed, printer, {}, INTENT_RELATIVE_COLORIMETRIC, flags);
        QImage proofed = colours;
        ColourTransform::ProofOn(printer, intent).apply(proofed);
        EXPECT_LE(LargestDifference(proofed, seenBack), 2);
        EXPECT_LT(proofed.pixelColor(0, 0).red() - proofed.pixelColor(0, 0).green(), 230); // duller red
        EXPECT_EQ(proofed.pixelColor(3, 0), QColor(Qt::white));
    }
}

// A profile that cannot be read is a finding, and pages go out unconverted.
TEST(LibraryPage, MissingOrBrokenPrinterProfileIsAFinding)
{
    QTemporaryDir folder;
    WriteFile(folder.filePath("broken.icc"), "not a profile");
    WriteFile(folder.filePath("printer.icc"), AdobeRgbProfile());
    QFile cmyk(QStringLiteral("/usr/share/color/icc/ghostscript/ps_cmyk.icc"));
    ASSERT_TRUE(cmyk.open(QIODevice::ReadOnly));
    WriteFile(folder.filePath("cmyk.icc"), cmyk.readAll());
    const struct {
        const char* name;
        bool converts;
        const char* said;
    } cases[] = {{"missing.icc", false, "找不到或无法读取"},
                 {"broken.icc", false, "找不到或无法读取"},
                 {"cmyk.icc", false, "不是RGB配置文件"},
                 {"printer.icc", true, ""}};
    for (const auto& c : cases) {
        QStringList findings;
        const PrinterColour colour = LoadPrinterColour({Resampling::Nearest, folder.filePath(c.name), {}}, findings);
        EXPECT_EQ(colour.toPrinter.isEmpty(), !c.converts) << c.name;
        EXPECT_EQ(colour.proof.isEmpty(), !c.converts) << c.name;
        EXPECT_EQ(findings.size(), c.converts ? 0 : 1) << c.name;
        if (!c.converts) {
            EXPECT_TRUE(findings.value(0).contains(c.name));
            EXPECT_TRUE(findings.value(0).contains(QString::fromUtf8(c.said))) << findings.value(0).toStdString();
        }
    }
}

} // namespace
