#pragma once

#include "ConfigRecords.h"
#include "FaceFeatures.h"

#include <QMargins>
#include <QPoint>
#include <QSize>

#include <optional>

// Where a face placement puts a photo into a slot's frame (print pixels).
struct FacePlacement {
    double zoom = 1.0; // scale of the photo: the slot's PhotoZoom, the history's ZoomFactor
    int rotation = 0;  // degrees counter-clockwise that level the eyes (RotationSum)
    QPoint offset;     // top-left corner of the zoomed, turned photo in the frame

    bool operator==(const FacePlacement&) const = default;
};

// The placement of a photo with a face in the frame of `type` under `picAlign`:
// the crown on the top horizontal guide line and the chin on the lowest where
// the crown was seen, else the eyes on the middle line, the chin on the lowest and the
// face's centre on the middle vertical line, the photo zoomed no less than it
// takes to cover the frame and moved no further than it still covers it. A type
// with two horizontal lines puts the top of the head and the chin on them; with
// one (the eyes) or none, the photo just covers the frame, and none centres it
// vertically; without a vertical line the face is centred across. `level`
// turns a head tilted more than two degrees upright, zoomed and held so the
// turned photo still covers the frame (its white corners outside). No guide lines at all:
// nothing, the plain fit stands.
[[nodiscard]] std::optional<FacePlacement> PlaceFace(QSize photo, const FaceFeatures& face,
                                                     const TIDType& type, const QString& picAlign,
                                                     bool level);

// How many photo pixels PlaceFace (without levelling) lacks above and beside
// the photo to put the face where the type's lines want it, rather than
// holding the photo over the frame; the bottom is never extended.
[[nodiscard]] QMargins RoomWanted(QSize photo, const FaceFeatures& face, const TIDType& type,
                                  const QString& picAlign);

// The plain fit as a placement (FittedSize), centred.
[[nodiscard]] FacePlacement PlainFit(QSize photo, QSize frame);

// Where a point of the photo lies once it is zoomed and then turned about its
// centre onto a canvas just large enough (as ApplyStateGroup renders it).
[[nodiscard]] QPointF RenderedPoint(QPointF point, QSize photo, double zoom, int degrees);
[[nodiscard]] QSizeF RenderedSize(QSize photo, double zoom, int degrees);
