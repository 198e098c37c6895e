#pragma once

#include "SlotState.h"

#include <QString>

#include <optional>

// Fills the slot with a photo: turned a quarter when its shape does not match
// the slot's orientation, then placed by its face when `placeFace` is set,
// else fitted and centred. With `placeFace`, returns what the information line
// must say of the face search (empty: the face was placed).
[[nodiscard]] std::optional<QString> FillSlot(SlotState& slot, const QImage& photo, bool placeFace);
