#pragma once

#include "BackdropSwap.h"
#include "SlotState.h"

#include <QString>

#include <optional>

// Fills the slot with a photo: turned a quarter when its shape does not match
// the slot's orientation, put on a new backdrop where `backdrop` asks for one,
// then placed by its face when `placeFace` is set, else fitted and centred.
// Returns what the information line must say of the face search and the
// backdrop (empty: the face was placed).
[[nodiscard]] std::optional<QString> FillSlot(SlotState& slot, const QImage& photo, bool placeFace,
                                              const BackdropChoice& backdrop = {});
