/*
 * Fits as many equal photos on a page as the minimum gaps allow and writes their places into the
 * custom template. ComputeCustomGrid works in print pixels and uses Spread for each direction;
 * LayoutCustomTemplate then walks the grid and stores positions in millimetres.
 */
#include "CustomTemplateLayout.h"

#include "Orientation.h"
#include "PrintResolution.h"

#include <algorithm>
#include <limits>

namespace {

constexpr double CaptionDistanceMm = 2;

// How many photos of `photo` fit into `page` with gaps of at least `spacing`,
// and the even gap they leave. Wide arithmetic: sizes come from the files.
std::pair<int32_t, int32_t> Spread(int64_t page, int64_t photo, int64_t spacing)
{
    if (page < 1 || photo < 1)
        return {0, 0};
    // A negative gap could bring photo + spacing down to zero and divide by it.
    spacing = std::max<int64_t>(spacing, 0);
    // n photos need n + 1 gaps, hence one spacing comes off the page first. Page 1000, photo 300
    // and spacing 10 give 990 / 310 = 3 photos, and the 100 pixels left make four gaps of 25. A
    // page smaller than the spacing gives 0.
    const int64_t count = std::max<int64_t>((page - spacing) / (photo + spacing), 0);
    return {int32_t(count), int32_t((page - count * photo) / (count + 1))};
}

} // namespace

int32_t CustomGrid::count() const
{
    // Widened before multiplying, as the product of two int32_t values can overflow.
    const int64_t photos = int64_t(columns) * int64_t(rows);
    return int32_t(std::min<int64_t>(photos, std::numeric_limits<int32_t>::max()));
}

QRect CustomGrid::photo(int32_t row, int32_t column) const
{
    // With a gap of 25 and width 300, column 1 starts at 25 and column 2 at 350.
    return {hGap + (column - 1) * (photoWidth + hGap), vGap + (row - 1) * (photoHeight + vGap),
            photoWidth, photoHeight};
}

CustomGrid ComputeCustomGrid(const TPaperType& paper, const QString& paperAlign,
                             const TIDType& type, int32_t hSpacing, int32_t vSpacing)
{
    CustomGrid grid;
    grid.pageWidth = MmToPixels(OrientedWidth(paper.Width, paper.Height, paperAlign));
    grid.pageHeight = MmToPixels(OrientedHeight(paper.Width, paper.Height, paperAlign));
    grid.photoWidth = MmToPixels(type.Width);
    grid.photoHeight = MmToPixels(type.Height);
    std::tie(grid.columns, grid.hGap) = Spread(grid.pageWidth, grid.photoWidth, hSpacing);
    std::tie(grid.rows, grid.vGap) = Spread(grid.pageHeight, grid.photoHeight, vSpacing);
    // If one direction fits nothing, the other is cleared too, so 3 columns by 0 rows becomes 0 by
    // 0.
    if (grid.count() == 0)
        grid.columns = grid.rows = 0;
    return grid;
}

int32_t LayoutCustomTemplate(TTemplate& custom, const QList<TIDType>& idTypes,
                             const CustomLayoutValues& values)
{
    const TIDType type = NumberedItem(idTypes, values.CustomIdNo);
    const CustomGrid grid = ComputeCustomGrid(custom.Paper, custom.PaperAlign, type,
                                              values.HSpacing, values.VSpacing);
    // Must come before PicCount and Pics are touched, so that a refusal keeps the old photos.
    if (grid.tooMany())
        return grid.count();
    // Each photo keeps the type's own shape.
    const QString picAlign = grid.photoWidth < grid.photoHeight ? QStringLiteral("Portrait")
                                                                : QStringLiteral("Landscape");
    // Any word other than "landscape", in whatever case, puts the caption to the right.
    const bool below = values.CustomTextAlign.toLower() == u"landscape";
    custom.PicCount = grid.count();
    custom.Pics.clear();
    // Photos are stored row by row, left to right.
    for (int32_t row = 1; row <= grid.rows; ++row) {
        for (int32_t column = 1; column <= grid.columns; ++column) {
            const QRect place = grid.photo(row, column);
            TTemplateIDPic pic;
            pic.PicNo = values.CustomIdNo;
            pic.PicAlign = picAlign;
            pic.IdType = type;
            pic.PicX = place.x() / PixelsPerMm;
            pic.PicY = place.y() / PixelsPerMm;
            pic.HasText = values.CustomHasText;
            pic.TextAlign = values.CustomTextAlign;
            // One number serves both placements: a y position for a caption below, an x position
            // for one at the right. With PicY 10 and Height 35 the caption below starts at 47 mm.
            pic.TextPos = below ? pic.PicY + type.Height + CaptionDistanceMm
                                : pic.PicX + type.Width + CaptionDistanceMm;
            custom.Pics << pic;
        }
    }
    return custom.PicCount;
}
