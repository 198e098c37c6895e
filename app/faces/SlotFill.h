#pragma once

#include "BackdropSwap.h"
#include "FaceFeatures.h"
#include "SlotState.h"

#include <QString>

#include <map>
#include <optional>

// Fills the slot with a photo. With `placeFace` (or a backdrop to swap) the
// face is looked for on the photo as the camera saw it, then on its other
// quarter turns; the photo, turned upright, is put on a new backdrop where
// `backdrop` asks for one, and with `placeFace` its face is placed in the
// upright ID frame; a landscape slot gets that frame turned a quarter.
// Otherwise the photo is turned a quarter when its shape does not match the
// slot's orientation, and fitted and centred. Returns what the information
// line must say of the face search and the backdrop (empty: the face was placed).
[[nodiscard]] std::optional<QString> FillSlot(SlotState& slot, const QImage& photo, bool placeFace,
                                              const BackdropChoice& backdrop = {});

// A photo turned so that its face stands upright, and that face.
struct FaceView {
    QImage photo;
    FaceSearch search;
};

// What FillSlot's face search found in a photo.
struct PhotoLook {
    std::optional<FaceView> view; // none: no face on any quarter turn
    QString error;                // why the search could not run
};

// What the fills of a sheet found in its photos, by photo: a photo searched
// for one slot is not searched again for the next.
using PhotoLooks = std::map<qint64, PhotoLook>;

// FillSlot, with what the fills before found.
[[nodiscard]] std::optional<QString> FillSlot(SlotState& slot, const QImage& photo, bool placeFace,
                                              const BackdropChoice& backdrop, PhotoLooks& looks);
