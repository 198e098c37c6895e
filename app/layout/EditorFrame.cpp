#include "EditorFrame.h"

#include "Orientation.h"
#include "PrintResolution.h"
#include "Rounding.h"

#include <algorithm>

namespace {

double fitting(int area, int frame)
{
    return frame < area ? 1.0 : double(area) / frame;
}

// Moves [low, high] so that low falls on a multiple of the step.
void moveOntoRuler(int& low, int& high, double step)
{
    const int moved = roundHalfEven(step * roundHalfEven(low / step));
    high += moved - low;
    low = moved;
}

QList<int> guideLines(const QList<double>& millimetres, int edge, double ratio)
{
    QList<int> positions;
    for (const double mm : millimetres)
        positions << edge + roundHalfEven(PixelsPerMm * (ratio * mm));
    return positions;
}

} // namespace

double DisplayRatioFor(int areaWidth, int areaHeight, int frameWidth, int frameHeight)
{
    const int tenths = roundHalfEven(
        std::min(fitting(areaWidth, frameWidth), fitting(areaHeight, frameHeight)) * 10);
    if (tenths == 10)
        return 1.0;
    // A frame more than six times the area would get no scale at all.
    return (std::max(tenths, 2) - 1) / 10.0;
}

QSize FramePrintSize(const TIDType& type, const QString& picAlign)
{
    return {MmToPixels(OrientedWidth(type.Width, type.Height, picAlign)),
            MmToPixels(OrientedHeight(type.Width, type.Height, picAlign))};
}

EditorFrame PlaceEditorFrame(const TIDType& type, const QString& picAlign, double ruleWidth,
                             QSize area)
{
    const int widthMm = OrientedWidth(type.Width, type.Height, picAlign);
    const int heightMm = OrientedHeight(type.Width, type.Height, picAlign);
    EditorFrame frame;
    frame.printSize = FramePrintSize(type, picAlign);
    const double m = DisplayRatioFor(area.width(), area.height(), frame.printSize.width(),
                                     frame.printSize.height());
    frame.ratio = m;
    frame.IdFrameWidth = roundHalfEven(widthMm * m * PixelsPerMm);
    frame.IdFrameHeight = roundHalfEven(heightMm * m * PixelsPerMm);
    FrameEdges& edges = frame.ValidArea;
    edges.left = roundHalfEven((area.width() - frame.IdFrameWidth) / 2.0);
    edges.right = area.width() - edges.left;
    edges.top = roundHalfEven((area.height() - frame.IdFrameHeight) / 2.0);
    edges.bottom = area.height() - edges.top;
    frame.RuleStep = ruleWidth * m * PixelsPerMm;
    // Without a usable ruler step the frame stays centred.
    if (frame.RuleStep > 0) {
        moveOntoRuler(edges.left, edges.right, frame.RuleStep);
        moveOntoRuler(edges.top, edges.bottom, frame.RuleStep);
    }
    frame.HLinePos = guideLines(type.HorizontalLimitLines, edges.top, m);
    frame.VLinePos = guideLines(type.VerticalLimitLines, edges.left, m);
    return frame;
}

QPoint StartingPicPos(const EditorFrame& frame, QPoint photoOffset)
{
    return {frame.ValidArea.left + roundHalfEven(photoOffset.x() * frame.ratio),
            frame.ValidArea.top + roundHalfEven(frame.ratio * photoOffset.y())};
}

QPoint KeepInArea(QPoint picPos, QSize picture, QSize area)
{
    const auto keep = [](int pos, int extent, int areaExtent) {
        if (pos <= -extent)
            return 1 - extent;
        if (pos >= areaExtent)
            return areaExtent - 1;
        return pos;
    };
    return {keep(picPos.x(), picture.width(), area.width()),
            keep(picPos.y(), picture.height(), area.height())};
}
