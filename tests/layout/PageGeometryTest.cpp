#include "PageGeometry.h"

#include <gtest/gtest.h>

namespace {

TTemplate Page(int width, int height, const char* align)
{
    TTemplate page;
    page.Paper.Width = width;
    page.Paper.Height = height;
    page.PaperAlign = QString::fromLatin1(align);
    return page;
}

TTemplateIDPic Photo(int width, int height, const char* align, double x, double y)
{
    TTemplateIDPic pic;
    pic.IdType.Width = width;
    pic.IdType.Height = height;
    pic.PicAlign = QString::fromLatin1(align);
    pic.PicX = x;
    pic.PicY = y;
    return pic;
}

const QSize Panel(573, 379);

} // namespace

TEST(PageGeometry, PageSizeFollowsThePaperAndItsOrientation)
{
    EXPECT_EQ(PageSize(Page(152, 102, "Landscape")), QSize(1855, 1245));
    EXPECT_EQ(PageSize(Page(152, 102, "portrait")), QSize(1245, 1855));
    EXPECT_EQ(PageSize(Page(102, 152, "upright")), QSize(1855, 1245));
}

TEST(PageGeometry, PageFitsThePreviewPanel)
{
    struct Case {
        QSize page;
        double ratio;
        QRect place;
    };
    const Case cases[] = {
        // The panel is wider than the page: the height fits.
        {{1855, 1245}, 379.0 / 1245, {4, 0, 565, 379}},
        // 159.5 rounds to the even 160.
        {{1245, 1855}, 379.0 / 1855, {160, 0, 254, 379}},
        // A page wider than the panel: the width fits, centred vertically.
        {{2000, 500}, 573.0 / 2000, {0, 118, 573, 143}},
    };
    for (const Case& c : cases) {
        const PreviewFit fit = FitPageIntoPanel(c.page, Panel);
        EXPECT_DOUBLE_EQ(fit.ratio, c.ratio) << c.page.width();
        EXPECT_EQ(fit.place, c.place) << c.page.width();
    }
}

TEST(PageGeometry, SlotSizeAndPlaceOnPrintAndPreview)
{
    const double ratio = 379.0 / 1245;
    const SlotGeometry portrait = PlaceSlot(Photo(35, 45, "portrait", 10, 5), ratio, {4, 0});
    EXPECT_EQ(portrait.printSize, QSize(427, 549));
    EXPECT_EQ(portrait.previewSize, QSize(130, 167));
    EXPECT_EQ(portrait.previewPlace, QPoint(41, 19));

    // The same type laid landscape swaps its extents; the sides' order in the file does not count.
    const SlotGeometry landscape = PlaceSlot(Photo(45, 35, "LANDSCAPE", 0, 0), ratio, {4, 0});
    EXPECT_EQ(landscape.printSize, QSize(549, 427));
    EXPECT_EQ(landscape.previewPlace, QPoint(4, 0));
}
