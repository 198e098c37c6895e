#pragma once

#include "StateGroup.h"

#include <QImage>

// Renders a history entry onto a picture, always in the same order whatever
// order the changes were made in: contrast, brightness, zoom, greyscale, the red,
// green and blue channels, and last the rotation on white (which makes a new,
// larger bitmap). An entry that is not set is reported and rendered all the same.
[[nodiscard]] QImage ApplyStateGroup(QImage bitmap, const StateGroup& group);

// The entry's colours alone, at the picture's own size: contrast, brightness,
// greyscale and the channels, without the zoom and the rotation.
[[nodiscard]] QImage ApplyStateGroupColours(QImage bitmap, const StateGroup& group);
