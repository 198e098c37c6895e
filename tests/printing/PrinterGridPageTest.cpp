#include "Bitmap24.h"
#include "CutMarks.h"
#include "FitPicture.h"
#include "LibraryPage.h"
#include "PageComposition.h"
#include "PrintResolution.h"
#include "PrinterGridPage.h"
#include "ResamplingChoice.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QPointF>

#include <cmath>

namespace {

constexpr int BlueLevel = 60;

// Red rises across the photo and green down it, from 0 to 200; blue is flat,
// so an edge darkened by the resampling shows in it.
QImage Ramps(int width, int height)
{
    QImage photo = NewBitmap24(width, height);
    for (int y = 0; y < height; ++y) {
        uchar* p = photo.scanLine(y);
        for (int x = 0; x < width; ++x, p += 3) {
            p[0] = BlueLevel;
            p[1] = uchar(y * 200 / height);
            p[2] = uchar(x * 200 / width);
        }
    }
    return photo;
}

// A slot at (mm) holding the photo fitted into a frame of 400 x 500 print
// pixels, as a slot fill leaves it.
SlotState FilledSlot(double x, double y, const QImage& photo)
{
    SlotState slot;
    slot.Pic.PicX = x;
    slot.Pic.PicY = y;
    slot.SourceBmp = photo;
    FittedPicture fitted = FitPictureIntoFrame(photo, 400, 500);
    slot.CroppedBmp = fitted.bitmap;
    slot.PhotoZoom = fitted.scale;
    slot.PhotoOffset = fitted.offset;
    slot.NoteCroppedFrom(photo, QRectF(fitted.offset, fitted.drawn));
    return slot;
}

// A slot whose frame cuts the photo, as a face placement leaves it: the photo
// at `zoom`, its top-left corner at `offset` in the frame.
SlotState ZoomedSlot(double x, double y, const QImage& photo, double zoom, QPointF offset)
{
    SlotState slot = FilledSlot(x, y, photo);
    slot.CroppedBmp = NewBitmap24(400, 500, Qt::white);
    slot.NoteCroppedFrom(photo, QRectF(offset, QSizeF(photo.size()) * zoom));
    return slot;
}

struct Sheet {
    QImage page;
    std::vector<SlotState> fills;
    std::vector<QRect> marks;

    [[nodiscard]] PageSlots pageSlots() const
    {
        PageSlots pageSlots;
        for (const SlotState& slot : fills)
            pageSlots.push_back(&slot);
        return pageSlots;
    }
};

// Three slots, the second letterboxed, the third cut by its frame, with cut
// marks, composed as the preview does.
Sheet ThreeSlotSheet(QSize page)
{
    Sheet sheet{NewBitmap24(page.width(), page.height()),
                {FilledSlot(10, 10, Ramps(1600, 2000)), FilledSlot(60, 20, Ramps(1600, 1800)),
                 ZoomedSlot(20, 65, Ramps(4000, 4080), 0.15, {-90.5, -40.25})},
                {}};
    sheet.marks = SlotCutMarks(sheet.pageSlots(), page);
    ComposePage(sheet.page, sheet.pageSlots(), sheet.marks);
    return sheet;
}

// Where the centre of a pixel of the printer's grid lies on the page.
QPointF OnPage(QSize page, int gx, int gy)
{
    const bool turned = page.height() > page.width();
    const QSize across = turned ? page.transposed() : page;
    const double ax = (gx + 0.5) * across.width() / LibraryPageSize.width();
    const double ay = (gy + 0.5) * across.height() / LibraryPageSize.height();
    return turned ? QPointF(ay, page.height() - ax) : QPointF(ax, ay);
}

// Each photo is drawn once onto the printer's grid: inside its place every
// pixel holds what the source has under its centre, up to the very edge; the
// rest of the frame and the page stay white and the cut marks are drawn.
TEST(PrinterGridPage, QualityDrawsEachPhotoOnceStraightFromItsSource)
{
    const ScopedResampling quality(Resampling::Quality);
    for (const QSize size : {QSize(1860, 1240), QSize(1240, 1860)}) {
        SCOPED_TRACE(size.width());
        const Sheet sheet = ThreeSlotSheet(size);
        const QImage grid = PrinterGridPage(sheet.page, sheet.pageSlots(), sheet.marks);
        ASSERT_EQ(grid.size(), LibraryPageSize);
        int photoPixels = 0, letterbox = 0, grey = 0, worst = 0;
        for (int gy = 0; gy < grid.height(); ++gy)
            for (int gx = 0; gx < grid.width(); ++gx) {
                const QPointF at = OnPage(size, gx, gy);
                const Pixel seen = Bgr(grid, gx, gy);
                grey += seen[0] == seen[1] && seen[1] == seen[2] && seen[0] < 255;
                for (const SlotState& slot : sheet.fills) {
                    const QRectF frame(SlotCorner(slot), slot.CroppedBmp.size());
                    const QRectF place = slot.PhotoInFrame().place.translated(SlotCorner(slot));
                    if (frame.contains(at) && !place.adjusted(-2, -2, 2, 2).contains(at)) {
                        ++letterbox;
                        ASSERT_EQ(seen, (Pixel{255, 255, 255})) << gx << "," << gy;
                    }
                    if (!place.contains(at) || !frame.contains(at))
                        continue;
                    ++photoPixels;
                    ASSERT_EQ(seen[0], BlueLevel) << gx << "," << gy;
                    // Well inside, the ramps read back within a level.
                    const QPointF source((at.x() - place.left()) * slot.SourceBmp.width() / place.width(),
                                         (at.y() - place.top()) * slot.SourceBmp.height() / place.height());
                    if (QRectF(24, 24, slot.SourceBmp.width() - 48, slot.SourceBmp.height() - 48).contains(source)) {
                        const QSize photo = slot.SourceBmp.size();
                        worst = std::max(worst, int(std::lround(std::abs(seen[2] - source.x() * 200 / photo.width() + 0.5))));
                        worst = std::max(worst, int(std::lround(std::abs(seen[1] - source.y() * 200 / photo.height() + 0.5))));
                    }
                }
            }
        EXPECT_LE(worst, 1);
        EXPECT_GT(photoPixels, 3 * 390 * 440);
        EXPECT_GT(letterbox, 2 * 390 * 20);
        EXPECT_GT(grey, 100); // the cut marks
    }
}

// Point sampling keeps the page as composed, stretched as ever.
TEST(PrinterGridPage, NearestStretchesTheComposedPage)
{
    const ScopedResampling nearest(Resampling::Nearest);
    for (const QSize size : {QSize(1860, 1240), QSize(1240, 1860)}) {
        const Sheet sheet = ThreeSlotSheet(size);
        EXPECT_EQ(PrinterGridPage(sheet.page, sheet.pageSlots(), sheet.marks), LibraryPage(sheet.page));
    }
}

} // namespace
