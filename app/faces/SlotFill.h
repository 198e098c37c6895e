#pragma once

#include "BackdropSwap.h"
#include "SlotState.h"

#include <QString>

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
