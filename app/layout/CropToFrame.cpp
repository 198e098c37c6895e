/*
 * Works out which part of the adjusted picture lies under the frame and copies it into a white
 * print-size bitmap. CropPointsFor runs CropSpanFor once per axis, turning display pixels into
 * print pixels, and CropToFrame clips those ranges before copying row by row.
 */
#include "CropToFrame.h"

#include "Bitmap24.h"
#include "Rounding.h"

#include <algorithm>
#include <cstring>

CropSpan CropSpanFor(int pos, int extent, int low, int high, double ratio, int resultExtent)
{
    const auto print = [ratio](int length) { return roundHalfEven(length / ratio); };
    CropSpan span;
    if (pos + extent <= low || pos >= high)
        return span;
    span.copies = true;
    // The picture starts before the frame, so its hidden part is skipped. With pos 60, extent 200,
    // low 100, high 400 and ratio 2, read is 20 and last is 20 + 80 = 100; write stays 0.
    // CropToFrame clips last to the real pixels.
    if (pos < low) {
        span.read = print(low - pos);
        span.last = pos + extent > high ? span.read + resultExtent
                                        : span.read + print(pos + extent - low);
    } else {
        span.write = print(pos - low);
        span.last = pos + extent > high ? resultExtent - span.write : print(extent);
    }
    return span;
}

CropPoints CropPointsFor(const EditorFrame& frame, QPoint picPos, QSize displaySize)
{
    const FrameEdges& edges = frame.ValidArea;
    const CropSpan x = CropSpanFor(picPos.x(), displaySize.width(), edges.left, edges.right,
                                   frame.ratio, frame.printSize.width());
    const CropSpan y = CropSpanFor(picPos.y(), displaySize.height(), edges.top, edges.bottom,
                                   frame.ratio, frame.printSize.height());
    return {x.copies && y.copies, {x.read, y.read}, {x.last, y.last}, {x.write, y.write}};
}

QImage CropToFrame(const QImage& adjusted, const CropPoints& points, QSize result)
{
    QImage cropped = NewBitmap24(result.width(), result.height(), Qt::white);
    if (!points.copies || cropped.isNull() || adjusted.isNull())
        return cropped;
    const QImage source = adjusted.convertToFormat(Bitmap24Format);
    // Added to a source position it gives the result position: reading from 20 and writing from 0
    // makes it -20.
    const QPoint shift = points.BeginWritePoint - points.ReadLUPoint;
    // The read range clipped to both pictures.
    const int firstX = std::max({points.ReadLUPoint.x(), 0, -shift.x()});
    const int lastX = std::min({points.ReadRDPoint.x(), source.width() - 1,
                                result.width() - 1 - shift.x()});
    const int firstY = std::max({points.ReadLUPoint.y(), 0, -shift.y()});
    const int lastY = std::min({points.ReadRDPoint.y(), source.height() - 1,
                                result.height() - 1 - shift.y()});
    // An empty row range just skips the loop, but an empty column range could give a negative byte
    // count, which turns huge as size_t.
    if (firstX > lastX)
        return cropped;
    const auto bytes = std::size_t(3 * (lastX - firstX + 1));
    for (int j = firstY; j <= lastY; ++j)
        std::memcpy(cropped.scanLine(j + shift.y()) + 3 * (firstX + shift.x()),
                    source.constScanLine(j) + 3 * firstX, bytes);
    return cropped;
}
