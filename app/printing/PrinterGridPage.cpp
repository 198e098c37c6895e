#include "PrinterGridPage.h"

#include "Bitmap24.h"
#include "CutMarks.h"
#include "LibraryPage.h"
#include "PageComposition.h"
#include "QuarterTurns.h"
#include "ResampleInto.h"
#include "ResamplingChoice.h"

#include <QPainter>
#include <QRectF>

#include <cmath>
#include <future>

namespace {

// The grid pixels whose centres lie in the rectangle.
QRect CoveredPixels(const QRectF& area)
{
    const auto first = [](double edge) { return int(std::ceil(edge - 0.5)); };
    return QRect(QPoint(first(area.left()), first(area.top())),
                 QPoint(first(area.right()) - 1, first(area.bottom()) - 1));
}

// The printer's grid as the page stands: an upright page is resampled upright
// onto the grid's transpose and each piece turned a quarter clockwise after,
// as LibraryPage turns the page, so no full-size photo is ever turned.
class GridMap {
public:
    explicit GridMap(QSize page)
        : turned_(page.height() > page.width())
        , grid_(turned_ ? LibraryPageSize.transposed() : LibraryPageSize)
        , scaleX_(double(grid_.width()) / page.width())
        , scaleY_(double(grid_.height()) / page.height())
    {
    }

    // A rectangle of the page on the grid as the page stands.
    [[nodiscard]] QRectF standing(const QRectF& onPage) const
    {
        return {onPage.left() * scaleX_, onPage.top() * scaleY_, onPage.width() * scaleX_,
                onPage.height() * scaleY_};
    }

    // Where pixels of the standing grid lie on the printer's grid.
    [[nodiscard]] QRect printed(const QRect& standing) const
    {
        if (!turned_)
            return standing;
        return {grid_.height() - standing.bottom() - 1, standing.left(), standing.height(),
                standing.width()};
    }

    // The picture drawn onto the pixels of the standing grid under `frame`,
    // `place` given on the page; white where the picture does not reach.
    [[nodiscard]] QImage piece(const QImage& picture, const QRectF& place, const QRectF& frame) const
    {
        const QRect pixels = CoveredPixels(standing(frame)).intersected(QRect(QPoint(0, 0), grid_));
        if (pixels.isEmpty())
            return {};
        QImage result = NewBitmap24(pixels.width(), pixels.height(), Qt::white);
        ResampleInto(picture, result, standing(place).translated(-pixels.topLeft()), result.rect());
        if (turned_)
            RotateQuarterClockwise(result);
        return result;
    }

    [[nodiscard]] QRect printedPixels(const QRectF& frame) const
    {
        return printed(CoveredPixels(standing(frame)).intersected(QRect(QPoint(0, 0), grid_)));
    }

private:
    bool turned_;
    QSize grid_;
    double scaleX_;
    double scaleY_;
};

// A mark stays at least one pixel of the grid thick.
QRect MarkOnGrid(const GridMap& map, const QRect& mark)
{
    QRect pixels = map.printed(CoveredPixels(map.standing(QRectF(mark))));
    if (pixels.width() < 1)
        pixels.setWidth(1);
    if (pixels.height() < 1)
        pixels.setHeight(1);
    return pixels;
}

struct Piece {
    QImage picture;
    QRect at;
};

// The slot's photo on the grid, and its caption if it has one.
std::vector<Piece> SlotPieces(const GridMap& map, const SlotState& slot)
{
    const QPointF corner = SlotCorner(slot);
    const SlotPhoto photo = slot.PhotoInFrame();
    const QRectF frame(corner, slot.CroppedBmp.size());
    std::vector<Piece> pieces{{map.piece(photo.picture, photo.place.translated(corner), frame),
                               map.printedPixels(frame)}};
    if (slot.HasTextBmp) {
        const QRectF caption(CaptionPlace(slot));
        pieces.push_back({map.piece(CaptionPicture(slot), caption, caption), map.printedPixels(caption)});
    }
    return pieces;
}

} // namespace

QImage PrinterGridPage(const QImage& page, const PageSlots& pageSlots, const std::vector<QRect>& cutMarks)
{
    if (CurrentResampling() != Resampling::Quality || page.isNull())
        return LibraryPage(page);
    const GridMap map(page.size());
    // Each photo on a thread of its own; they are drawn in page order after.
    std::vector<std::future<std::vector<Piece>>> pending;
    for (const SlotState* slot : pageSlots)
        if (!slot->CroppedBmp.isNull())
            pending.push_back(std::async(std::launch::async, SlotPieces, std::cref(map), std::cref(*slot)));
    QImage grid = NewBitmap24(LibraryPageSize.width(), LibraryPageSize.height(), Qt::white);
    {
        QPainter painter(&grid);
        for (auto& slot : pending)
            for (const Piece& piece : slot.get())
                if (!piece.picture.isNull())
                    painter.drawImage(piece.at.topLeft(), piece.picture);
    }
    std::vector<QRect> marks;
    marks.reserve(cutMarks.size());
    for (const QRect& mark : cutMarks)
        marks.push_back(MarkOnGrid(map, mark));
    DrawCutMarks(grid, marks, 1.0);
    return grid;
}
