#pragma once

#include "ConfigRecords.h"

#include <QList>
#include <QPoint>
#include <QSize>

// The editing area of the photo editor.
inline constexpr QSize EditingArea(573, 425);

// Edges of the ID frame in the editing area.
struct FrameEdges {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const FrameEdges&) const = default;
};

// The ID frame of one slot as the editor shows it.
struct EditorFrame {
    double ratio = 1.0;   // editing-area pixels per print pixel (displayRatioInEditor)
    QSize printSize;      // the frame in print pixels: the size of the cropped result
    int IdFrameWidth = 0; // the frame in the editing area
    int IdFrameHeight = 0;
    FrameEdges ValidArea; // centred, then moved onto the ruler
    double RuleStep = 0;  // one ruler step in the editing area
    QList<int> HLinePos;  // y of each horizontal guide line
    QList<int> VLinePos;  // x of each vertical guide line
};

// The display scale for a frame of print pixels in the area: a multiple of 0.1
// a tenth below the fitting scale, or 1.0 for a frame that fits or overhangs by
// less than about 5 %. Never below 0.1.
[[nodiscard]] double DisplayRatioFor(int areaWidth, int areaHeight, int frameWidth, int frameHeight);

// The frame of an ID type under an orientation word in print pixels.
[[nodiscard]] QSize FramePrintSize(const TIDType& type, const QString& picAlign);

// The frame of an ID type under an orientation word, centred in the area and
// moved so that its left and top edges fall on ruler ticks of ruleWidth mm.
[[nodiscard]] EditorFrame PlaceEditorFrame(const TIDType& type, const QString& picAlign,
                                           double ruleWidth, QSize area = EditingArea);

// Where the photo starts: where the slot shows it, `photoOffset` print pixels
// into the frame.
[[nodiscard]] QPoint StartingPicPos(const EditorFrame& frame, QPoint photoOffset);

// Keeps at least one column and one row of a picture at `picPos` inside the area.
[[nodiscard]] QPoint KeepInArea(QPoint picPos, QSize picture, QSize area = EditingArea);
