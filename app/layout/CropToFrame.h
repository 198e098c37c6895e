#pragma once

#include "EditorFrame.h"

#include <QImage>
#include <QPoint>
#include <QSize>

// What one axis of the crop copies: adjusted-picture pixels `read` to `last`
// (inclusive) go to the result from `write` on.
struct CropSpan {
    bool copies = false;
    int read = 0;
    int last = -1;
    int write = 0;

    bool operator==(const CropSpan&) const = default;
};

// One axis: the picture at `pos` with `extent` display pixels, the frame from
// `low` to `high`, `ratio` display pixels per print pixel and a result of
// `resultExtent` print pixels.
[[nodiscard]] CropSpan CropSpanFor(int pos, int extent, int low, int high, double ratio,
                                   int resultExtent);

// Both axes: ReadLUPoint, ReadRDPoint and BeginWritePoint.
struct CropPoints {
    bool copies = false;
    QPoint ReadLUPoint;
    QPoint ReadRDPoint;
    QPoint BeginWritePoint;
};

[[nodiscard]] CropPoints CropPointsFor(const EditorFrame& frame, QPoint picPos, QSize displaySize);

// The ID-size result: a white bitmap of the frame's print size with the part of
// the adjusted full-resolution picture under the frame copied into it. Pixels
// outside either picture are skipped, so what the photo does not cover stays white.
[[nodiscard]] QImage CropToFrame(const QImage& adjusted, const CropPoints& points, QSize result);
