#include "PrinterGridPage.h"

#include "Bitmap24.h"
#include "LibraryPage.h"
#include "PageComposition.h"
#include "QuarterTurns.h"
#include "ResampleInto.h"
#include "ResamplingChoice.h"
#include "CutMarks.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

namespace {

// From the page's print pixels to the printer's grid: an upright page turns a
// quarter clockwise, as LibraryPage turns it, then stretches to the grid.
class GridMap {
public:
    explicit GridMap(QSize page)
        : page_(page)
        , turned_(page.height() > page.width())
    {
        const QSize across = turned_ ? page.transposed() : page;
        scaleX_ = double(LibraryPageSize.width()) / across.width();
        scaleY_ = double(LibraryPageSize.height()) / across.height();
    }

    [[nodiscard]] QRectF place(const QRectF& onPage) const
    {
        const QRectF across = turned_ ? QRectF(page_.height() - onPage.bottom(), onPage.left(),
                                               onPage.height(), onPage.width())
                                      : onPage;
        return {across.left() * scaleX_, across.top() * scaleY_, across.width() * scaleX_,
                across.height() * scaleY_};
    }

    [[nodiscard]] QImage picture(const QImage& onPage) const
    {
        if (!turned_)
            return onPage;
        QImage turned = Bitmap24Copy(onPage);
        RotateQuarterClockwise(turned);
        return turned;
    }

private:
    QSize page_;
    bool turned_;
    double scaleX_ = 1;
    double scaleY_ = 1;
};

// The grid pixels whose centres lie in the rectangle.
QRect CoveredPixels(const QRectF& area)
{
    const auto first = [](double edge) { return int(std::ceil(edge - 0.5)); };
    return QRect(QPoint(first(area.left()), first(area.top())),
                 QPoint(first(area.right()) - 1, first(area.bottom()) - 1));
}

// A mark stays at least one pixel of the grid thick.
QRect MarkOnGrid(const GridMap& map, const QRect& mark)
{
    const QRectF place = map.place(QRectF(mark));
    QRect pixels = CoveredPixels(place);
    if (pixels.width() < 1)
        pixels.setWidth(1);
    if (pixels.height() < 1)
        pixels.setHeight(1);
    return pixels;
}

} // namespace

QImage PrinterGridPage(const QImage& page, const PageSlots& pageSlots, const std::vector<QRect>& cutMarks)
{
    if (CurrentResampling() != Resampling::Quality || page.isNull())
        return LibraryPage(page);
    const GridMap map(page.size());
    QImage grid = NewBitmap24(LibraryPageSize.width(), LibraryPageSize.height(), Qt::white);
    for (const SlotState* slot : pageSlots) {
        if (slot->CroppedBmp.isNull())
            continue;
        const QPointF corner = SlotCorner(*slot);
        const SlotPhoto photo = slot->PhotoInFrame();
        const QRect frame = CoveredPixels(map.place(QRectF(corner, slot->CroppedBmp.size())));
        ResampleInto(map.picture(photo.picture), grid, map.place(photo.place.translated(corner)), frame);
        if (slot->HasTextBmp) {
            const QRectF caption = map.place(QRectF(CaptionPlace(*slot)));
            ResampleInto(map.picture(CaptionPicture(*slot)), grid, caption, CoveredPixels(caption));
        }
    }
    std::vector<QRect> marks;
    marks.reserve(cutMarks.size());
    for (const QRect& mark : cutMarks)
        marks.push_back(MarkOnGrid(map, mark));
    DrawCutMarks(grid, marks, 1.0);
    return grid;
}
