// What an edit's result is cut from, for the photo printer's page.
#include "PhotoEdit.h"

#include "Bitmap24.h"
#include "Resize.h"
#include "Rounding.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Red rises across and green down, from 0 to 200.
QImage Ramps(int width, int height)
{
    QImage photo = NewBitmap24(width, height);
    for (int y = 0; y < height; ++y) {
        uchar* p = photo.scanLine(y);
        for (int x = 0; x < width; ++x, p += 3) {
            p[0] = 60;
            p[1] = uchar(y * 200 / height);
            p[2] = uchar(x * 200 / width);
        }
    }
    return photo;
}

// The source in the entry's colours lies where the zoom and the drag put it:
// each pixel of the result is what that picture has under it. A turned photo
// gives none.
TEST(CropSource, IsTheColouredSourceWhereTheResultWasCutFrom)
{
    TIDType type;
    type.Width = 35;
    type.Height = 45;
    const QImage source = Ramps(1200, 1600);
    PhotoEdit edit;
    edit.begin({type, QStringLiteral("portrait"), QPoint(-30, -40), 0.4, source.size()}, 1.0);
    QImage editorBmp = source;
    ScaleBitmap(editorBmp, edit.frame().ratio);
    edit.setEditorBmp(editorBmp);
    edit.commit({AdjustKind::Brightness, 20});
    edit.commit({.kind = AdjustKind::Zoom, .amount = 120});
    edit.pressMouse({0, 0});
    edit.moveMouse({5, 7});
    edit.releaseMouse();

    const QImage cropped = edit.crop(edit.adjust(source));
    const std::optional<SlotPhoto> from = edit.cropSource(source);
    ASSERT_TRUE(from);
    ASSERT_EQ(from->picture.size(), source.size());
    const QRectF place = from->place;
    int compared = 0, worst = 0;
    for (int y = 0; y < cropped.height(); ++y)
        for (int x = 0; x < cropped.width(); ++x) {
            if (!place.adjusted(3, 3, -3, -3).contains(x + 0.5, y + 0.5))
                continue;
            const int u = int((x + 0.5 - place.left()) * source.width() / place.width());
            const int v = int((y + 0.5 - place.top()) * source.height() / place.height());
            const Pixel seen = Bgr(cropped, x, y), under = Bgr(from->picture, u, v);
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(seen[c] - under[c]));
            ++compared;
        }
    EXPECT_GT(compared, cropped.width() * cropped.height() / 2);
    EXPECT_LE(worst, 1);
    EXPECT_NE(Bgr(from->picture, 0, 0), Bgr(source, 0, 0)); // the brightness is in it

    edit.commit({AdjustKind::Rotation, 5});
    EXPECT_FALSE(edit.cropSource(source));
}

} // namespace
