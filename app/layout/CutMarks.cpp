#include "CutMarks.h"

#include "PrintResolution.h"
#include "Rounding.h"

#include <QPainter>

#include <algorithm>
#include <optional>

namespace {

const int Offset = MmToPixels(0.5);    // from the photo's corner to the mark
const int Clearance = MmToPixels(0.5); // from the mark to anything else on the page
const int Length = MmToPixels(3);
const int MinLength = MmToPixels(0.5);
constexpr int Thickness = 2;
const QColor MarkGrey(128, 128, 128);

enum class Outward { Left, Right, Up, Down };

// The mark that leaves `photo` the given way along the edge line `edge` (a
// pixel row or column boundary), trimmed to keep clear of every obstacle and
// to stay on the page; none when too little room is left.
std::optional<QRect> Mark(const QRect& photo, int edge, Outward way,
                          const std::vector<QRect>& obstacles, QSize page)
{
    const bool across = way == Outward::Left || way == Outward::Right;
    const bool backward = way == Outward::Left || way == Outward::Up;
    // Along the mark: [lo, hi), growing away from the photo.
    int lo = 0, hi = 0;
    if (backward) {
        hi = (across ? photo.left() : photo.top()) - Offset;
        lo = std::max(hi - Length, 0);
    } else {
        lo = (across ? photo.right() : photo.bottom()) + 1 + Offset;
        hi = std::min(lo + Length, across ? page.width() : page.height());
    }
    const int band = edge - Thickness / 2;
    const auto rect = [&] {
        return across ? QRect(lo, band, hi - lo, Thickness) : QRect(band, lo, Thickness, hi - lo);
    };
    for (const QRect& obstacle : obstacles) {
        if (hi - lo < MinLength)
            return std::nullopt;
        const QRect clear = obstacle.adjusted(-Clearance, -Clearance, Clearance, Clearance);
        if (!clear.intersects(rect()))
            continue;
        if (backward)
            lo = std::max(lo, (across ? clear.right() : clear.bottom()) + 1);
        else
            hi = std::min(hi, across ? clear.left() : clear.top());
    }
    if (hi - lo < MinLength)
        return std::nullopt;
    return rect();
}

} // namespace

std::vector<QRect> CutMarks(const std::vector<QRect>& photos, const std::vector<QRect>& captions,
                            QSize page)
{
    std::vector<QRect> marks;
    for (size_t i = 0; i < photos.size(); ++i) {
        const QRect& photo = photos[i];
        if (photo.isEmpty())
            continue;
        std::vector<QRect> obstacles = captions;
        for (size_t j = 0; j < photos.size(); ++j)
            if (j != i)
                obstacles.push_back(photos[j]);
        const int top = photo.top(), bottom = photo.bottom() + 1;
        const int left = photo.left(), right = photo.right() + 1;
        const std::pair<int, Outward> ways[] = {
            {top, Outward::Left}, {top, Outward::Right}, {bottom, Outward::Left},
            {bottom, Outward::Right}, {left, Outward::Up}, {left, Outward::Down},
            {right, Outward::Up}, {right, Outward::Down},
        };
        for (const auto& [edge, way] : ways)
            if (const std::optional<QRect> mark = Mark(photo, edge, way, obstacles, page))
                marks.push_back(*mark);
    }
    return marks;
}

void DrawCutMarks(QImage& canvas, const std::vector<QRect>& marks, double scale)
{
    QPainter painter(&canvas);
    // Placed on the canvas's own pixels, so a mark on a dense screen is as thin as it can be.
    const double pixelRatio = canvas.devicePixelRatio();
    painter.scale(1 / pixelRatio, 1 / pixelRatio);
    scale *= pixelRatio;
    for (const QRect& mark : marks) {
        const int left = roundHalfEven(mark.left() * scale);
        const int top = roundHalfEven(mark.top() * scale);
        const int right = std::max(roundHalfEven((mark.right() + 1) * scale), left + 1);
        const int bottom = std::max(roundHalfEven((mark.bottom() + 1) * scale), top + 1);
        painter.fillRect(QRect(left, top, right - left, bottom - top), MarkGrey);
    }
}
