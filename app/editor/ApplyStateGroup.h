#pragma once

#include "StateGroup.h"

#include <QImage>

// Renders a history entry onto a picture, always in the same order whatever
// order the changes were made in: contrast, brightness, zoom, greyscale, the red,
// green and blue channels, and last the rotation on white (which makes a new,
// larger bitmap). An entry that is not set is reported and rendered all the same.
[[nodiscard]] QImage ApplyStateGroup(QImage bitmap, const StateGroup& group);
