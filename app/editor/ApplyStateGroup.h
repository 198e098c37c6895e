#pragma once

#include "PersonCutout.h"
#include "StateGroup.h"

#include <QImage>

// Renders a history entry onto a picture, always in the same order whatever
// order the changes were made in: contrast, brightness, zoom, greyscale, the red,
// green and blue channels, and last the rotation on white (which makes a new,
// larger bitmap). An entry that is not set is reported and rendered all the same.
// With a new backdrop and the `person` cut out at the zoomed size (ZoomedSize),
// the colour passes change the person's foreground alone, which is then put on
// the flat colour, and the rotation fills with that colour; without the person
// (not solved yet) the photo renders as if its backdrop were kept.
[[nodiscard]] QImage ApplyStateGroup(QImage bitmap, const StateGroup& group, const Cutout* person = nullptr);

// The size of a picture of `size` zoomed by `zoom`, rounded as ScaleBitmap rounds.
[[nodiscard]] QSize ZoomedSize(QSize size, double zoom);

// The entry's colours alone, at the picture's own size: contrast, brightness,
// greyscale and the channels, without the zoom and the rotation.
[[nodiscard]] QImage ApplyStateGroupColours(QImage bitmap, const StateGroup& group);
