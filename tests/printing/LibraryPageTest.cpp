#include "Bitmap24.h"
#include "LibraryPage.h"
#include "ResamplingChoice.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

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
