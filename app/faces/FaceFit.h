#pragma once

#include "ConfigRecords.h"
#include "FaceFeatures.h"
#include "FacePlacement.h"
#include "FitPicture.h"
#include "IdCheck.h"

#include <QImage>

// A photo fitted into a slot's frame with its face placed, what the face
// search found, and how the framed photo stands against the type's rules.
struct FaceFitted {
    FittedPicture picture;
    FaceCount faces = FaceCount::None;
    IdCheck check;
};

// The placement a photo gets in the frame of `type` under `picAlign`: by its
// face when exactly one is found and the type has guide lines, else the plain
// fit. `level` also turns a tilted head upright.
[[nodiscard]] FacePlacement PlacementFor(const QImage& photo, const FaceSearch& search,
                                         const TIDType& type, const QString& picAlign, bool level);

// Draws the photo into a white frame of `type` under `picAlign`, placed by its
// face (the eyes level as they are); the plain fit where no single face is found
// or the type has no guide lines. Then checks the framed face against the type's rules.
[[nodiscard]] FaceFitted FitFaceIntoFrame(const QImage& photo, const TIDType& type, const QString& picAlign);
[[nodiscard]] FaceFitted FitFaceIntoFrame(const QImage& photo, const FaceSearch& search, const TIDType& type,
                                          const QString& picAlign);

// The photo as it is framed already (a finished ID photo, a slot's picture):
// zoomed to cover the frame of `type`, centred, and checked where it stands.
[[nodiscard]] FaceFitted FitAsFramed(const QImage& photo, const FaceSearch& search, const TIDType& type,
                                     const QString& picAlign);
